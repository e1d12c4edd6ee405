#pragma once

#include "loader.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <optional>

class QWindow;

namespace platform {

// How long frameExtents() waits for a window manager that was asked for a frame it
// has not put on yet: one that answers does so within a few milliseconds.
inline constexpr int kFrameAnswerMs = 200;

// The window manager's part in a top-level window: the frame it puts round the
// window, where it really placed it, and the move by the pointer that it does
// itself. Qt's own idea of these lags behind a window manager that moves a window
// without telling it, and Qt's move starts from wherever the pointer has got to.
class WindowFrame
{
public:
    virtual ~WindowFrame() = default;

    // The frame round the window (left, top, right, bottom) as the window manager
    // reports it. For a window it has not framed yet it is asked first and given at
    // most kFrameAnswerMs. nullopt when none reports one.
    virtual std::optional<QMargins> frameExtents(QWindow* window) = 0;

    // The client area's rectangle on the screen as the display has it now.
    virtual std::optional<QRect> clientGeometry(QWindow* window) = 0;

    // Whether the window manager redraws the frame of a mapped window whose hints
    // change. Where it does not, the window must be mapped anew for a change of its
    // frame to show.
    virtual bool redecoratesMappedWindows() = 0;

    // Moves the window so that its client area stands at clientPosition (screen
    // coordinates), whatever frame the window manager has put round it. False when
    // the display offers nothing better than Qt's own move.
    virtual bool moveClientTo(QWindow* window, QPoint clientPosition) = 0;

    // Hands the move of the window to the window manager, which then follows the
    // pointer until the left button, pressed at pressGlobal (screen coordinates)
    // and still held, is released: the window keeps the offset it had to the press.
    // Motions before the window manager takes the pointer still come to the
    // window, which may follow them itself: both then put it at the pointer plus
    // that offset.
    // False when no window manager offers that move; the caller then moves the
    // window itself.
    virtual bool startSystemMove(QWindow* window, QPoint pressGlobal) = 0;

    // Ends a move handed over with startSystemMove() whose release came to the
    // window instead: the button went up before the window manager took the pointer,
    // and it would otherwise wait for a release that has already been.
    virtual void cancelSystemMove(QWindow* window) = 0;
};

inline WindowFrame& windowFrame()
{
    return Backend<WindowFrame>::get();
}

} // namespace platform
