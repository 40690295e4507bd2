#pragma once

#include "tavrik/chart/timewindowrules.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QValueAxis;
QT_END_NAMESPACE

class ChartCurveRecords;

// The chart's visible time window: the AutoScroll and show-all switches, the
// drags, pinches and touchpad steps on the chart, and the window that
// follows new value points. Every change of the window is one range update
// of the time axis, which the curve records are cut to; the window set
// outside show-all and its width are kept in Chart (prevXMin, prevXMax,
// shownSecs).
class ChartTimeWindow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE(<QValueAxis>)
    Q_MOC_INCLUDE("tavrik/chart/chartcurverecords.h")
    // The curves: their length bounds the window, their new value points move it.
    Q_PROPERTY(ChartCurveRecords* records READ records WRITE setRecords NOTIFY recordsChanged)
    Q_PROPERTY(QValueAxis* timeAxis READ timeAxis WRITE setTimeAxis NOTIFY timeAxisChanged)
    // The width of the chart's plot area in pixels.
    Q_PROPERTY(double plotWidth READ plotWidth WRITE setPlotWidth NOTIFY plotWidthChanged)
    Q_PROPERTY(bool autoScroll READ autoScroll WRITE setAutoScroll NOTIFY autoScrollChanged)
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY showAllChanged)
    Q_PROPERTY(QString showAllText READ showAllText NOTIFY showAllTextChanged)

public:
    explicit ChartTimeWindow(QObject* parent = nullptr);

    ChartCurveRecords* records() const;
    void setRecords(ChartCurveRecords* records);
    QValueAxis* timeAxis() const;
    void setTimeAxis(QValueAxis* axis);
    double plotWidth() const { return m_plotWidth; }
    void setPlotWidth(double width);
    bool autoScroll() const { return m_autoScroll; }
    void setAutoScroll(bool on);
    bool showAll() const { return m_showAll; }
    // On: AutoScroll goes off and the axis shows the whole chart; off: the
    // axis returns to the window kept in Chart.
    void setShowAll(bool on);
    QString showAllText() const { return m_showAllText; }

    // Sets Chart.prevXMin/prevXMax and the time axis to [xMin, xMax].
    Q_INVOKABLE void setWindow(double xMin, double xMax);
    // The window after new value points whose last x is `xLast`.
    Q_INVOKABLE void followUp(double xLast);

    // The touch area's update of `count` moved points: false (and nothing
    // to do) for the first update after the number of points changed.
    Q_INVOKABLE bool takeTouchUpdate(int count);
    // The touch area's set of current points changed: a drag lasts only
    // while exactly one point is down.
    Q_INVOKABLE void touchPointsChanged(int count);
    // One finger at x that touched down at startX.
    Q_INVOKABLE void drag(double x, double startX);
    // Two fingers, each at x and at previousX in the update before.
    Q_INVOKABLE void pinch(double x1, double previousX1, double x2, double previousX2);
    // The pixel delta of a wheel event (touchpad); none from a mouse wheel.
    Q_INVOKABLE void touchpadStep(QPointF pixelDelta);

Q_SIGNALS:
    void recordsChanged();
    void timeAxisChanged();
    void plotWidthChanged();
    void autoScrollChanged();
    void showAllChanged();
    void showAllTextChanged();

private:
    // The chart's length: the x of the last pressure point, 0 without one.
    double lastX() const;
    timewindow::Range axisRange() const;
    void setWindow(const timewindow::Range& window);
    void setAxisRange(const timewindow::Range& range);
    // The records are cut to what the axis shows.
    void axisRangeChanged();
    void updateShowAllText();

    QPointer<ChartCurveRecords> m_records;
    QPointer<QValueAxis> m_timeAxis;
    double m_plotWidth = 0.0;
    bool m_autoScroll = true;
    bool m_showAll = false;
    QString m_showAllText;
    // The drag in progress took the window up at the axis minimum m_offsetX
    // with the finger at m_anchorX.
    bool m_handleXActive = false;
    double m_offsetX = 0.0;
    double m_anchorX = 0.0;
    // The finger down has been the only one since it touched.
    bool m_aloneSinceTouch = true;
    int m_prevHandledPoints = 0;
    QPropertyNotifier m_prevXMinNotifier;
    QPropertyNotifier m_prevXMaxNotifier;
};
