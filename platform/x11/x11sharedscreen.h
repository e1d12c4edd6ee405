#pragma once

#include "frozenscreen.h"
#include "uniquefd.h"

#include <xcb/xcb.h>

namespace platform {

// A picture in the program's memory that the X server shows as a window's
// background straight from memory it shares with the program (MIT-SHM): no
// screen's worth of pixels goes through the socket, and where the picture lies
// in shared memory already (a compositor's copy of an output), none is copied.
class X11SharedScreen : public ImageScreen
{
public:
    // image may lie in the memory of memory from its start, in rows of four bytes
    // a pixel; without memory the shared copy is made when it is first shown.
    X11SharedScreen(QImage image, UniqueFd memory);
    ~X11SharedScreen() override;
    X11SharedScreen(const X11SharedScreen&) = delete;
    X11SharedScreen& operator=(const X11SharedScreen&) = delete;

    bool canShowAsBackground() const override { return true; }
    bool showAsBackground(QWindow& window) const override;

private:
    // The server's pixmap over the shared memory, made once; false where the
    // server takes no shared pixmap of the window's depth.
    bool sharePixmap(xcb_connection_t* connection, xcb_window_t window, uint8_t depth) const;

    // Made on the first showing, which happens on the thread the picker runs on.
    mutable UniqueFd m_memory;
    mutable xcb_connection_t* m_connection = nullptr;
    mutable uint32_t m_segment = 0;
    mutable xcb_pixmap_t m_pixmap = 0;
};

} // namespace platform
