#pragma once

#include "frozenscreen.h"
#include "loader.h"

#include <QColor>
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
        // The user told the desktop to refuse screenshots, in answer to its question.
        Refused,
        // The desktop's question about screenshots got no answer while it waited.
        Unanswered,
        // The desktop still shows a question of its own; until it is answered the
        // desktop answers no other request, so none was sent.
        StillAsking,
        // The user ended the desktop's own colour picker without a pick.
        Cancelled,
    };
    Cause cause = Cause::Unknown;
    QString folder; // the folder the cause names
};

// What the desktop will do with the next grab, as far as can be told before
// asking it.
enum class GrabConsent
{
    Given,       // answers at once
    Asks,        // asks the user first, and answers when the user has
    StillAsking, // shows a question already: a grab now fails at once
    Refused,     // refuses every grab; only its own colour picker is left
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

    // Of the last grab, or pickOnDesktop(), that gave nothing.
    virtual SnapshotFailure lastFailure() const { return {}; }

    virtual GrabConsent consent() { return GrabConsent::Given; }

    // The colour the user picks with the desktop's own picker, where the desktop
    // refuses grabs but offers one; nothing where it offers none or the user
    // ended it without a pick (Cancelled).
    virtual std::optional<QColor> pickOnDesktop() { return std::nullopt; }
};

inline SnapshotSource& snapshotSource()
{
    return Backend<SnapshotSource>::get();
}

} // namespace platform
