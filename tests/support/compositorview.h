#pragma once

// What the tests of the program under a Wayland compositor (tst_wayland,
// tst_kde, tst_gnome) look for in the compositor's pictures: the board after
// each start, and the picker's loupe.

#include "pictures.h"
#include "programtest.h"
#include "xcbtest.h"
#include "xserverstate.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <cstdlib>
#include <functional>

// The same colour, or nearly where the compositor scales an X window up and
// filters it.
inline bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <=
           24;
}

struct BoardShown
{
    // What the compositor shows now, in physical pixels.
    std::function<QImage()> shot;
    // Physical pixels to each of XWayland's.
    int scale = 1;
    // A flat pixel of the skin, in the board's own pixels, looked for where
    // XWayland has the window.
    QPoint onSkin;
    // The skin's pixel exactly, or only near it.
    bool exact = true;
    // For the main window to appear, and again for the compositor to show it.
    int timeoutMs = 10000;
};

// The main window of the process pid, once the compositor shows the board where
// XWayland has it (compositors place a window themselves after it is mapped);
// XCB_WINDOW_NONE when either wait runs out.
inline xcb_window_t waitForBoardShown(qint64 pid, const BoardShown& how)
{
    const auto isMain = [pid](const platform::TopLevelWindow& w) {
        return w.pid == pid && w.title == QLatin1String("Ozmel");
    };
    if (!QTest::qWaitFor([&] { return findWindow(isMain).has_value(); }, how.timeoutMs))
        return XCB_WINDOW_NONE;
    const auto window = xcb_window_t(findWindow(isMain)->id);
    const QImage skin = LoadPictureImage(QStringLiteral("back"));
    const QRgb expected = skin.pixel(how.onSkin);
    const bool shown = QTest::qWaitFor(
        [&] {
            if (!isViewable(window))
                return false;
            const QPoint at = (xserver::rootGeometry(window).topLeft() + how.onSkin) * how.scale;
            const QImage shot = how.shot();
            if (!shot.rect().contains(at))
                return false;
            return how.exact ? shot.pixel(at) == expected : near(shot.pixel(at), expected);
        },
        how.timeoutMs);
    return shown ? window : xcb_window_t(XCB_WINDOW_NONE);
}

// Whether the loupe's text strip, a dark grey that no test's background has
// anywhere near, lies within reach of the cursor: a row of it as wide as the
// smallest loupe's swatch.
inline bool loupeNear(const QImage& shot, QPoint cursor)
{
    constexpr QRgb kStrip = qRgb(0x26, 0x26, 0x26);
    const QRect reach = QRect(cursor - QPoint(400, 400), QSize(801, 801)).intersected(shot.rect());
    for (int y = reach.top(); y <= reach.bottom(); ++y) {
        int run = 0;
        for (int x = reach.left(); x <= reach.right(); ++x) {
            run = shot.pixel(x, y) == kStrip ? run + 1 : 0;
            if (run >= 16)
                return true;
        }
    }
    return false;
}
