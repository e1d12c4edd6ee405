#pragma once

#include "loader.h"

#include <QPoint>
#include <QString>
#include <functional>

class QWindow;

namespace platform {

// One top-level window of the display server, as the instance check sees it.
struct TopLevelWindow
{
    quint64 id = 0;
    qint64 pid = 0; // 0 when the window carries no process id
    // The title's start: a longer one is cut after kTitleBytesRead bytes.
    QString title;
    // The class part of WM_CLASS; empty when there is none, or when the bound of
    // kClassBytesRead bytes cut it, as a cut class cannot be told.
    QString className;
};

// What the walk reads of each window, so that its memory stays bounded however many
// windows with however long titles there are. The instance check compares the first
// 109 bytes of a title, which in UTF-8 may take three times as many bytes as in CP932;
// WM_CLASS puts the instance name, of any length, before the class.
inline constexpr int kTitleBytesRead = 328; // three times 109, in whole 32-bit units
inline constexpr int kClassBytesRead = 1024;

// The display server's windows, its cursor, and what the window manager is told about
// the program's own windows beyond what Qt tells it.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    // Visits every top-level window of the display, hidden ones included, until
    // visit returns false. Returns false when a window vanished in the middle of
    // the walk (it could no longer be queried), true otherwise.
    using WindowVisitor = std::function<bool(const TopLevelWindow&)>;
    virtual bool enumWindows(const WindowVisitor& visit) = 0;

    // The mouse cursor's position in screen (device-independent Qt) coordinates.
    virtual QPoint cursorPos() = 0;

    // The cursor's position in device pixels of the virtual desktop, the coordinates of
    // the screen snapshot's pixels while the primary screen starts at the origin. Exact
    // also when Qt scales the user interface, where cursorPos() has lost the odd pixels.
    virtual QPoint cursorDevicePixel() = 0;
    // Puts the cursor on a device pixel, in the coordinates of cursorDevicePixel(). Also
    // reaches the odd pixels where Qt scales the user interface and QCursor::setPos cannot.
    virtual void setCursorDevicePixel(QPoint devicePixel) = 0;

    // Keeps a top-level window above all others, or returns it to normal stacking,
    // without recreating it.
    virtual void setTopmost(QWindow* window, bool on) = 0;

    // Tells the window manager which title-bar buttons a fixed-size top-level window has
    // (Qt::WindowSystemMenuHint, WindowMinimizeButtonHint, WindowMaximizeButtonHint,
    // WindowCloseButtonHint) and that it has a title and a border, so that one which honours
    // the hints draws exactly these and offers only their functions. Takes effect when the
    // window is next mapped; call it after Qt has created the native window.
    virtual void setTitleBarButtons(QWindow* window, Qt::WindowFlags buttons) = 0;

    // Has a window that Qt minimised, and that the window manager has restored since, come
    // back normal the next time it is mapped. Qt leaves its request to be mapped minimised
    // on the window, and a window manager honours it again at the next map (after a hide
    // and show, as a change of the frame does).
    virtual void mapNormally(QWindow* window) = 0;

    // Names the installed desktop entry (its file name without ".desktop") that the
    // window belongs to, by which a desktop's window list shows the program's name
    // and icon. Qt gives a Wayland compositor the application's id, an X11 window
    // manager only WM_CLASS. Call it once Qt has created the native window.
    virtual void setDesktopEntry(QWindow* window, const QString& entry) = 0;
};

inline WindowSystem& windowSystem()
{
    return Backend<WindowSystem>::get();
}

} // namespace platform
