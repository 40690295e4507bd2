#pragma once

#include "tavrik/chart/curvestrokes.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

class ChartPainter;

// The curves of the chart page, drawn over the chart view as the view would
// draw its line series: each segment stroked on its own with the series'
// pen, in the plot area and the series' axes, in the chart's order of
// series. The series stay the drawing buffers, but leave the view once it
// has attached their axes: the view would otherwise work out every shown
// series' geometry and outline on each change of the time window, for a
// picture it never shows. The item keeps them (it is their parent) and
// draws them into a premultiplied picture, where antialiased lines are
// several times cheaper than in the view's straight-alpha one; the software
// renderer has them painted straight into the window instead. The view
// renders its own picture of a change from a queued call, a frame later
// when the change comes at the start of a frame (touch moves, the
// painter's flush): the item repaints with it, so that the curves and the
// axes change in one frame and the curves' picture is blended once.
class ChartCurves : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tavrik/chart/chartpainter.h")
    Q_PROPERTY(ChartPainter* painter READ painter WRITE setPainter NOTIFY painterChanged)

public:
    explicit ChartCurves(QQuickItem* parent = nullptr);

    ChartPainter* painter() const;
    void setPainter(ChartPainter* painter);

    // Draws the curves as the view's picture shows them.
    void paint(QPainter* painter) override;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

Q_SIGNALS:
    void painterChanged();

private:
    struct Curve
    {
        QPointer<QLineSeries> series;
        QPointer<QValueAxis> axisX;
        QPointer<QValueAxis> axisY;
        // Its place in the chart's order of series; -1 while in the view.
        int order = -1;
    };

    // Repaints with the view's next picture.
    void repaint();
    // The view has a new picture: the curves take theirs.
    void viewChanged();
    void take(QLineSeries* series);
    // Takes the series that are in the chart view out of it.
    void leaveView();
    void followSeries();
    // Visible, and out of the view.
    static bool isShown(const Curve& curve);
    // Repaints when the axis' range changes.
    void watch(QValueAxis* axis);
    // The shown curves as they are drawn.
    void stroke(CurveStrokes& strokes) const;
    bool strokeSeries(const Curve& curve, bool antialiased, CurveStroke& stroke) const;

    QPointer<ChartPainter> m_painter;
    // In the chart's order of series.
    std::vector<Curve> m_curves;
    std::vector<QPointer<QValueAxis>> m_axes;
    // The chart the series left: its plot area is theirs.
    QPointer<QChart> m_chart;
    int m_ordered = 0;
    // Runs while a repaint waits for the view's picture.
    QTimer m_viewTimeout;
    // A series is shown: the item is drawn.
    bool m_anyShown = false;
    // What the item's picture draws, kept between frames.
    CurveStrokes m_strokes;
};
