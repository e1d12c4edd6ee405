#pragma once

#include "snapshotsource.h"

#include <QDBusConnection>
#include <QImage>
#include <QRect>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// KWin's own screenshot service (org.kde.KWin.ScreenShot2): the pixels of an
// area of the desktop as KWin composes it, without the pointer, handed through
// a pipe rather than a file. KWin answers only a program that an installed
// desktop file names, with the service among its restricted interfaces
// (X-KDE-DBUS-Restricted-Interfaces); others get an error at once.
class KWinScreenShot
{
public:
    static constexpr std::chrono::milliseconds kAnswerBound{5000};

    explicit KWinScreenShot(QDBusConnection bus, std::chrono::milliseconds bound = kAnswerBound);

    // Whether KWin offers the service on this bus.
    bool offered() const;

    // The area, given in KWin's logical coordinates, at the outputs' physical
    // resolution.
    std::optional<QImage> captureArea(const QRect& area);

    // Of the last captureArea(): from the call to KWin's answer with every byte of
    // the picture read (KWin's time, which the program does not control).
    std::chrono::nanoseconds lastAnswerTime() const { return m_answerTime; }

private:
    QDBusConnection m_bus;
    std::chrono::milliseconds m_bound;
    std::chrono::nanoseconds m_answerTime{0};
};

// The primary screen from KWin's own service, and from the fallback (the
// screenshot portal) where KWin refuses or fails.
class KWinSnapshot : public SnapshotSource
{
public:
    // How a picture from KWin is kept for the picker; in the program's memory
    // when not given.
    using Keep = std::function<std::shared_ptr<const FrozenScreen>(QImage)>;

    KWinSnapshot(QDBusConnection bus, std::shared_ptr<SnapshotSource> fallback, Keep keep = {});

    std::optional<QImage> grabPrimaryScreen() override;
    std::optional<std::vector<QImage>> grabScreens(const QList<QScreen*>& screens) override;
    std::optional<FrozenScreens> freezeScreens(const QList<QScreen*>& screens) override;
    SnapshotFailure lastFailure() const override;

    // Of the last grab: KWin's time over every screen, the program's own left out.
    std::chrono::nanoseconds lastAnswerTime() const { return m_answerTime; }

private:
    // KWin's own pictures alone; nullopt when any of them fails.
    std::optional<std::vector<QImage>> ownScreens(const QList<QScreen*>& screens);

    KWinScreenShot m_kwin;
    std::chrono::nanoseconds m_answerTime{0};
    std::shared_ptr<SnapshotSource> m_fallback;
    Keep m_keep;
    bool m_fellBack = false;
};

} // namespace platform
