#include "keyedwindow.h"

#include "loader.h"

namespace platform {

bool keyedWindowNeedsAlpha()
{
    return isWaylandSession();
}

} // namespace platform
