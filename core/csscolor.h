#pragma once

#include "colorcode.h"
#include "colorspace.h"

#include <QStringView>

// A colour written the way style sheets write it.
struct CssColor
{
    enum class Kind
    {
        Color,       // rgb holds it, inside sRGB
        NoColor,     // the text is no colour
        Transparent, // its alpha is zero: there is no colour to take
    };
    Kind kind = Kind::NoColor;
    RgbF rgb;
    // rgb rounded to 8 bits per channel, a value half-way between two steps
    // going up: from the exact value of the text where the channels are
    // fractions of its numbers (hex, names, rgb(), hsl() and hwb() but for
    // hues in radians, color(srgb) inside sRGB), else from rgb.
    Rgb rounded;

    // Only for Kind::Color.
    Rgb code() const { return rounded; }
};

// Longest text looked at: the longest colour with a property name around it is
// far shorter, and the reader stops at once on anything longer.
inline constexpr qsizetype kMaxCssColorText = 256;

// Reads one colour of CSS Color 4, letters in either case, full-width forms read
// as their ASCII ones (NFKC), blanks around it, one ";" and "!important" after
// it and a property name with ":" before it ("color: #12ABEF;", "--brand: red",
// "color: red !important;") allowed:
//  - "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA", and six hexadecimal digits alone;
//  - rgb() and rgba() with numbers or percentages, hsl() and hsla() with an
//    angle or a number of degrees, each with blanks and "/ alpha" or in the
//    legacy comma form (rgb() with three numbers or three percentages, hsl()
//    with two percentages, no "none"); hwb(), lab(), lch(), oklab(), oklch()
//    and color(srgb …) or color(srgb-linear …) with blanks; "none" for a
//    missing component in the blank form; angles in deg, grad, rad or turn;
//  - the named colours.
// Components beyond their range are clamped as CSS clamps them (Lab and OKLab
// lightness to white); lab(), lch(), oklab(), oklch() and color() colours
// outside sRGB are brought in by MapIntoSrgb, however large their components. The alpha is dropped,
// but an alpha of zero and "transparent" are Transparent. The scan reads each character at most
// once: nothing backtracks.
CssColor ParseCssColor(QStringView text);
