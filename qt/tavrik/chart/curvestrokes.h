#pragma once

#include "tavrik/chart/curvebuffer.h"

#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSGRenderNode>

#include <vector>

QT_BEGIN_NAMESPACE
class QPainter;
class QQuickWindow;
QT_END_NAMESPACE

// One curve as it is drawn: the segments between its ends, each stroked on
// its own with the pen, clipped to the plot.
struct CurveStroke
{
    QPen pen;
    // The plot's top left, where the ends are measured from.
    QPointF at;
    // The plot, from `at`.
    QRectF clip;
    QList<QPointF> ends;
    // Columns whose segments are stroked twice (see ChartCurves).
    QList<curvebuffer::Reduced> twice;
};

// The curves of a chart, in drawing order.
struct CurveStrokes
{
    bool antialiased = true;
    std::vector<CurveStroke> curves;
};

// Draws the curves with the painter's transform and clip.
void drawCurves(QPainter* painter, const CurveStrokes& strokes);

// The curves painted straight into the window by the software renderer,
// with no picture of their own to clear and blend on each change.
class CurvesRenderNode : public QSGRenderNode
{
public:
    explicit CurvesRenderNode(QQuickWindow* window);

    // What the next render draws; filled while the scene is synchronised.
    CurveStrokes& strokes() { return m_strokes; }
    void setSize(const QSizeF& size) { m_size = size; }

    void render(const RenderState* state) override;
    StateFlags changedStates() const override;
    RenderingFlags flags() const override;
    QRectF rect() const override;

private:
    QQuickWindow* m_window;
    QSizeF m_size;
    CurveStrokes m_strokes;
};
