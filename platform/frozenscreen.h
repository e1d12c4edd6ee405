#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;
class QWindow;

namespace platform {

// A still picture of one screen, taken before anything of the picker is on it, and
// kept wherever its source holds it: in the program's memory, or in the display
// server, which can then show it without the program handing its pixels back.
// Everything here is in the screen's device pixels from its top-left corner.
class FrozenScreen
{
public:
    virtual ~FrozenScreen() = default;

    // A source may hold fewer pixels than the screen has.
    virtual QSize size() const = 0;
    QRect rect() const { return {QPoint(), size()}; }

    // The pixels of area that lie on the picture, opaque Format_RGB32, one image
    // pixel per device pixel, area.topLeft() at the image's origin; null when none
    // of area is on it or they cannot be read.
    virtual QImage pixels(const QRect& area) const = 0;
    // The colour of one pixel of the picture, opaque; black off it.
    QRgb pixel(QPoint at) const;

    // Draws area, cut to the picture, into target: one picture pixel on one device
    // pixel when target is area in the painter's logical coordinates.
    virtual void paint(QPainter& painter, const QRectF& target, const QRect& area) const;

    // Whether the pixels were resampled from the screen's own (an output scaled
    // with smoothing into a picture of the whole desktop at another output's
    // scale), so that none of them is a colour the screen shows.
    virtual bool resampled() const { return false; }

    // Whether the display server may show the picture as a window's background:
    // asking showAsBackground() costs the window a surface of its own.
    virtual bool canShowAsBackground() const { return false; }
    // Has the display server show the picture as window's background, beneath
    // whatever the program draws on it, from the window's top-left corner. False
    // where it cannot: the program then paints the picture itself.
    virtual bool showAsBackground(QWindow& window) const;
};

// The picture in the program's memory, as a snapshot source handed it.
class ImageScreen : public FrozenScreen
{
public:
    explicit ImageScreen(QImage image, bool resampled = false);

    QSize size() const override { return m_image.size(); }
    QImage pixels(const QRect& area) const override;
    void paint(QPainter& painter, const QRectF& target, const QRect& area) const override;
    bool resampled() const override { return m_resampled; }

protected:
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
    bool m_resampled;
};

} // namespace platform
