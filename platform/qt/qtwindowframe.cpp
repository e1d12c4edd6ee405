#include "qtwindowframe.h"

#include <QWindow>

namespace platform {

std::optional<QMargins> QtWindowFrame::frameExtents(QWindow*)
{
    return std::nullopt;
}

std::optional<QRect> QtWindowFrame::clientGeometry(QWindow*)
{
    return std::nullopt;
}

// Qt shows a change of the frame by making the window anew.
bool QtWindowFrame::redecoratesMappedWindows()
{
    return false;
}

bool QtWindowFrame::moveClientTo(QWindow*, QPoint)
{
    return false;
}

// Qt starts the move from the last pointer position it has seen, the press's when
// called while the press is handled.
bool QtWindowFrame::startSystemMove(QWindow* window, QPoint)
{
    return window->startSystemMove();
}

// Qt does not say when the move it started is over.
std::optional<WindowFrame::SystemMoveState> QtWindowFrame::systemMoveState(QWindow*)
{
    return std::nullopt;
}

bool QtWindowFrame::pointerHeldElsewhere()
{
    return false;
}

void QtWindowFrame::cancelSystemMove(QWindow*) {}

} // namespace platform
