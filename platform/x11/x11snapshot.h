#pragma once

#include "qt/qtsnapshot.h"
#include "snapshotsource.h"

#include <xcb/xcb.h>

namespace platform {

// The root window's pixels read straight from the X server. On the usual 24- or
// 32-bit true-colour screen whose byte order is this machine's, the server's reply
// already is a Format_RGB32 picture: the image takes over the reply's memory
// instead of copying a screen's worth of pixels again. Any other screen, or more
// than one, goes through Qt's own grab.
class X11RootSnapshot : public SnapshotSource
{
public:
    // The root of the screen DISPLAY names, on that connection.
    explicit X11RootSnapshot(xcb_connection_t* connection);

    std::optional<QImage> grabPrimaryScreen() override;

private:
    // Whether the root's pixels are 0x??RRGGBB words in the machine's byte order.
    bool rootIsNativeRgb32() const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    DisplayServerSnapshot m_fallback;
};

} // namespace platform
