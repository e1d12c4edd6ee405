#pragma once

#include "colorcode.h"

// Colour spaces the paste reader and the contrast adjustment work in. sRGB
// channels are 0..1 and may lie outside while a colour is being converted.
struct RgbF
{
    double r = 0;
    double g = 0;
    double b = 0;
};

struct Oklab
{
    double L = 0; // 0 black .. 1 white
    double a = 0;
    double b = 0;
};

struct Oklch
{
    double L = 0;
    double C = 0;
    double h = 0; // degrees
};

// CIE Lab relative to the D50 white, as CSS writes lab() and lch().
struct Lab
{
    double L = 0; // 0..100
    double a = 0;
    double b = 0;
};

RgbF ToRgbF(Rgb c);
// Rounds each channel to the nearest of 256 steps; channels outside 0..1 are
// clipped first.
Rgb RoundedRgb(const RgbF& c);

// The sRGB transfer curve applied to linear-light channels.
RgbF FromLinearSrgb(const RgbF& linear);

// The conversions into OKLab work in extended precision and range, so that
// channels as large as a double holds still give a finite OKLab colour.
Oklab ToOklab(const RgbF& srgb);
Oklab OklabFromLinearSrgb(const RgbF& linear);
Oklab OklabFromLabD50(const Lab& lab);
RgbF FromOklab(const Oklab& lab);
Oklch ToOklch(const Oklab& lab);
Oklab FromOklch(const Oklch& lch);
RgbF FromLabD50(const Lab& lab);

// Degrees from CSS lightness-chroma-hue polar form to rectangular and back.
Lab LabFromLch(double L, double C, double hueDegrees);

bool InSrgbGamut(const RgbF& c);

// Brings a colour into sRGB the CSS Color 4 way: lightness and hue stay, the
// chroma is reduced (bisection in OKLCH) until clipping what is left moves the
// colour by less than a just-noticeable difference (deltaE OK 0.02), and that
// clipped colour is the result. Lightness at or beyond white or black gives
// white or black. Any finite chroma gives the colour the bisection from that
// chroma gives.
RgbF MapIntoSrgb(const Oklch& color);
