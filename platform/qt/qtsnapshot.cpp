#include "qtsnapshot.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace platform {

std::optional<QImage> DisplayServerSnapshot::grabPrimaryScreen()
{
    // On xcb Qt reads the root window's pixels unchanged, in device pixels.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull())
        return std::nullopt;
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace platform
