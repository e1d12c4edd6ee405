#pragma once

#include "frozenscreen.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>

// The magnifier beside the cursor on the picker's snapshot: the pixels around one
// pixel, enlarged without smoothing, on a grid, the centre pixel framed, and below
// them a text, that pixel's code as the board's label shows it. Everything here is
// in device pixels of the snapshot, the screen's own pixels, so that one cell is one
// screen pixel however Qt scales.
//
// It only shows a pixel; which pixel a click picks is not its business.
class Loupe
{
public:
    // Device pixels per snapshot pixel, in the order the wheel steps through them.
    static constexpr std::array<int, 7> kZooms{4, 6, 8, 12, 16, 24, 32};
    static constexpr int kDefaultZoom = 12;

    // snapshot is kept by reference and has to outlive the loupe; the loupe reads
    // only the pixels it shows. The loupe stays
    // inside bounds. scale is the screen's device pixels per logical pixel: the
    // frame, the text and the distance to the cursor grow with it.
    Loupe(const platform::FrozenScreen& snapshot, QRect bounds, qreal scale, QFont font);

    // Centres the loupe on pixel of the snapshot and places it near it. A pixel
    // outside the snapshot hides it. Returns false when nothing changed.
    bool follow(QPoint pixel, const QString& text);
    void hide();
    // One step of kZooms per step, up to the ends; returns false when nothing changed.
    bool zoomBy(int steps);

    bool isVisible() const { return m_visible; }
    QPoint pixel() const { return m_pixel; }
    QString text() const { return m_text; }
    int zoom() const { return kZooms[m_zoomIndex]; }
    // Where the loupe lies over the snapshot; empty while it is hidden.
    QRect rect() const;
    // Where the cell that shows the snapshot pixel pixel() + offset lies over the
    // snapshot, cut to the magnified area; empty when it is not shown.
    QRect cellRect(QPoint offset) const;
    // The loupe as drawn, one image pixel per device pixel (its pixel ratio is scale),
    // rect().size() pixels.
    const QImage& image() const { return m_image; }

private:
    QSize size() const;
    // Where the magnified area lies within the loupe.
    QRect areaRect() const;
    QPoint placeNear(QPoint pixel) const;
    // The snapshot's pixels the magnified area shows, and where they lie.
    QRect shownArea() const;
    void render();
    void drawMagnified(QImage& target, const QImage& source, const QRect& taken) const;

    const platform::FrozenScreen& m_snapshot;
    QRect m_bounds;
    qreal m_scale;
    QFont m_font;
    int m_border;
    int m_area;
    int m_strip;
    int m_gap;

    bool m_visible = false;
    QPoint m_pixel;
    QString m_text;
    QPoint m_topLeft;
    int m_zoomIndex;
    QImage m_image;
};
