#pragma once

#include "frozenscreen.h"

#include <QRect>
#include <xcb/xcb.h>

namespace platform {

// One monitor's picture as a pixmap of the X server, copied there from the root:
// the server shows it as a window's background and hands back only the small
// areas the program asks for, so no screen's worth of pixels travels to the
// program. The pixmap has the root's depth, 24 or 32 bits per pixel in the
// machine's byte order, which the snapshot source checked.
class X11FrozenScreen : public FrozenScreen
{
public:
    // A copy of area of the root as the server shows it now, windows included;
    // nullptr when the server cannot hold it.
    static std::shared_ptr<X11FrozenScreen>
    copyOfRoot(xcb_connection_t* connection, xcb_window_t root, uint8_t depth, const QRect& area);
    ~X11FrozenScreen() override;
    X11FrozenScreen(const X11FrozenScreen&) = delete;
    X11FrozenScreen& operator=(const X11FrozenScreen&) = delete;

    QSize size() const override { return m_size; }
    QImage pixels(const QRect& area) const override;
    bool canShowAsBackground() const override { return true; }
    bool showAsBackground(QWindow& window) const override;

private:
    X11FrozenScreen(xcb_connection_t* connection, xcb_pixmap_t pixmap, uint8_t depth, QSize size);

    xcb_connection_t* m_connection;
    xcb_pixmap_t m_pixmap;
    uint8_t m_depth;
    QSize m_size;
};

} // namespace platform
