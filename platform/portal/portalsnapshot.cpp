#include "portalsnapshot.h"

#include "screenpart.h"

#include <QFileInfo>
#include <QStandardPaths>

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

SnapshotFailure PortalSnapshot::lastFailure() const
{
    // KDE's portal saves every picture into the user's Pictures folder first, and
    // without the folder answers as if the user had said no.
    const PortalFailure failure = m_portal.lastFailure();
    if ((failure != PortalFailure::Cancelled && failure != PortalFailure::Failed) ||
        !qgetenv("XDG_CURRENT_DESKTOP").split(':').contains("KDE"))
        return {};
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty() || QFileInfo(pictures).isDir())
        return {};
    return {SnapshotFailure::Cause::NoPicturesFolder, pictures};
}

} // namespace platform
