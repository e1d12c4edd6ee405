#pragma once

#include "colorcode.h"

#include <QString>

// Contrast of two colours as WCAG 2.x defines it: relative luminance from
// linearised sRGB channels, ratio (L1 + 0.05) / (L2 + 0.05) with L1 the lighter.
double RelativeLuminance(Rgb color);
double ContrastRatio(Rgb a, Rgb b);

struct ContrastLevels
{
    bool normalAA = false;  // 4.5
    bool normalAAA = false; // 7
    bool largeAA = false;   // 3
    bool largeAAA = false;  // 4.5
};

// Levels are decided on the exact ratio, never on a rounded one.
ContrastLevels ContrastLevelsFor(double ratio);

// The ratio cut (never rounded) to two decimals, so 4.499 shows as "4.49".
QString ContrastRatioText(double ratio);

// The compact board text, e.g. "4.49:1 AA大", and the full tooltip text.
QString ContrastBoardText(double ratio);
QString ContrastToolTip(double ratio);
