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

} // namespace platform
