#pragma once

#include <QRect>
#include <QSize>
#include <vector>

namespace platform {

// One output of a Wayland compositor: where it lies on the desktop in logical
// pixels (XWayland's root), and how many physical pixels it has, upright as the
// user sees them.
struct OutputLayout
{
    QRect logical;
    QSize physical;
};

// The compositor's outputs as it describes them now; empty where there is no
// Wayland compositor to ask, or it does not say.
std::vector<OutputLayout> outputLayout();

} // namespace platform
