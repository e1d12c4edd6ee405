#pragma once

#include "screenshotportal.h"
#include "snapshotsource.h"

namespace platform {

// The primary screen cut from the portal's picture of the whole desktop.
class PortalSnapshot : public SnapshotSource
{
public:
    // Through the session bus.
    PortalSnapshot();
    explicit PortalSnapshot(QDBusConnection bus,
                            std::chrono::milliseconds bound = ScreenshotPortal::kAnswerBound);

    std::optional<QImage> grabPrimaryScreen() override;
    std::optional<std::vector<QImage>> grabScreens(const QList<QScreen*>& screens) override;

    SnapshotFailure lastFailure() const override;

    const ScreenshotPortal& portal() const { return m_portal; }

private:
    ScreenshotPortal m_portal;
};

} // namespace platform
