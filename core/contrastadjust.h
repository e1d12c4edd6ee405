#pragma once

#include "colorcode.h"

// The WCAG 2 levels the contrast adjustment aims at.
inline constexpr double kLevelAA = 4.5;
inline constexpr double kLevelAAA = 7.0;
inline constexpr double kLevelLargeAA = 3.0;

struct ContrastAdjustment
{
    enum class Kind
    {
        AlreadyPasses, // color is the edited colour itself
        Adjusted,      // color is the nearest colour that passes
        Impossible,    // no lightness of this hue and chroma reaches the level
    };
    Kind kind = Kind::AlreadyPasses;
    Rgb color;
    // The OKLCH lightness WithOklchLightness gives color at (edited's own for
    // AlreadyPasses and Impossible).
    double lightness = 0;

    bool operator==(const ContrastAdjustment&) const = default;
};

// The colour of OKLCH lightness L with the chroma and hue of base, brought into
// sRGB by CSS Color 4 gamut mapping (the chroma shrinks where the gamut ends;
// lightness and hue stay) and rounded to 8 bits per channel.
Rgb WithOklchLightness(Rgb base, double L);

// Of the 8-bit colours WithOklchLightness gives edited along the lightness
// line, darker or lighter, the one nearest to edited's own OKLCH lightness
// whose WCAG 2 ratio against other reaches level: the exact ratio of the
// 8-bit colour, so a ratio that would only round up to the level does not
// pass.
ContrastAdjustment NearestPassingColor(Rgb edited, Rgb other, double level);
