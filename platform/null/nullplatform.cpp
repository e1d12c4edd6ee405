#include "nullplatform.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWindow>

namespace platform {

bool NullPlatform::enumWindows(const WindowVisitor&)
{
    return true;
}

QPoint NullPlatform::cursorPos()
{
    return QCursor::pos();
}

QPoint NullPlatform::cursorDevicePixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return (QPointF(QCursor::pos()) * ratio).toPoint();
}

void NullPlatform::setCursorDevicePixel(QPoint devicePixel)
{
    // Qt's cursor lives in logical pixels: the nearest one is as close as it gets.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QCursor::setPos((QPointF(devicePixel) / ratio).toPoint());
}

void NullPlatform::setTopmost(QWindow* window, bool on)
{
    // The native window takes the new flag as it is; it is neither hidden nor recreated.
    window->setFlag(Qt::WindowStaysOnTopHint, on);
}

std::optional<QImage> NullPlatform::grabPrimaryScreen()
{
    return std::nullopt;
}

bool NullPlatform::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform
