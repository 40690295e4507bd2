#pragma once

#include "tavrik/chart/chartdrawing.h"
#include "tavrik/chart/curvebuffer.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QAbstractSeries;
class QLineSeries;
class QQuickItem;
class QQuickWindow;
class QValueAxis;
QT_END_NAMESPACE

class ChartLine;

// The chart page's record of each curve: every point as the page's rules
// draw it (chartdrawing.h), and the buffer the curves' item draws from: the
// points inside the time window plus the nearest one beyond each edge,
// reduced per pixel column of the plot where a column holds more than four
// (curvebuffer.h), and nothing while the curve is hidden.
//
// What the controller adds to a curve is taken once per frame of the view's
// window; a whole list that replaced points not yet taken supersedes them, so
// no point is drawn twice. A curve's series and y axis are those its line was
// registered with (ChartLine::registerQmlLine): the series gives the pen and
// the visibility and holds no points; a value axis follows its curve's
// largest y. The time window tells which range the time axis shows; after
// new value points the records say where the last one lies, for it to follow.
class ChartCurveRecords : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE(<QAbstractSeries>)
    Q_MOC_INCLUDE(<QQuickItem>)
    Q_MOC_INCLUDE("tavrik/chart/chartline.h")
    // The chart view: its plot area gives the pixel columns, its window the frames.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    // x of the last point of the pressure curve; 0 while it is empty.
    Q_PROPERTY(double lastX READ lastX NOTIFY lastXChanged)

public:
    enum CurveKind { ValueCurve, StepCurve, ActuatorCurve };
    Q_ENUM(CurveKind)

    // One curve, as the curves' item reads it.
    struct Curve
    {
        ChartLine* line = nullptr;
        chartdrawing::Kind kind = chartdrawing::Kind::Value;
        // Every point as drawn, the open end included.
        chartdrawing::Drawn drawn;
        // What the time window shows of it; empty while it is hidden.
        curvebuffer::Buffer buffer;
        // Its series is visible.
        bool shown = false;

        // The line's registration.
        QLineSeries* series() const;
        QValueAxis* axis() const;
    };

    explicit ChartCurveRecords(QObject* parent = nullptr);
    ~ChartCurveRecords() override;

    QQuickItem* view() const;
    void setView(QQuickItem* view);
    double lastX() const { return m_lastX; }
    // The view's plot area, in its own coordinates.
    QRectF plotArea() const;

    // Keeps a record of the curve, drawn in the series and y axis registered
    // with its line; the points it already holds come as a whole list at the
    // next frame.
    Q_INVOKABLE void attach(ChartLine* line, CurveKind kind);
    // Takes everything gathered since the last frame.
    Q_INVOKABLE void flush();
    // The time axis shows [min, max]: the shown curves' buffers are cut to
    // it. A window the axis cannot show (not finite, not wider than nothing)
    // leaves every point in them.
    void setTimeRange(double min, double max);
    // The range and the pixel columns the buffers are cut to; not valid
    // before a range was set.
    curvebuffer::Columns columns() const;

    // The curves in the order they were attached.
    std::vector<const Curve*> curves() const;
    // The curve drawn in `series`; null for none.
    const Curve* curveOf(const QAbstractSeries* series) const;
    // Every point of the curve drawn in `series`, the open end included.
    Q_INVOKABLE QList<QPointF> curvePoints(QAbstractSeries* series) const;
    // What the curves' item draws of that curve.
    Q_INVOKABLE QList<QPointF> bufferPoints(QAbstractSeries* series) const;

Q_SIGNALS:
    void viewChanged();
    void lastXChanged();
    // New value points were taken, the last at `xLast` (1 for an emptied
    // curve): the time window follows them, within the frame.
    void valuePointsDrawn(double xLast);
    // What the curves' item draws changed (points, visibility, pen, axes,
    // plot area); once per frame at most while points come.
    void changed();
    // After each frame's taking (tests and benchmarks wait on it).
    void drawn();

private Q_SLOTS:
    // Other pixel columns: refilled at the next frame.
    void plotAreaChanged();

private:
    struct Record;

    void schedule();
    void watchWindow(QQuickWindow* window);
    // Takes what the curve's line gained; true when its drawing changed.
    bool take(Record& curve);
    // The curve's value axis follows its largest y.
    void updateValueAxis(Record& curve);
    void updateLastX();
    // Refills the shown curves' buffers for the current columns; true when one changed.
    bool refillShown();
    bool refill(Record& curve, const curvebuffer::Columns& columns);
    void visibilityChanged(Record& curve);
    // Tells of a change now, or once at the end of the frame being taken.
    void announce();

    std::vector<std::unique_ptr<Record>> m_curves;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameConnection;
    QTimer m_fallback;
    bool m_scheduled = false;
    bool m_flushing = false;
    bool m_announced = false;
    // The time axis' range; none until the time window tells it.
    bool m_hasRange = false;
    double m_min = 0;
    double m_max = 0;
    double m_lastX = 0;
    double m_openEndX = chartdrawing::minOpenEndX;
    // The value curve whose event came last since the last frame.
    Record* m_follow = nullptr;
};
