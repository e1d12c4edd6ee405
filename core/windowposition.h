#pragma once

#include <QPoint>
#include <algorithm>
#include <limits>

// The X11 protocol carries a window's position as signed 16-bit numbers. A
// stored position is applied as it is where the protocol can carry it and at
// the nearest value it can otherwise, so the window's geometry (position plus
// size) stays far from the limits of int.
inline QPoint ApplicableWindowPosition(int left, int top)
{
    constexpr int lowest = std::numeric_limits<qint16>::min();
    constexpr int highest = std::numeric_limits<qint16>::max();
    return QPoint(std::clamp(left, lowest, highest), std::clamp(top, lowest, highest));
}
