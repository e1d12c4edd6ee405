#pragma once

#include "snapshotsource.h"
#include "uniquefd.h"

#include <memory>

namespace platform {

// The primary screen from the compositor's own copy of its output, at the
// output's physical resolution, where the compositor offers wlroots' screen
// copy; the fallback (the screenshot portal) where it does not or the copy
// fails.
class ScreencopySnapshot : public SnapshotSource
{
public:
    explicit ScreencopySnapshot(std::shared_ptr<SnapshotSource> fallback);

    std::optional<QImage> grabPrimaryScreen() override;
    std::optional<std::vector<QImage>> grabScreens(const QList<QScreen*>& screens) override;
    std::optional<FrozenScreens> freezeScreens(const QList<QScreen*>& screens) override;

private:
    struct Copy
    {
        QImage pixels;
        // The shared memory pixels lies in, where it is a whole buffer of the
        // compositor's; none otherwise.
        UniqueFd memory;
    };
    // The compositor's copies alone; nullopt when it makes none of any screen.
    std::optional<std::vector<Copy>> copyScreens(const QList<QScreen*>& screens);

    std::shared_ptr<SnapshotSource> m_fallback;
};

} // namespace platform
