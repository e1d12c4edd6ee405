#pragma once

#include "colorcode.h"
#include "settings.h"

#include <QStringView>

// What a pasted text gives.
struct PastedColor
{
    enum class Kind
    {
        Color,       // color holds it
        NoColor,     // the text is no colour code
        Transparent, // a fully transparent colour: there is no colour to take
    };
    Kind kind = Kind::NoColor;
    Rgb color;

    bool operator==(const PastedColor&) const = default;
};

// Longest text, blanks around it not counted, that is looked at as one of the
// common forms: the longest of them is far shorter, and a scan that stops at
// this length keeps any paste quick.
inline constexpr qsizetype kMaxColorTextLength = 256;

// Reads a colour from pasted text.
//
// Rules, in this order:
//  - The program's own copy under the current settings, exactly as it is
//    copied (nothing trimmed, as a user prefix may begin or end with a blank),
//    and then with the blanks around it removed, is read in the current byte
//    order and number base: the code text (prefix or user prefix, optional
//    double quotes, the digit count that the padding options give, digits in
//    either case), or, while the direct format is in use, the direct format's
//    output when that format is CP932 text holding exactly one honoured integer
//    conversion that shows the whole value (not %c, not narrowed by h or hh).
//  - Any other text, trimmed and without one pair of enclosing quotes, with
//    full-width characters read as their ASCII forms (NFKC), is read in RGB
//    order, letters in either case: "0x", "$" and "&H" with up to eight digits
//    as 0x00RRGGBB; three numbers separated by commas or blanks; and every
//    colour of CSS Color 4 as ParseCssColor reads it (csscolor.h): "#RGB",
//    "#RGBA", "#RRGGBB", "#RRGGBBAA", six bare hexadecimal digits, rgb(),
//    hsl(), hwb(), lab(), lch(), oklab(), oklch(), color(), the names, with a
//    property name before and ";" after; the alpha is dropped.
//  - A colour whose alpha is zero ("transparent", "#RGB0", "#RRGGBB00",
//    "rgba(r, g, b, 0)") is Transparent.
//  - Text longer than kMaxColorTextLength once trimmed is no colour, unless it is
//    the direct format's own output.
//
// The time taken grows at most linearly with the text: nothing backtracks.
PastedColor ReadPastedColor(QStringView text, const ColorSettings& settings);
