#include "screenpart.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

QRect toDevicePixels(const QRect& logical, qreal ratio)
{
    return {qRound(logical.x() * ratio), qRound(logical.y() * ratio),
            qRound(logical.width() * ratio), qRound(logical.height() * ratio)};
}

// Picture pixels per device pixel along one side; 0 when the picture cannot
// give each device pixel a pixel of its own.
double scaleOf(int picturePixels, int devicePixels)
{
    double scale = double(picturePixels) / devicePixels;
    // Compositors scale in steps of 1/120 and round the logical size to whole
    // pixels (1280 at 1.5 is 853): the step that explains the picture's size
    // within that rounding is the scale, and the sizes' quotient is a little off.
    const double stepped = std::round(scale * 120) / 120;
    if (std::abs(stepped * devicePixels - picturePixels) < 1.0)
        scale = stepped;
    return scale >= 1.0 ? scale : 0.0;
}

} // namespace

std::optional<QImage> screenPart(const QImage& desktop, const QRect& desktopArea,
                                 const QRect& screen)
{
    if (desktop.isNull() || desktopArea.isEmpty() || screen.isEmpty() ||
        !desktopArea.contains(screen))
        return std::nullopt;
    const double scaleX = scaleOf(desktop.width(), desktopArea.width());
    const double scaleY = scaleOf(desktop.height(), desktopArea.height());
    // Outputs keep their shape when scaled: sides that disagree by more than the
    // compositor's rounding mean the picture is of something else.
    if (scaleX == 0.0 || scaleY == 0.0 ||
        qAbs(desktop.height() - desktopArea.height() * scaleX) > scaleX)
        return std::nullopt;

    const QImage source = desktop.convertToFormat(QImage::Format_RGB32);
    const QPoint offset = screen.topLeft() - desktopArea.topLeft();
    if (source.size() == desktopArea.size()) {
        // One output: the picture is the screen, shared rather than copied.
        if (screen == desktopArea)
            return source;
        return source.copy(QRect(offset, screen.size()));
    }

    // The top-left picture pixel of each device pixel. A small bias keeps an exact
    // product such as 3 × 1.5 from landing one pixel short through rounding.
    std::vector<int> columns(size_t(screen.width()));
    for (int x = 0; x < screen.width(); ++x)
        columns[size_t(x)] = qMin(qFloor((offset.x() + x) * scaleX + 1e-6), source.width() - 1);
    QImage part(screen.size(), QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y) {
        const int row = qMin(qFloor((offset.y() + y) * scaleY + 1e-6), source.height() - 1);
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        auto* to = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            to[x] = from[columns[size_t(x)]];
    }
    return part;
}

bool resampledPart(QSize desktopPixels, const QRect& desktopArea, const QRect& screen,
                   const std::vector<OutputLayout>& outputs)
{
    if (desktopArea.isEmpty())
        return false;
    const double scale = scaleOf(desktopPixels.width(), desktopArea.width());
    for (const OutputLayout& output : outputs) {
        if (!output.logical.contains(screen))
            continue;
        // The compositor rounds a scaled side to whole pixels.
        const double across = scale * output.logical.width();
        const double down = scale * output.logical.height();
        return std::abs(across - output.physical.width()) >= std::max(1.0, scale) ||
               std::abs(down - output.physical.height()) >= std::max(1.0, scale);
    }
    return false;
}

QRect primaryScreenDevicePixels()
{
    return devicePixelsOf(QGuiApplication::primaryScreen());
}

QRect devicePixelsOf(const QScreen* screen)
{
    return screen ? toDevicePixels(screen->geometry(), screen->devicePixelRatio()) : QRect();
}

QRect virtualDesktopDevicePixels()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? toDevicePixels(screen->virtualGeometry(), screen->devicePixelRatio()) : QRect();
}

} // namespace platform
