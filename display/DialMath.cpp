/*
 * Draws the remote-setpoint dial and turns mouse drags on it into setpoint changes. drawDialFace
 * adds eleven spokes and the two end numbers to a display list; knobTopLeft places the knob on a
 * circle for a given setpoint; drag takes the caller's DragState (setpoint and last x) and returns
 * the new one, or nothing when the move does not count. Each raise or lower is clamped to
 * Minimum..Maximum.
 */
#include "display/DialMath.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace dial {

namespace {

constexpr double SpokeLength = 400.0;
constexpr double NumberRadius = 425.0;
constexpr double KnobRadius = 300.0;
constexpr Rgb FaceColor{0, 0, 0};

// 1 for a small move, 10 for a move of 5 units or more from `from`.
int step(double x, int16_t from)
{
    return std::fabs(x - from) < 5.0 ? 1 : 10;
}

int16_t raised(int16_t setpoint, int by)
{
    // The sum is taken in int before the clamp, so a setpoint near the 16-bit top cannot wrap
    // before it is limited.
    return int16_t(std::min(setpoint + by, int(Maximum)));
}
int16_t lowered(int16_t setpoint, int by)
{
    return int16_t(std::max(setpoint - by, int(Minimum)));
}

} // namespace

double radians(double degrees)
{
    return degrees * Pi / 180.0;
}

void drawDialFace(DisplayList &face)
{
    // Spokes run from 405 degrees down to 135 in 27-degree steps (i = 10 gives 135), so the eleven
    // spokes cover 270 degrees.
    for (int i = 0; i <= 10; ++i) {
        const double a = radians(405 - 27 * i);
        face.line(Centre, Centre, Centre + SpokeLength * std::cos(a), Centre + SpokeLength * std::sin(a), FaceColor);
    }
    face.text(QPointF(450 + NumberRadius * std::cos(radians(135)), Centre + NumberRadius * std::sin(radians(135))),
              num::printed(0), FaceColor);
    face.text(QPointF(Centre + NumberRadius * std::cos(radians(405)), Centre + NumberRadius * std::sin(radians(405))),
              num::printed(100), FaceColor);
}

QPointF knobTopLeft(int16_t setpoint, double knobWidth, double knobHeight)
{
    // Setpoint 0 is at -45 degrees and each unit turns 0.27 degrees, so 1000 units span 270
    // degrees; at 500, t is -180 degrees, sin 0 and cos -1, so the knob is centred horizontally
    // and 300 units above Centre.
    const double t = radians(-45 - 0.27 * setpoint);
    return {KnobRadius * std::sin(t) + Centre - knobWidth / 2, KnobRadius * std::cos(t) + Centre - knobHeight / 2};
}

std::optional<DragState> drag(DragState state, Qt::MouseButtons buttons, double x, double y, const QRectF &disc)
{
    // The comparisons are strict, so a point on the disc's edge does not count, and the buttons
    // must be the left one alone.
    const bool insideDisc =
        x > disc.left() && disc.left() + disc.width() > x && y > disc.top() && disc.top() + disc.height() > y;
    if (!insideDisc || buttons != Qt::LeftButton)
        return std::nullopt;

    if (y < Centre) {
        // Upper half: rightwards is clockwise.
        if (x > state.lastX) {
            // step compares x with the previous x: from lastX 100, x 103 moves the setpoint by 1
            // and x 110 moves it by 10.
            state.setpoint = raised(state.setpoint, step(x, state.lastX));
            state.lastX = num::toInt16(x);
        }
        if (x < state.lastX) {
            state.setpoint = lowered(state.setpoint, step(x, state.lastX));
            state.lastX = num::toInt16(x);
        }
    } else {
        // Lower half: leftwards is clockwise.
        if (x < state.lastX) {
            state.setpoint = raised(state.setpoint, step(x, state.lastX));
            state.lastX = num::toInt16(x);
        }
        if (x > state.lastX) {
            state.setpoint = lowered(state.setpoint, step(x, state.lastX));
            state.lastX = num::toInt16(x);
        }
    }
    return state;
}

} // namespace dial
