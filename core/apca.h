#pragma once

#include "colorcode.h"

#include <QString>

// APCA lightness contrast Lc of text on a background (APCA-W3, constants
// 0.0.98G-4g): positive for dark text on a light background, negative for light
// text on a dark one, 0 when the difference is too small to read. About 106 for
// black on white, -108 for white on black.
double ApcaContrast(Rgb text, Rgb background);

// The tooltip's line for it, "APCA Lc 63.0": cut (never rounded) to one
// decimal, so a figure just under a guideline's step never reads as the step.
QString ApcaText(double lc);
