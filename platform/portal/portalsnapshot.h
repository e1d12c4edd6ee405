#pragma once

#include "screenshotportal.h"
#include "snapshotsource.h"

namespace platform {

// The screens cut from the portal's picture of the whole desktop. Where the
// outputs have different scales the picture is composed at one of them, and the
// screens of the others are marked resampled.
class PortalSnapshot : public SnapshotSource
{
public:
    // Through the session bus.
    PortalSnapshot();
    explicit PortalSnapshot(QDBusConnection bus,
                            std::chrono::milliseconds bound = ScreenshotPortal::kAnswerBound);

    std::optional<QImage> grabPrimaryScreen() override;
    std::optional<std::vector<QImage>> grabScreens(const QList<QScreen*>& screens) override;
    std::optional<FrozenScreens> freezeScreens(const QList<QScreen*>& screens) override;

    SnapshotFailure lastFailure() const override;
    // On GNOME, from the answer kept in the permission store.
    GrabConsent consent() override;
    std::optional<QColor> pickOnDesktop() override;

    const ScreenshotPortal& portal() const { return m_portal; }

private:
    struct Part
    {
        QImage pixels;
        bool resampled = false;
    };
    std::optional<std::vector<Part>> cutScreens(const QList<QScreen*>& screens);

    // The whole desktop, asked only where the desktop can answer: a request
    // while the desktop refuses, or while its question is up, can only fail.
    std::optional<QImage> takeDesktop();

    QDBusConnection m_bus;
    ScreenshotPortal m_portal;
    std::optional<SnapshotFailure::Cause> m_cause;
};

} // namespace platform
