#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

// A desktop background whose every physical pixel up to 4095x4095 differs from
// the others, none of them black, so that a pick shows which pixel it read.
inline QRgb desktopPatternColour(QPoint p)
{
    return qRgb(p.x() & 0xFF, p.y() & 0xFF, 0x40 + ((p.x() >> 8) << 4 | (p.y() >> 8)));
}

inline QImage desktopPattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = desktopPatternColour({x, y});
    }
    return image;
}
