#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QObject;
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

// The clipboard's text as the board's paste reads it.
struct ClipboardText
{
    enum class Outcome
    {
        Text,     // text holds it
        NoText,   // nothing on the clipboard, or nothing that is text
        TooLong,  // more than kMaxClipboardTextBytes: no colour code is that long
        NoAnswer, // the clipboard's owner did not answer within kClipboardAnswerMs
    };
    Outcome outcome = Outcome::NoText;
    QString text;
};

// A paste waits this long for the clipboard's owner, then gives up: an owner that
// hangs must not keep the user waiting, and a working one answers in milliseconds.
inline constexpr int kClipboardAnswerMs = 1000;
// A paste takes at most this much of the clipboard's text, in bytes as the owner sends
// them: room for any colour code or direct-format output with blanks around it.
inline constexpr qsizetype kMaxClipboardTextBytes = 64 * 1024;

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

    // The whole primary screen in device pixels; nullopt when it cannot be taken.
    virtual std::optional<QImage> grabPrimaryScreen() = 0;

    // Opens a file with the desktop's own opener, never through a shell.
    virtual bool openFile(const QString& path) = 0;

    // Reads the clipboard's text without blocking the event loop: done runs once, later,
    // from the event loop, within kClipboardAnswerMs, and never once context is gone.
    // Returns false, and never runs done, while an earlier read is still waiting.
    using ClipboardDone = std::function<void(const ClipboardText&)>;
    virtual bool readClipboardText(QObject* context, ClipboardDone done) = 0;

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
