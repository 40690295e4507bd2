#pragma once

#include <QPointF>
#include <QString>

#include <optional>

// The rules of the chart's visible time window, free of any chart object:
// each takes the window as it is and answers the window to set, or none
// where the rule leaves it as it is. All values are seconds unless named
// pixels.
namespace timewindow {

struct Range
{
    double min = 0.0;
    double max = 0.0;

    double width() const { return max - min; }
    friend bool operator==(const Range& a, const Range& b) { return a.min == b.min && a.max == b.max; }
};

// The narrowest window a pinch or a touchpad zoom leaves.
inline constexpr double minimumWidth = 0.1;

// The axis while the whole chart is shown: 0 to lastX, at least 10 wide.
Range allShown(double lastX);

// A one-finger drag: the window taken up at offsetX, moved by the finger's
// way since it touched (pixels; to the right shows earlier times), scaled by
// the axis' seconds per pixel of the plot area. None when the window would
// leave 0 … lastX.
std::optional<Range> dragged(const Range& axis, double plotWidth, double offsetX, double pixelsMoved,
                             double shownSecs, double lastX);

// A two-finger pinch: each edge follows its finger's step at twice its
// speed. The points may come in either order. None when the window would be
// narrower than minimumWidth.
struct Finger
{
    double x = 0.0;
    double previousX = 0.0;
};
std::optional<Range> pinched(const Range& axis, double plotWidth, Finger first, Finger second, double lastX);

// A touchpad step (the pixel delta of a wheel event): the vertical delta
// zooms, then the horizontal one moves. `window` is none when the step
// changes nothing; `shownSecs` is the width to keep from now on.
struct Step
{
    std::optional<Range> window;
    double shownSecs = 0.0;
};
Step touchpadStepped(const Range& axis, QPointF pixelDelta, double shownSecs, double lastX);

// The window that follows new value points, the last at xLast: with
// AutoScroll the last shownSecs up to xLast, else the first shownSecs (less
// while the chart is shorter). That is the window Chart keeps; while the
// whole chart is shown the axis reaches to lastX instead.
struct Followed
{
    Range kept;
    Range shown;
};
Followed followed(double xLast, double shownSecs, bool autoScroll, bool showAll, double lastX);

// The texts of the show-all switch.
QString showAllText(bool showAll, double prevXMin, double prevXMax, double lastX);

} // namespace timewindow
