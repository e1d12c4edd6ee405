#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace platform {

// One top-level window of the display server, as the instance check sees it.
struct TopLevelWindow
{
    quint64 id = 0;
    qint64 pid = 0; // 0 when the window carries no process id
    QString title;
    QString className;
};

// What the program needs from the desktop beyond Qt. One implementation per
// backend, chosen once at start-up; tests install their own through setInstance().
class Platform
{
public:
    virtual ~Platform() = default;

    virtual QString backendName() const = 0;

    // Visits every top-level window of the display, hidden ones included, until
    // visit returns false. Returns false when a window vanished in the middle of
    // the walk (it could no longer be queried), true otherwise.
    using WindowVisitor = std::function<bool(const TopLevelWindow&)>;
    virtual bool enumWindows(const WindowVisitor& visit) = 0;

    // The mouse cursor's position in screen (device-independent Qt) coordinates.
    virtual QPoint cursorPos() = 0;

    // The cursor's position in device pixels of the virtual desktop, the coordinates of
    // grabPrimaryScreen()'s pixels while the primary screen starts at the origin. Exact
    // also when Qt scales the user interface, where cursorPos() has lost the odd pixels.
    virtual QPoint cursorDevicePixel() = 0;
    // Puts the cursor on a device pixel, in the coordinates of cursorDevicePixel(). Also
    // reaches the odd pixels where Qt scales the user interface and QCursor::setPos cannot.
    virtual void setCursorDevicePixel(QPoint devicePixel) = 0;

    // Keeps a top-level window above all others, or returns it to normal stacking,
    // without recreating it.
    virtual void setTopmost(QWindow* window, bool on) = 0;

    // The whole primary screen in device pixels; nullopt when it cannot be taken.
    virtual std::optional<QImage> grabPrimaryScreen() = 0;

    // Opens a file with the desktop's own opener, never through a shell.
    virtual bool openFile(const QString& path) = 0;

    // The backend in use. Chosen from the Qt platform plugin on first use, which must
    // come after the application object has been made.
    static Platform& instance();
    // Replaces the backend (tests); returns the previous one. After nullptr the next
    // instance() chooses the default backend again.
    static std::unique_ptr<Platform> setInstance(std::unique_ptr<Platform> backend);
};

// The backend for the Qt platform in use: X11 under xcb, the null backend elsewhere.
std::unique_ptr<Platform> createDefaultPlatform();

} // namespace platform
