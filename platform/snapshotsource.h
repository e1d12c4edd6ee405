#pragma once

#include "loader.h"

#include <QImage>
#include <optional>

namespace platform {

// Where the picker's still image of the primary screen comes from: the display
// server itself where it holds the screen's pixels, the desktop's screenshot
// portal where a Wayland compositor holds them.
class SnapshotSource
{
public:
    virtual ~SnapshotSource() = default;

    // The whole primary screen in device pixels; nullopt when it cannot be taken.
    virtual std::optional<QImage> grabPrimaryScreen() = 0;
};

inline SnapshotSource& snapshotSource()
{
    return Backend<SnapshotSource>::get();
}

} // namespace platform
