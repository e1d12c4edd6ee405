#pragma once

#include "outputlayout.h"
#include "uniquefd.h"

#include <QImage>
#include <QRect>
#include <chrono>
#include <optional>
#include <vector>

namespace platform {

// One output as the compositor shows it.
struct OutputPicture
{
    // The output's place on the desktop in logical pixels, the coordinates of
    // XWayland's root.
    QRect logical;
    // Its physical pixels, upright as the user sees them: the output's own
    // resolution, whatever its scale.
    QImage pixels;
    // The shared memory that pixels lies in, from its start, where the
    // compositor's buffer needed no turning; none otherwise.
    UniqueFd memory;
};

// Every output's pixels, copied by the compositor into shared memory of the
// program's own through zwlr_screencopy_manager_v1 (wlroots compositors), on a
// Wayland connection of its own made for the copy. nullopt where there is no
// compositor to reach, it offers no screen copy, or a copy fails or takes
// longer than bound: the caller then asks someone else.
std::optional<std::vector<OutputPicture>> copyOutputs(std::chrono::milliseconds bound);

// Whether the compositor WAYLAND_DISPLAY names is reached within bound and offers
// the screen copy, with the outputs and shared memory it needs.
bool screenCopyOffered(std::chrono::milliseconds bound);

// Every output's place and physical size, without copying any; empty where
// there is no compositor to reach within bound or it does not describe its outputs.
std::vector<OutputLayout> describeOutputs(std::chrono::milliseconds bound);

} // namespace platform
