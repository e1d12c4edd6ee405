#pragma once

#include "frozenscreen.h"

#include <QBackingStore>
#include <QImage>
#include <QRect>
#include <QWindow>

class Loupe;

// The loupe where the display server shows the snapshot as the window's background
// and the program draws nothing of it: a child window of the picker's over the
// loupe's place, which the mouse passes through. Moved, it leaves the server to
// draw again what it uncovers.
class LoupeWindow : public QWindow
{
public:
    // snapshot has to outlive the window; ratio is its screen's device pixels per
    // logical pixel.
    LoupeWindow(const platform::FrozenScreen& snapshot, qreal ratio, QWindow* parent);

    // Shows the loupe as it is now, or hides the window with it.
    void follow(const Loupe& loupe);

protected:
    void exposeEvent(QExposeEvent* event) override;

private:
    void render();

    const platform::FrozenScreen& m_snapshot;
    qreal m_ratio;
    QBackingStore m_store;
    QImage m_image;
    // Where the loupe lies, and the window over it, in device pixels of the snapshot.
    QRect m_place;
    QRect m_cover;
};
