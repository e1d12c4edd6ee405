#include "cursorreader.h"

#include "windowsystem.h"

QPoint CursorReader::GetCursorPos() const
{
    return platform::windowSystem().cursorPos();
}
