#include "qtsnapshot.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace platform {

namespace {

// On xcb Qt reads the screen's part of the root window unchanged, in device pixels.
std::optional<QImage> grab(QScreen* screen)
{
    if (!screen)
        return std::nullopt;
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull())
        return std::nullopt;
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

std::optional<QImage> DisplayServerSnapshot::grabPrimaryScreen()
{
    return grab(QGuiApplication::primaryScreen());
}

std::optional<std::vector<QImage>>
DisplayServerSnapshot::grabScreens(const QList<QScreen*>& screens)
{
    std::vector<QImage> shots;
    for (QScreen* screen : screens) {
        std::optional<QImage> shot = grab(screen);
        if (!shot)
            return std::nullopt;
        shots.push_back(std::move(*shot));
    }
    return shots;
}

} // namespace platform
