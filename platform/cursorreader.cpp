#include "cursorreader.h"

#include "platform.h"

QPoint CursorReader::GetCursorPos() const
{
    return platform::Platform::instance().cursorPos();
}
