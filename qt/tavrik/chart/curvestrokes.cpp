/*
 * Draws curve strokes with a QPainter and wraps that drawing in a scene-graph render node for the
 * software renderer. drawCurves strokes each curve segment by segment and strokes the segments
 * inside the curve's `twice` columns a second time. CurvesRenderNode keeps the strokes filled for
 * it and, on render, takes the window's painter and draws them in the node's transform and
 * opacity.
 */
#include "tavrik/chart/curvestrokes.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>

void drawCurves(QPainter* painter, const CurveStrokes& strokes)
{
    // One hint for every curve; each curve's translation, clip and pen are undone by restore
    // before the next.
    painter->setRenderHint(QPainter::Antialiasing, strokes.antialiased);
    painter->setBrush(Qt::NoBrush);
    for (const CurveStroke& curve : strokes.curves) {
        painter->save();
        painter->translate(curve.at);
        painter->setClipRect(curve.clip, Qt::IntersectClip);
        painter->setPen(curve.pen);
        const QList<QPointF>& ends = curve.ends;
        auto column = curve.twice.cbegin();
        for (qsizetype i = 1; i < ends.size(); ++i) {
            // `twice` is in the order of `ends`, so one forward pass skips the columns ending at
            // or before segment i.
            while (column != curve.twice.cend() && column->at + column->kept <= i)
                ++column;
            painter->drawLine(ends[i - 1], ends[i]);
            // Segment i joins ends[i-1] and ends[i]: a column at 5 keeping 4 covers ends 5…8, so
            // segments 6, 7 and 8 are stroked twice.
            if (column != curve.twice.cend() && column->at < i)
                painter->drawLine(ends[i - 1], ends[i]);
        }
        painter->restore();
    }
}

CurvesRenderNode::CurvesRenderNode(QQuickWindow* window) : m_window(window) {}

void CurvesRenderNode::render(const RenderState* state)
{
    QSGRendererInterface* renderer = m_window->rendererInterface();
    auto* painter = static_cast<QPainter*>(renderer->getResource(m_window, QSGRendererInterface::PainterResource));
    // Without a painter resource nothing is drawn.
    if (!painter)
        return;
    // The part of the window being repainted, in the window's coordinates:
    // set before the item's transform.
    if (const QRegion* repainted = state->clipRegion(); repainted && !repainted->isEmpty())
        painter->setClipRegion(*repainted, Qt::ReplaceClip);
    painter->setTransform(matrix()->toTransform());
    painter->setOpacity(inheritedOpacity());
    drawCurves(painter, m_strokes);
}

// No graphics state is reported as changed.
QSGRenderNode::StateFlags CurvesRenderNode::changedStates() const { return {}; }

// The drawing stays inside rect(), from the origin to the size set by setSize.
QSGRenderNode::RenderingFlags CurvesRenderNode::flags() const { return BoundedRectRendering; }

QRectF CurvesRenderNode::rect() const { return {QPointF(0, 0), m_size}; }
