#pragma once

#include <QRect>
#include <functional>

class QWidget;

// The rectangle a top-level window covers on the screen, the frame the window
// manager put round it included, as the display has it now. Where no window
// manager reports a frame, the client area is the whole window.
QRect OuterGeometry(const QWidget* window);

// The whole of the screen (monitor) that the window's outer rectangle stands on,
// by its middle; the window's own screen, or the primary one, where that middle is
// on none.
QRect ScreenAreaOf(const QWidget* window);

// The screen of the window the user is working in (the active one, or else a
// visible top-level window other than except), for a window that has no owner of
// its own; the screen under the cursor where there is none.
QRect ScreenAreaOfApplication(const QWidget* except);

// Centres a top-level window's outer rectangle on area(): left = area's left +
// (area's width - outer width) / 2, top likewise with the heights. Done at once,
// and again each time the window is shown: just before it is mapped, by the frame
// the window manager says it will put round it, and once more when it is on the
// screen, should the frame it got differ.
void CentreWhenShown(QWidget* window, std::function<QRect()> area);
