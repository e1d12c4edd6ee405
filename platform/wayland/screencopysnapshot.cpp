#include "screencopysnapshot.h"

#include "outputcopy.h"
#include "portal/screenpart.h"

namespace platform {

namespace {

// A working compositor copies a 4K output in a fraction of this.
constexpr std::chrono::milliseconds kCopyBound{3000};

} // namespace

ScreencopySnapshot::ScreencopySnapshot(std::shared_ptr<SnapshotSource> fallback)
    : m_fallback(std::move(fallback))
{}

std::optional<QImage> ScreencopySnapshot::grabPrimaryScreen()
{
    const QRect primary = primaryScreenDevicePixels();
    if (const auto outputs = copyOutputs(kCopyBound)) {
        // XWayland's screens are the outputs' logical rectangles.
        for (const OutputPicture& output : *outputs) {
            if (!output.logical.contains(primary))
                continue;
            if (auto part = screenPart(output.pixels, output.logical, primary))
                return part;
        }
    }
    return m_fallback ? m_fallback->grabPrimaryScreen() : std::nullopt;
}

} // namespace platform
