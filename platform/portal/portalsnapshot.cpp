#include "portalsnapshot.h"

#include "permissionstore.h"
#include "screenpart.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

bool desktopIs(const char* name)
{
    return qgetenv("XDG_CURRENT_DESKTOP").split(':').contains(name);
}

} // namespace

PortalSnapshot::PortalSnapshot() : PortalSnapshot(QDBusConnection::sessionBus()) {}

PortalSnapshot::PortalSnapshot(QDBusConnection bus, std::chrono::milliseconds bound)
    : m_bus(bus), m_portal(std::move(bus), bound)
{}

GrabConsent PortalSnapshot::consent()
{
    // GNOME's portal asks before the first screenshot of a program that is not
    // sandboxed and keeps the answer for all of them; other desktops' portals
    // ask nobody.
    if (!desktopIs("GNOME"))
        return GrabConsent::Given;
    switch (ReadScreenshotPermission(m_bus)) {
    case ScreenshotPermission::Allowed:
        return GrabConsent::Given;
    case ScreenshotPermission::Denied:
        return GrabConsent::Refused;
    case ScreenshotPermission::Unset:
        break;
    }
    return SystemAccessDialogShown(m_bus) ? GrabConsent::StillAsking : GrabConsent::Asks;
}

std::optional<QImage> PortalSnapshot::takeDesktop()
{
    m_cause.reset();
    const GrabConsent before = consent();
    if (before == GrabConsent::Refused) {
        m_cause = SnapshotFailure::Cause::Refused;
        return std::nullopt;
    }
    if (before == GrabConsent::StillAsking) {
        m_cause = SnapshotFailure::Cause::StillAsking;
        return std::nullopt;
    }
    if (before == GrabConsent::Given)
        return m_portal.takeDesktop();

    std::optional<QImage> desktop = m_portal.takeDesktop(ScreenshotPortal::kQuestionBound);
    if (desktop)
        return desktop;
    // Deny is kept at once, and the portal then answers with a plain failure.
    if (m_portal.lastFailure() == PortalFailure::Failed &&
        ReadScreenshotPermission(m_bus) == ScreenshotPermission::Denied)
        m_cause = SnapshotFailure::Cause::Refused;
    else if (m_portal.lastFailure() == PortalFailure::NoAnswer)
        m_cause = SnapshotFailure::Cause::Unanswered;
    return std::nullopt;
}

std::optional<QImage> PortalSnapshot::grabPrimaryScreen()
{
    const std::optional<QImage> desktop = takeDesktop();
    if (!desktop)
        return std::nullopt;
    return screenPart(*desktop, virtualDesktopDevicePixels(), primaryScreenDevicePixels());
}

std::optional<std::vector<PortalSnapshot::Part>>
PortalSnapshot::cutScreens(const QList<QScreen*>& screens)
{
    const std::optional<QImage> desktop = takeDesktop();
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

std::optional<QColor> PortalSnapshot::pickOnDesktop()
{
    m_cause.reset();
    std::optional<QColor> color = m_portal.pickColor();
    if (!color && m_portal.lastFailure() == PortalFailure::Cancelled)
        m_cause = SnapshotFailure::Cause::Cancelled;
    return color;
}

SnapshotFailure PortalSnapshot::lastFailure() const
{
    if (m_cause)
        return {*m_cause, {}};
    // KDE's portal saves every picture into the user's Pictures folder first, and
    // without the folder answers as if the user had said no.
    const PortalFailure failure = m_portal.lastFailure();
    if ((failure != PortalFailure::Cancelled && failure != PortalFailure::Failed) ||
        !desktopIs("KDE"))
        return {};
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty() || QFileInfo(pictures).isDir())
        return {};
    return {SnapshotFailure::Cause::NoPicturesFolder, pictures};
}

} // namespace platform
