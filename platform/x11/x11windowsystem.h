#pragma once

#include "windowsystem.h"

#include <span>
#include <vector>
#include <xcb/xcb.h>

namespace platform {

// The window system of an X server. It talks over Qt's own xcb connection, so its
// requests reach the server after Qt's: a window Qt has just created is already there
// to be found.
class X11WindowSystem : public WindowSystem
{
public:
    explicit X11WindowSystem(xcb_connection_t* connection);

    bool enumWindows(const WindowVisitor& visit) override;
    QPoint cursorPos() override;
    QPoint cursorDevicePixel() override;
    void setCursorDevicePixel(QPoint devicePixel) override;
    void setTopmost(QWindow* window, bool on) override;
    void setTitleBarButtons(QWindow* window, Qt::WindowFlags buttons) override;
    void mapNormally(QWindow* window) override;
    void setDesktopEntry(QWindow* window, const QString& entry) override;

    // The two halves of enumWindows(). Client windows are the ones that carry WM_CLASS,
    // found from the root down through the frames of a reparenting window manager.
    std::vector<xcb_window_t> clientWindows();
    // Reads title, class and process id of each window and visits it; false when one of
    // them could no longer be queried.
    bool visitWindows(std::span<const xcb_window_t> windows, const WindowVisitor& visit);

private:
    std::vector<xcb_window_t> childrenOf(std::span<const xcb_window_t> parents);
    bool windowManagerRunning();
    bool isManaged(xcb_window_t window);
    void writeAboveState(xcb_window_t window, bool on);
    void requestAboveState(xcb_window_t window, bool on);

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    struct Atoms
    {
        xcb_atom_t utf8String = XCB_ATOM_NONE;
        xcb_atom_t netWmName = XCB_ATOM_NONE;
        xcb_atom_t netWmPid = XCB_ATOM_NONE;
        xcb_atom_t netWmState = XCB_ATOM_NONE;
        xcb_atom_t netWmStateAbove = XCB_ATOM_NONE;
        xcb_atom_t netSupportingWmCheck = XCB_ATOM_NONE;
        xcb_atom_t wmState = XCB_ATOM_NONE;
        xcb_atom_t motifWmHints = XCB_ATOM_NONE;
        xcb_atom_t wmHints = XCB_ATOM_NONE;
        xcb_atom_t kdeDesktopFile = XCB_ATOM_NONE;
        xcb_atom_t gtkApplicationId = XCB_ATOM_NONE;
    } m_atoms;
};

} // namespace platform
