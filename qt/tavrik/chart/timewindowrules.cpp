/*
 * Computes the chart's time-axis windows as plain functions of the current axis range, the plot
 * width, the shown width and the chart's length lastX. Drags, pinches and touchpad steps each
 * yield a new window or none, where the gesture would leave 0 … lastX or, when zooming, fall below
 * minimumWidth. followed gives the window kept and the window shown after new points, and
 * showAllText gives the show-all button's label.
 */
#include "tavrik/chart/timewindowrules.h"

#include <algorithm>
#include <utility>

namespace timewindow {

namespace {

QString secondsText(double secs)
{
    // One decimal: 12.34 becomes "12.3".
    return QString::number(secs, 'f', 1);
}

// A zoomed window pushed back into 0 … lastX: the excess below 0 moves it
// right, the right edge stops at lastX. None when it is left too narrow.
std::optional<Range> zoomedInto(Range window, double lastX)
{
    if (window.min < 0) {
        // Example: {-2, 8} becomes {0, 10}, keeping its width before the cap at lastX.
        window.max -= window.min;
        window.min = 0;
    }
    window.max = std::min(window.max, lastX);
    if (window.width() < minimumWidth)
        return std::nullopt;
    return window;
}

} // namespace

Range allShown(double lastX)
{
    // At least 10 seconds wide, so lastX 0 or 4 gives {0, 10}.
    return {0.0, std::max(10.0, lastX)};
}

std::optional<Range> dragged(const Range& axis, double plotWidth, double offsetX, double pixelsMoved,
                             double shownSecs, double lastX)
{
    // The negated test also rejects a NaN width.
    if (!(plotWidth > 0))
        return std::nullopt;
    // Pixels to seconds: axis width 60 over 600 px, moved 100 px, gives diff 10; offsetX 30 and
    // shownSecs 60 give {20, 80}, rejected when lastX is below 80.
    const double diff = pixelsMoved * axis.width() / plotWidth;
    const Range window{offsetX - diff, offsetX - diff + shownSecs};
    if (window.min < 0 || window.max > lastX)
        return std::nullopt;
    return window;
}

std::optional<Range> pinched(const Range& axis, double plotWidth, Finger first, Finger second, double lastX)
{
    if (!(plotWidth > 0))
        return std::nullopt;
    // After the swap, first is the left finger and moves the left edge.
    if (second.x < first.x)
        std::swap(first, second);
    // Each edge moves twice the seconds its finger moved: with 0.2 s per pixel, spreading the
    // fingers by 10 px each gives min +2 and max −2, a zoom in.
    const double ratio = 2 * axis.width() / plotWidth;
    const double diffLeft = (first.x - first.previousX) * ratio;
    const double diffRight = (second.x - second.previousX) * ratio;
    return zoomedInto({axis.min - diffLeft, axis.max - diffRight}, lastX);
}

Step touchpadStepped(const Range& axis, QPointF pixelDelta, double shownSecs, double lastX)
{
    Step step{std::nullopt, shownSecs};
    Range current = axis;
    if (pixelDelta.y() != 0) {
        // Vertical delta zooms both edges inwards: y 20 gives d 2, so {10, 70} becomes {12, 68}.
        const double d = pixelDelta.y() / 10;
        const std::optional<Range> zoomed = zoomedInto({axis.min + d, axis.max - d}, lastX);
        if (!zoomed)
            return step;
        step.window = current = *zoomed;
        step.shownSecs = zoomed->width();
    }
    if (pixelDelta.x() != 0) {
        // Horizontal delta moves the window: x 10 gives d 2, so it moves 2 s left, from the zoomed
        // window and width.
        const double d = pixelDelta.x() / 5;
        Range moved{std::max(0.0, current.min - d), 0.0};
        moved.max = std::min(current.min - d + step.shownSecs, lastX);
        // A step past the end of the chart would turn the window inside out:
        // the window stays where the zoom (if any) left it.
        if (moved.min < moved.max)
            step.window = moved;
    }
    return step;
}

Followed followed(double xLast, double shownSecs, bool autoScroll, bool showAll, double lastX)
{
    // With AutoScroll, xLast 100 and shownSecs 30 keep {70, 100}; without it, {0, 30}.
    const Range kept = autoScroll ? Range{std::max(0.0, xLast - shownSecs), xLast}
                                  : Range{0.0, std::min(xLast, shownSecs)};
    // The second range is the axis: with show-all on, it reaches lastX.
    return {kept, {kept.min, showAll ? lastX : kept.max}};
}

QString showAllText(bool showAll, double prevXMin, double prevXMax, double lastX)
{
    // A chart without points shows "--" as its length.
    const QString length = lastX == 0 ? QStringLiteral("--") : secondsText(lastX);
    if (showAll)
        return QStringLiteral("Zeige weniger (aktuell %1 Sekunden)").arg(length);
    return QStringLiteral("Zeige alles (aktuell %1 bis %2 von %3 Sekunden)")
        .arg(secondsText(prevXMin), secondsText(prevXMax), length);
}

} // namespace timewindow
