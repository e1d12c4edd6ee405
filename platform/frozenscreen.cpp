#include "frozenscreen.h"

#include <QPainter>

namespace platform {

namespace {

// Where the part taken of area lies within target, which stands for the whole area.
QRectF partOf(const QRectF& target, const QRect& area, const QRect& taken)
{
    const qreal sx = target.width() / area.width();
    const qreal sy = target.height() / area.height();
    return {target.left() + (taken.left() - area.left()) * sx,
            target.top() + (taken.top() - area.top()) * sy, taken.width() * sx,
            taken.height() * sy};
}

} // namespace

QRgb FrozenScreen::pixel(QPoint at) const
{
    const QImage one = pixels(QRect(at, QSize(1, 1)));
    return one.isNull() ? qRgb(0, 0, 0) : one.pixel(0, 0) | 0xFF000000u;
}

void FrozenScreen::paint(QPainter& painter, const QRectF& target, const QRect& area) const
{
    const QRect taken = area.intersected(rect());
    const QImage image = pixels(taken);
    if (!image.isNull())
        painter.drawImage(partOf(target, area, taken), image, QRectF(image.rect()));
}

bool FrozenScreen::showAsBackground(QWindow&) const
{
    return false;
}

ImageScreen::ImageScreen(QImage image, bool resampled)
    : m_image(std::move(image)), m_resampled(resampled)
{
    // Read as device pixels wherever it is drawn, whatever ratio the source gave it.
    m_image.setDevicePixelRatio(1.0);
}

QImage ImageScreen::pixels(const QRect& area) const
{
    const QRect taken = area.intersected(m_image.rect());
    if (taken.isEmpty())
        return {};
    QImage part = m_image.copy(taken).convertToFormat(QImage::Format_RGB32);
    // A source's top bytes may be what its display server left there.
    for (int y = 0; y < part.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    return part;
}

void ImageScreen::paint(QPainter& painter, const QRectF& target, const QRect& area) const
{
    const QRect taken = area.intersected(m_image.rect());
    if (!taken.isEmpty())
        painter.drawImage(partOf(target, area, taken), m_image, QRectF(taken));
}

} // namespace platform
