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

std::optional<std::vector<PortalSnapshot::Part>>
PortalSnapshot::cutScreens(const QList<QScreen*>& screens)
{
    const std::optional<QImage> desktop = m_portal.takeDesktop();
    if (!desktop)
        return std::nullopt;
    const QRect area = virtualDesktopDevicePixels();
    const std::vector<OutputLayout> outputs = outputLayout();
    std::vector<Part> parts;
    for (const QScreen* screen : screens) {
        const QRect pixels = devicePixelsOf(screen);
        std::optional<QImage> part = screenPart(*desktop, area, pixels);
        if (!part)
            return std::nullopt;
        parts.push_back({std::move(*part), resampledPart(desktop->size(), area, pixels, outputs)});
    }
    return parts;
}

std::optional<std::vector<QImage>> PortalSnapshot::grabScreens(const QList<QScreen*>& screens)
{
    std::optional<std::vector<Part>> parts = cutScreens(screens);
    if (!parts)
        return std::nullopt;
    std::vector<QImage> images;
    for (Part& part : *parts)
        images.push_back(std::move(part.pixels));
    return images;
}

std::optional<FrozenScreens> PortalSnapshot::freezeScreens(const QList<QScreen*>& screens)
{
    std::optional<std::vector<Part>> parts = cutScreens(screens);
    if (!parts)
        return std::nullopt;
    FrozenScreens frozen;
    for (Part& part : *parts)
        frozen.push_back(std::make_shared<ImageScreen>(std::move(part.pixels), part.resampled));
    return frozen;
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
