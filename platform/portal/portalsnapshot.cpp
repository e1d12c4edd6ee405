#include "portalsnapshot.h"

#include "screenpart.h"

namespace platform {

PortalSnapshot::PortalSnapshot() : PortalSnapshot(QDBusConnection::sessionBus()) {}

PortalSnapshot::PortalSnapshot(QDBusConnection bus, std::chrono::milliseconds bound)
    : m_portal(std::move(bus), bound)
{}

std::optional<QImage> PortalSnapshot::grabPrimaryScreen()
{
    const std::optional<QImage> desktop = m_portal.takeDesktop();
    if (!desktop)
        return std::nullopt;
    return screenPart(*desktop, virtualDesktopDevicePixels(), primaryScreenDevicePixels());
}

std::optional<std::vector<QImage>> PortalSnapshot::grabScreens(const QList<QScreen*>& screens)
{
    const std::optional<QImage> desktop = m_portal.takeDesktop();
    if (!desktop)
        return std::nullopt;
    std::vector<QImage> parts;
    for (const QScreen* screen : screens) {
        std::optional<QImage> part =
            screenPart(*desktop, virtualDesktopDevicePixels(), devicePixelsOf(screen));
        if (!part)
            return std::nullopt;
        parts.push_back(std::move(*part));
    }
    return parts;
}

} // namespace platform
