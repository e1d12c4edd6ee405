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

    const ScreenshotPortal& portal() const { return m_portal; }

private:
    struct Part
    {
        QImage pixels;
        bool resampled = false;
    };
    std::optional<std::vector<Part>> cutScreens(const QList<QScreen*>& screens);

    ScreenshotPortal m_portal;
};

} // namespace platform
