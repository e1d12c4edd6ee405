#pragma once

#include <QImage>

// Whether two images hold the same pixels, whatever their formats and ratios:
// QImage's own comparison also weighs metadata.
inline bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}
