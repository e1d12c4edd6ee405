#pragma once

#include "outputlayout.h"

#include <QImage>
#include <QRect>
#include <optional>
#include <vector>

class QScreen;

namespace platform {

// The primary screen's part of the desktop picture, one pixel per device pixel.
// desktopArea is what the picture shows, screen the part wanted, both in the
// device pixels the program works in. The picture may hold more pixels than
// that (outputs scaled by the compositor): the scale is found from the sizes,
// and each device pixel takes the picture pixel at its top-left corner. nullopt
// when the picture's sizes do not fit the area, or the area does not hold the
// screen.
std::optional<QImage> screenPart(const QImage& desktop, const QRect& desktopArea,
                                 const QRect& screen);

// Whether screenPart's pixels of screen were resampled from the output's own:
// the picture gives the output as many pixels as it has physical ones exactly
// when it was composed at that output's scale. A screen that is no output of
// outputs (nothing known of them) counts as its own pixels.
bool resampledPart(QSize desktopPixels, const QRect& desktopArea, const QRect& screen,
                   const std::vector<OutputLayout>& outputs);

// The primary screen's rectangle within the virtual desktop, and the desktop
// itself, in device pixels, as Qt sees them now.
QRect primaryScreenDevicePixels();
// A screen's rectangle within the virtual desktop in device pixels.
QRect devicePixelsOf(const QScreen* screen);
QRect virtualDesktopDevicePixels();

} // namespace platform
