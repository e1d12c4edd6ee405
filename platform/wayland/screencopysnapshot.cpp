#include "screencopysnapshot.h"

#include "outputcopy.h"
#include "portal/screenpart.h"
#include "x11/x11sharedscreen.h"

#include <QGuiApplication>
#include <algorithm>
#include <unistd.h>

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

std::optional<std::vector<ScreencopySnapshot::Copy>>
ScreencopySnapshot::copyScreens(const QList<QScreen*>& screens)
{
    const auto outputs = copyOutputs(kCopyBound);
    if (!outputs)
        return std::nullopt;
    std::vector<Copy> copies;
    for (const QScreen* screen : screens) {
        // XWayland's screens are the outputs' logical rectangles.
        const QRect wanted = devicePixelsOf(screen);
        const auto output = std::ranges::find_if(
            *outputs, [&](const OutputPicture& o) { return o.logical.contains(wanted); });
        if (output == outputs->end())
            return std::nullopt;
        std::optional<QImage> part = screenPart(output->pixels, output->logical, wanted);
        if (!part)
            return std::nullopt;
        // A screen that is the whole output at its own pixels is the compositor's
        // buffer itself.
        const bool whole =
            part->constBits() == output->pixels.constBits() && output->memory.get() >= 0;
        copies.push_back({std::move(*part), UniqueFd(whole ? dup(output->memory.get()) : -1)});
    }
    return copies;
}

std::optional<std::vector<QImage>> ScreencopySnapshot::grabScreens(const QList<QScreen*>& screens)
{
    std::optional<std::vector<Copy>> copies = copyScreens(screens);
    if (!copies)
        return m_fallback ? m_fallback->grabScreens(screens) : std::nullopt;
    std::vector<QImage> images;
    for (Copy& copy : *copies)
        images.push_back(std::move(copy.pixels));
    return images;
}

std::optional<FrozenScreens> ScreencopySnapshot::freezeScreens(const QList<QScreen*>& screens)
{
    std::optional<std::vector<Copy>> copies = copyScreens(screens);
    if (!copies)
        return m_fallback ? m_fallback->freezeScreens(screens) : std::nullopt;
    // XWayland shows each picture from the memory it already lies in.
    FrozenScreens frozen;
    for (Copy& copy : *copies)
        frozen.push_back(
            std::make_shared<X11SharedScreen>(std::move(copy.pixels), std::move(copy.memory)));
    return frozen;
}

} // namespace platform
