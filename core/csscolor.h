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

    // The colour rounded to 8 bits per channel; only for Kind::Color.
    Rgb code() const { return RoundedRgb(rgb); }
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
//    angle or a number of degrees, each with commas or with blanks and "/ alpha";
//    hwb(), lab(), lch(), oklab(), oklch() and color(srgb …) or
//    color(srgb-linear …) with blanks; "none" for a missing component in the
//    blank form; angles in deg, grad, rad or turn;
//  - the named colours.
// Components beyond their range are clamped as CSS clamps them; lab(), lch(),
// oklab(), oklch() and color() colours outside sRGB are brought in by
// MapIntoSrgb. The alpha is dropped, but an alpha of zero and "transparent" are
// Transparent. The scan reads each character at most once: nothing backtracks.
CssColor ParseCssColor(QStringView text);
