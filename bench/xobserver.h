#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <xcb/xcb.h>

// An X client of its own that watches other programs' windows from outside:
// when they are created, mapped and destroyed, what their pixels on the screen
// are, and that drives the pointer through the XTEST extension. It keeps a
// backdrop window of one colour under everything, so that any pixel no client
// has drawn reads as that colour.
//
// Meant for a private X server without a window manager, where a top-level
// window is a child of the root, lies where its client put it and shows on the
// screen exactly what was drawn into it.
class XObserver
{
public:
    using Clock = std::chrono::steady_clock;

    // Connects to $DISPLAY; ok() tells whether that worked, the server has XTEST
    // and its pixels are 32-bit words of 0x00RRGGBB, the only kind read here.
    XObserver();
    ~XObserver();
    XObserver(const XObserver&) = delete;
    XObserver& operator=(const XObserver&) = delete;

    bool ok() const { return m_ok; }
    QSize screenSize() const;

    // Maps the backdrop over the whole screen, below every other window.
    void showBackdrop(std::uint32_t rgb);
    // Paints part of the backdrop; the backdrop's own colour returns where it is exposed.
    void fillBackdrop(const QRect& area, std::uint32_t rgb);

    // Returns once the server has carried out everything sent so far.
    void sync();

    struct WindowEvent
    {
        std::uint8_t type = 0; // XCB_CREATE_NOTIFY, XCB_MAP_NOTIFY, ...
        xcb_window_t window = XCB_WINDOW_NONE;
        QRect geometry; // for CreateNotify
        Clock::time_point when;
    };
    using EventMatch = std::function<bool(const WindowEvent&)>;
    // The first event about a top-level window that matches, taken from what has
    // queued up and then from what arrives until the deadline; the events before
    // it are dropped.
    std::optional<WindowEvent> waitFor(const EventMatch& match, Clock::time_point deadline);
    // Drops every event up to now, so that a wait that follows sees only later ones.
    void discardEvents();

    // The process id a window carries in _NET_WM_PID, 0 when none.
    pid_t windowPid(xcb_window_t window);
    // Where the window lies on the root.
    QRect windowGeometry(xcb_window_t window);

    // The share of the pixels in the area, as the screen shows them, that differ from rgb.
    double shareUnlike(const QRect& area, std::uint32_t rgb);

    // What a window manager sends when the user closes the window.
    void requestClose(xcb_window_t window);

    // Real input through the server, as a mouse would give it.
    void movePointer(QPoint to);
    void pressButton();
    void releaseButton();

private:
    void fakeInput(std::uint8_t type, std::uint8_t detail, QPoint at);
    void readEvents(bool block);
    std::optional<WindowEvent> takeMatch(const EventMatch& match);

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_window_t m_backdrop = XCB_WINDOW_NONE;
    xcb_gcontext_t m_gc = 0;
    xcb_atom_t internAtom(const char* name);

    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    std::uint8_t m_xtestOpcode = 0;
    QList<WindowEvent> m_pending;
    bool m_ok = false;
};
