#pragma once

#include "tavrik/chart/chartdrawing.h"
#include "tavrik/chart/seriesbuffer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QAbstractAxis;
class QAbstractSeries;
class QCategoryAxis;
class QLineSeries;
class QQuickItem;
class QQuickWindow;
class QValueAxis;
QT_END_NAMESPACE

class ChartLine;
class ChartTimeWindow;

// Draws the curves of the chart page. What the controller adds to a curve is
// gathered and drawn once per frame of the view's window, and the time window
// follows the last value point once. A curve's whole list that replaced
// points not yet drawn supersedes them, so no point is drawn twice.
//
// The painter keeps each curve as drawn; its series is only the drawing
// buffer of the picture: the points inside the time window plus the nearest
// one beyond each edge, reduced per pixel column of the plot where a column
// holds more than four (seriesbuffer.h), and nothing while the series is
// hidden. A window change, a resize or new points refill what changed, each
// series in one replace, with one range update of the time axis. Figures
// that the page takes from a curve (lastX, the value axes' maximum) come from
// the curve as drawn.
class ChartPainter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE(<QQuickItem>)
    Q_MOC_INCLUDE(<QValueAxis>)
    Q_MOC_INCLUDE(<QLineSeries>)
    Q_MOC_INCLUDE(<QCategoryAxis>)
    Q_MOC_INCLUDE("tavrik/chart/chartline.h")
    Q_MOC_INCLUDE("tavrik/chart/charttimewindow.h")
    // The chart view: its plot area gives the pixel columns, its window the frames.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QValueAxis* timeAxis READ timeAxis WRITE setTimeAxis NOTIFY timeAxisChanged)
    // The time window's controls, whose AutoScroll and show-all the
    // follow-up reads; set by the time window itself.
    Q_PROPERTY(ChartTimeWindow* timeWindow READ timeWindow NOTIFY timeWindowChanged)
    Q_PROPERTY(double lastX READ lastX NOTIFY lastXChanged)

public:
    enum CurveKind { ValueCurve, StepCurve, ActuatorCurve };
    Q_ENUM(CurveKind)

    explicit ChartPainter(QObject* parent = nullptr);
    ~ChartPainter() override;

    QQuickItem* view() const;
    void setView(QQuickItem* view);
    QValueAxis* timeAxis() const;
    void setTimeAxis(QValueAxis* axis);
    ChartTimeWindow* timeWindow() const;
    void setTimeWindow(ChartTimeWindow* timeWindow);
    // The time window's switches; AutoScroll on and show-all off without one.
    bool autoScroll() const;
    bool showAll() const;
    // x of the last point of the pressure curve; 0 while it is empty.
    double lastX() const { return m_lastX; }

    // Registers the series and y axis with the curve and draws the curve's
    // points as a whole list at the next frame.
    Q_INVOKABLE void attach(ChartLine* line, QLineSeries* series, QValueAxis* axis, CurveKind kind);
    // Draws everything gathered since the last frame.
    Q_INVOKABLE void flush();
    // The time window after new value points whose last x is `xLast`.
    Q_INVOKABLE void followUp(double xLast);
    // Sets Chart.prevXMin/prevXMax and the time axis to [xMin, xMax].
    Q_INVOKABLE void setWindow(double xMin, double xMax);
    // Sets the time axis only, in one range change, the series refilled for it.
    Q_INVOKABLE void setTimeRange(double min, double max);
    // The open end of steps and running actuators: 10000 or further.
    double openEndX() const;
    // Every point of the curve drawn by `series`, as if the series held them
    // all (the series holds what the window shows).
    Q_INVOKABLE QList<QPointF> curvePoints(QAbstractSeries* series) const;
    // The series of the attached curves, in the order of attachment.
    QList<QLineSeries*> attachedSeries() const;
    // The pixel columns of which the series holds only some points; none
    // while it holds other points than its buffer.
    QList<seriesbuffer::Reduced> reducedColumns(const QLineSeries* series) const;

    // Labels the categories 1..n with the names, or with their numbers; every
    // category gets its own label, the names shown exactly as written.
    Q_INVOKABLE static void setCategoriesLabels(QCategoryAxis* axis, const QStringList& names, bool shortLabels);
    // The rich text that shows `text` as written on one line: Qt Charts reads
    // its labels and its title as rich text.
    Q_INVOKABLE static QString literalRichText(const QString& text);
    // Axis colours: the line, the grid lines, the title and the labels.
    Q_INVOKABLE static void setAxisColors(QAbstractAxis* axis, const QColor& line, const QColor& grid,
                                          const QColor& label);

Q_SIGNALS:
    void viewChanged();
    void timeAxisChanged();
    void timeWindowChanged();
    void lastXChanged();
    // After each frame's drawing (tests and benchmarks wait on it).
    void drawn();
    // A curve's series became a drawing buffer of the painter.
    void seriesAttached(QLineSeries* series);

private Q_SLOTS:
    // A new plot area has other pixel columns: refilled at the next frame.
    void plotAreaChanged();

private:
    struct Curve;

    void schedule();
    void watchWindow(QQuickWindow* window);
    // Takes what the curve's line gained; true when its drawing changed.
    bool take(Curve& curve);
    // The curve's value axis follows its largest y.
    void updateValueAxis(Curve& curve);
    void updateLastX();
    // The window the follow-up sets for xLast: what it stores, and what the axis shows.
    std::pair<double, double> followedWindow(double xLast) const;
    std::pair<double, double> windowFor(double xLast) const;
    // Setting the time axis to `window` changes its range for certain.
    bool windowClearlyMoves(std::pair<double, double> window) const;
    // The pixel columns of the plot for the window [min, max].
    seriesbuffer::Columns columnsFor(double min, double max) const;
    // Shows [min, max]: the shown series refilled for it, each in one
    // replace, the value axes of `redrawn` updated, then the time axis set.
    void showWindow(double min, double max, const std::vector<Curve*>& redrawn = {});
    // Refills the curve's buffer for `columns`; true when it changed.
    bool refill(Curve& curve, const seriesbuffer::Columns& columns);
    void seriesVisibilityChanged(Curve& curve);
    void timeAxisRangeChanged();

    std::vector<std::unique_ptr<Curve>> m_curves;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickWindow> m_window;
    QPointer<QValueAxis> m_timeAxis;
    QPointer<ChartTimeWindow> m_timeWindow;
    QMetaObject::Connection m_frameConnection;
    QMetaObject::Connection m_rangeConnection;
    QTimer m_fallback;
    bool m_scheduled = false;
    // The painter sets the time axis itself (its range change needs no refill).
    bool m_settingRange = false;
    double m_lastX = 0;
    double m_openEndX = chartdrawing::minOpenEndX;
    // The value curve whose event came last since the last frame.
    Curve* m_follow = nullptr;
};
