#pragma once

#include "snapshotsource.h"

namespace platform {

// The screen as Qt reads it from the display server. Exact on an X server that
// draws the screen itself; under a Wayland compositor XWayland's root holds no
// pixels of native windows, so this is never used there.
class DisplayServerSnapshot : public SnapshotSource
{
public:
    std::optional<QImage> grabPrimaryScreen() override;
    std::optional<std::vector<QImage>> grabScreens(const QList<QScreen*>& screens) override;
};

// Where Qt shows no screen (its offscreen platform): there is nothing to take.
class NoSnapshot : public SnapshotSource
{
public:
    std::optional<QImage> grabPrimaryScreen() override { return std::nullopt; }
};

} // namespace platform
