#pragma once

#include "qt/qtsnapshot.h"
#include "snapshotsource.h"

#include <xcb/xcb.h>

namespace platform {

// The root window's pixels read straight from the X server. On the usual 24- or
// 32-bit true-colour screen whose byte order is this machine's, the server's reply
// already is a Format_RGB32 picture: the image takes over the reply's memory
// instead of copying a screen's worth of pixels again. Any other screen, or more
// than one in an unusual format, goes through Qt's own grab. Several monitors come
// from one read of the root, each its part of it.
//
// Frozen for the picker, each monitor's part of the root is copied into a pixmap
// of the server's (x11frozenscreen.h) instead of read: one request, with no
// pixels to carry, however large the screen.
class X11RootSnapshot : public SnapshotSource
{
public:
    // The root of the screen DISPLAY names, on that connection.
    explicit X11RootSnapshot(xcb_connection_t* connection);

    std::optional<QImage> grabPrimaryScreen() override;
    std::optional<std::vector<QImage>> grabScreens(const QList<QScreen*>& screens) override;
    std::optional<std::vector<std::shared_ptr<const FrozenScreen>>>
    freezeScreens(const QList<QScreen*>& screens) override;

private:
    // The root's pixels, when the server sends them in the machine's Format_RGB32.
    std::optional<QImage> wholeRoot();
    // Whether the root's pixels are 0x??RRGGBB words in the machine's byte order.
    bool rootIsNativeRgb32() const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    DisplayServerSnapshot m_fallback;
};

} // namespace platform
