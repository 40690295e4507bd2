#pragma once

#include "tavrik/chart/chartdrawing.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QAbstractAxis;
class QCategoryAxis;
class QLineSeries;
class QQuickItem;
class QQuickWindow;
class QValueAxis;
QT_END_NAMESPACE

class ChartLine;

// Draws the curves of the chart page. What the controller adds to a curve is
// gathered and drawn once per frame of the view's window: each series gets its
// whole list in one replace, and the time window follows the last value point
// once. A curve's whole list that replaced points not yet drawn supersedes
// them, so no point is drawn twice.
class ChartPainter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE(<QQuickItem>)
    Q_MOC_INCLUDE(<QValueAxis>)
    Q_MOC_INCLUDE(<QLineSeries>)
    Q_MOC_INCLUDE(<QCategoryAxis>)
    Q_MOC_INCLUDE("tavrik/chart/chartline.h")
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QValueAxis* timeAxis READ timeAxis WRITE setTimeAxis NOTIFY timeAxisChanged)
    Q_PROPERTY(bool autoScroll READ autoScroll WRITE setAutoScroll NOTIFY autoScrollChanged)
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY showAllChanged)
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
    bool autoScroll() const { return m_autoScroll; }
    void setAutoScroll(bool on);
    bool showAll() const { return m_showAll; }
    void setShowAll(bool on);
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
    // Sets the time axis only, in one range change.
    Q_INVOKABLE void setTimeRange(double min, double max);
    // The open end of steps and running actuators: 10000 or further.
    double openEndX() const;

    // Labels the categories 1..n with the names, or with their numbers; every
    // category gets its own label, the names shown exactly as written.
    Q_INVOKABLE static void setCategoriesLabels(QCategoryAxis* axis, const QStringList& names, bool shortLabels);
    // The rich text of an axis label that shows `text` as written.
    static QString categoryLabel(const QString& text);
    // Axis colours: the line, the grid lines, the title and the labels.
    Q_INVOKABLE static void setAxisColors(QAbstractAxis* axis, const QColor& line, const QColor& grid,
                                          const QColor& label);

Q_SIGNALS:
    void viewChanged();
    void timeAxisChanged();
    void autoScrollChanged();
    void showAllChanged();
    void lastXChanged();
    // After each frame's drawing (tests and benchmarks wait on it).
    void drawn();

private:
    struct Curve;

    void schedule();
    void watchWindow(QQuickWindow* window);
    // Takes what the curve's line gained; true when its series must be redrawn.
    bool take(Curve& curve);
    // The curve's value axis follows its largest y.
    void updateValueAxis(Curve& curve);
    void updateLastX();
    // The window the follow-up sets for xLast: what it stores, and what the axis shows.
    std::pair<double, double> followedWindow(double xLast) const;
    std::pair<double, double> windowFor(double xLast) const;
    // Setting the time axis to `window` changes its range for certain.
    bool windowClearlyMoves(std::pair<double, double> window) const;

    std::vector<std::unique_ptr<Curve>> m_curves;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickWindow> m_window;
    QPointer<QValueAxis> m_timeAxis;
    QMetaObject::Connection m_frameConnection;
    QTimer m_fallback;
    bool m_scheduled = false;
    bool m_autoScroll = true;
    bool m_showAll = false;
    double m_lastX = 0;
    double m_openEndX = chartdrawing::minOpenEndX;
    // The value curve whose event came last since the last frame.
    Curve* m_follow = nullptr;
};
