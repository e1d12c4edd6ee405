#pragma once

#include "windowframe.h"

#include <xcb/xcb.h>

namespace platform {

// The window manager's frames and moves on X11 (EWMH), over Qt's own connection so
// that the requests reach the server after Qt's for the same window.
class X11WindowFrame : public WindowFrame
{
public:
    explicit X11WindowFrame(xcb_connection_t* connection);

    std::optional<QMargins> frameExtents(QWindow* window) override;
    std::optional<QRect> clientGeometry(QWindow* window) override;
    bool redecoratesMappedWindows() override;
    bool moveClientTo(QWindow* window, QPoint clientPosition) override;
    bool startSystemMove(QWindow* window, QPoint pressGlobal) override;
    void cancelSystemMove(QWindow* window) override;

private:
    // Whether a running window manager says it supports the EWMH feature named.
    bool supported(xcb_atom_t feature);
    std::optional<QMargins> readFrameExtents(xcb_window_t window);
    // The client area's top-left corner on the root, in device pixels.
    std::optional<QPoint> clientOrigin(xcb_window_t window);
    void sendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]);

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    struct Atoms
    {
        xcb_atom_t netSupported = XCB_ATOM_NONE;
        xcb_atom_t netSupportingWmCheck = XCB_ATOM_NONE;
        xcb_atom_t netFrameExtents = XCB_ATOM_NONE;
        xcb_atom_t netRequestFrameExtents = XCB_ATOM_NONE;
        xcb_atom_t netWmMoveResize = XCB_ATOM_NONE;
        xcb_atom_t wmNormalHints = XCB_ATOM_NONE;
    } m_atoms;
};

} // namespace platform
