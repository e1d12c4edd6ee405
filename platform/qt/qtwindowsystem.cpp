#include "qtwindowsystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace platform {

bool QtWindowSystem::enumWindows(const WindowVisitor&)
{
    return true;
}

QPoint QtWindowSystem::cursorPos()
{
    return QCursor::pos();
}

QPoint QtWindowSystem::cursorDevicePixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return (QPointF(QCursor::pos()) * ratio).toPoint();
}

void QtWindowSystem::setCursorDevicePixel(QPoint devicePixel)
{
    // Qt's cursor lives in logical pixels: the nearest one is as close as it gets.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QCursor::setPos((QPointF(devicePixel) / ratio).toPoint());
}

void QtWindowSystem::setTopmost(QWindow* window, bool on)
{
    // The native window takes the new flag as it is; it is neither hidden nor recreated.
    window->setFlag(Qt::WindowStaysOnTopHint, on);
}

void QtWindowSystem::setTitleBarButtons(QWindow*, Qt::WindowFlags)
{
    // Where the program cannot speak to the window manager the window keeps the buttons
    // its Qt flags give it.
}

void QtWindowSystem::mapNormally(QWindow*) {}

// Qt's own platform plugin names the application where it can (a Wayland app id).
void QtWindowSystem::setDesktopEntry(QWindow*, const QString&) {}

} // namespace platform
