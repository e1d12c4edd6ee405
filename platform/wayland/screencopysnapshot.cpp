#include "screencopysnapshot.h"

#include "outputcopy.h"
#include "portal/screenpart.h"

#include <QGuiApplication>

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
    if (auto screens = grabScreens({QGuiApplication::primaryScreen()}))
        return std::move(screens->front());
    return std::nullopt;
}

std::optional<std::vector<QImage>> ScreencopySnapshot::copyScreens(const QList<QScreen*>& screens)
{
    // XWayland's screens are the outputs' logical rectangles.
    const auto partOf = [](const std::vector<OutputPicture>& outputs,
                           const QRect& wanted) -> std::optional<QImage> {
        for (const OutputPicture& output : outputs)
            if (output.logical.contains(wanted))
                return screenPart(output.pixels, output.logical, wanted);
        return std::nullopt;
    };
    if (const auto outputs = copyOutputs(kCopyBound)) {
        std::vector<QImage> parts;
        for (const QScreen* screen : screens) {
            std::optional<QImage> part = partOf(*outputs, devicePixelsOf(screen));
            if (!part)
                break;
            parts.push_back(std::move(*part));
        }
        if (parts.size() == size_t(screens.size()))
            return parts;
    }
    return std::nullopt;
}

std::optional<std::vector<QImage>> ScreencopySnapshot::grabScreens(const QList<QScreen*>& screens)
{
    if (auto copies = copyScreens(screens))
        return copies;
    return m_fallback ? m_fallback->grabScreens(screens) : std::nullopt;
}

std::optional<FrozenScreens> ScreencopySnapshot::freezeScreens(const QList<QScreen*>& screens)
{
    if (auto copies = copyScreens(screens))
        return inMemory(std::move(copies));
    return m_fallback ? m_fallback->freezeScreens(screens) : std::nullopt;
}

} // namespace platform
