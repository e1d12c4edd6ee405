#pragma once

#include "frozenscreen.h"
#include "loader.h"

#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QScreen>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

using FrozenScreens = std::vector<std::shared_ptr<const FrozenScreen>>;

// Each image as a frozen screen held in the program's memory; nullopt for nullopt.
inline std::optional<FrozenScreens> inMemory(std::optional<std::vector<QImage>> images)
{
    if (!images)
        return std::nullopt;
    FrozenScreens frozen;
    for (QImage& image : *images)
        frozen.push_back(std::make_shared<ImageScreen>(std::move(image)));
    return frozen;
}

// Why a grab gave nothing, where the user can mend the cause.
struct SnapshotFailure
{
    enum class Cause
    {
        Unknown,
        // The desktop's screenshot service saves into the Pictures folder, which is missing.
        NoPicturesFolder,
    };
    Cause cause = Cause::Unknown;
    QString folder; // the folder the cause names
};

// Where the picker's still image of the primary screen comes from: the display
// server itself where it holds the screen's pixels, the desktop's screenshot
// portal where a Wayland compositor holds them.
class SnapshotSource
{
public:
    virtual ~SnapshotSource() = default;

    // The whole primary screen in device pixels; nullopt when it cannot be taken.
    virtual std::optional<QImage> grabPrimaryScreen() = 0;

    // Each of screens in its own device pixels, in their order, taken at one
    // moment where the source allows; nullopt when any of them cannot be taken.
    // A source that knows only the primary screen gives it alone.
    virtual std::optional<std::vector<QImage>> grabScreens(const QList<QScreen*>& screens)
    {
        if (screens != QList<QScreen*>{QGuiApplication::primaryScreen()})
            return std::nullopt;
        std::optional<QImage> primary = grabPrimaryScreen();
        if (!primary)
            return std::nullopt;
        return std::vector<QImage>{std::move(*primary)};
    }

    // Each of screens frozen as it is now, in their order, kept where the source
    // holds it; nullopt when any of them cannot be taken. Unless the source keeps
    // its pictures elsewhere, these are the images of grabScreens in memory.
    virtual std::optional<std::vector<std::shared_ptr<const FrozenScreen>>>
    freezeScreens(const QList<QScreen*>& screens)
    {
        return inMemory(grabScreens(screens));
    }

    // Of the last grab that gave nothing.
    virtual SnapshotFailure lastFailure() const { return {}; }
};

inline SnapshotSource& snapshotSource()
{
    return Backend<SnapshotSource>::get();
}

} // namespace platform
