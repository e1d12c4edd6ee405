#include "keyedwindow.h"

#include "snapshotsource.h"

namespace platform {

bool keyedWindowNeedsAlpha()
{
    return isWaylandSession();
}

} // namespace platform
