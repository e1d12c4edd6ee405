#pragma once

#include <Qt>

class QWidget;

// Gives a fixed-size top-level window exactly the title-bar buttons named
// (Qt::WindowSystemMenuHint, WindowMinimizeButtonHint, WindowMaximizeButtonHint,
// WindowCloseButtonHint; none for a title alone), each time it is shown, for the
// window managers that read the hints. Some draw a minimise button on a modal
// window all the same: when one minimises it, it comes back at once, with its
// owner if that went too, so the window it blocks never sits there dead with
// nothing on screen to answer.
void KeepTitleBarButtons(QWidget* window, Qt::WindowFlags buttons, QWidget* owner = nullptr);
