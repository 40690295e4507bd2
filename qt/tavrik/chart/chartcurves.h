#pragma once

#include "tavrik/chart/curvestrokes.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QChart;
class QLineSeries;
QT_END_NAMESPACE

class ChartCurveRecords;

// The curves of the chart page, drawn over the chart view as the view would
// draw its line series: each segment stroked on its own with the series'
// pen, in the plot area and the series' axes, in the chart's order of
// series. The points come from the curve records' buffers; the series,
// which stay in the view, hold none, so the view works out no curve's
// geometry on a change of the time window. The item draws into a
// premultiplied picture, where antialiased lines are several times cheaper
// than in the view's straight-alpha one; the software renderer has them
// painted straight into the window instead. The view renders its own
// picture of a change from a queued call, a frame later when the change
// comes at the start of a frame (touch moves, the records' frame): the item
// repaints with it, so that the curves and the axes change in one frame and
// the curves' picture is blended once.
class ChartCurves : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tavrik/chart/chartcurverecords.h")
    Q_PROPERTY(ChartCurveRecords* records READ records WRITE setRecords NOTIFY recordsChanged)

public:
    explicit ChartCurves(QQuickItem* parent = nullptr);

    ChartCurveRecords* records() const;
    void setRecords(ChartCurveRecords* records);

    // Draws the curves as the view's picture shows them.
    void paint(QPainter* painter) override;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

Q_SIGNALS:
    void recordsChanged();

private:
    // What the records draw changed: the item follows the plot and repaints.
    void recordsChangedDrawing();
    // Repaints with the view's next picture.
    void repaint();
    // The view has a new picture: the curves take theirs.
    void viewChanged();
    // The chart the shown curves' series are in; null for none.
    QChart* chartShown() const;
    // The shown curves as they are drawn.
    void stroke(CurveStrokes& strokes) const;
    bool strokeSeries(QLineSeries* series, const QList<QPointF>& points, const QList<curvebuffer::Reduced>& reduced,
                      bool antialiased, CurveStroke& stroke) const;

    QPointer<ChartCurveRecords> m_records;
    // The chart whose picture the repaints wait for.
    QPointer<QChart> m_chart;
    // Runs while a repaint waits for the view's picture.
    QTimer m_viewTimeout;
    // A curve is shown: the item is drawn.
    bool m_anyShown = false;
    // What the item's picture draws, kept between frames.
    CurveStrokes m_strokes;
};
