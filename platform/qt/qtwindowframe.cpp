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

void QtWindowFrame::cancelSystemMove(QWindow*) {}

} // namespace platform
