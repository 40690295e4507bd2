#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

QT_BEGIN_NAMESPACE
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

class ChartPainter;

// The curves of the chart page, drawn over the chart view as the view would
// draw its line series: each segment stroked on its own with the series'
// pen, in the plot area and the series' axes, in the chart's order of
// series. The view paints into a straight-alpha picture, where each
// antialiased pixel is converted there and back; this item's picture is
// premultiplied, which makes the curves several times cheaper. The series
// stay the drawing buffers: the item makes them fully transparent, so the
// view leaves them out (and repaints nothing when only they change).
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

Q_SIGNALS:
    void painterChanged();

private:
    void repaint();
    void take(QLineSeries* series);
    void followSeries();
    // Repaints when the axis' range changes.
    void watch(QValueAxis* axis);
    void drawSeries(QPainter* painter, QLineSeries* series);

    QPointer<ChartPainter> m_painter;
    std::vector<QPointer<QLineSeries>> m_series;
    std::vector<QPointer<QValueAxis>> m_axes;
    // A series is shown: the item is drawn.
    bool m_anyShown = false;
    // The segments' ends in pixels, kept between frames.
    QList<QPointF> m_pixels;
};
