#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// The "direct" format: the user's printf-style text applied to the one colour
// value. The text is never handed to the C library as a format; it is parsed
// here and only checked single conversions reach snprintf.
//
// Rules:
//  - "%%" gives "%"; every byte outside a conversion is copied unchanged
//    (the text is CP932, whose trail bytes never equal '%').
//  - The first conversion that would consume an argument gets the value when it
//    is an integer conversion (d i u o x X c, with flags "-+ #0", width,
//    precision and the length modifiers hh h l ll j z t; c takes no modifier,
//    as %lc is a wide character). hh and h narrow the value as C does; the
//    wider modifiers print the 32-bit value unchanged. Flags without meaning
//    for the conversion are ignored, as C libraries do.
//  - When that first conversion is not honoured, the value is used up all the
//    same: in C every later conversion would read an argument never passed.
//  - Everything the formatter cannot honour exactly stays in the result as
//    written: a second argument-consuming conversion, "*" widths, s p n and the
//    floating-point conversions, positional arguments, and a width or
//    precision above kDirectFormatMaxField.
//  - A conversion that ends before its letter (an unknown letter,
//    a lone "%" at the end) stays as written up to the byte that ended it and
//    uses up nothing; that byte is text again, so "%5%X" formats the %X.
inline constexpr int kDirectFormatMaxField = 4096;

QByteArray DirectFormat(QByteArrayView format, std::uint32_t value);

// Why DirectFormat leaves a conversion as written instead of giving it the value.
// When several reasons hold, the first one listed here is given.
enum class DirectConversionFault
{
    None,           // honoured
    NotInteger,     // s p n, the floating-point conversions and the other letters
    LengthModifier, // any length modifier on c (a wide character), L on an integer
    Positional,     // an "n$" argument index
    Star,           // a width or precision taken from an argument
    FieldTooWide,   // a width or precision above kDirectFormatMaxField
};

// What DirectFormat makes of a text, found by the same parser without
// formatting anything, so that the two cannot disagree.
struct DirectFormatCheck
{
    // Conversions that would consume an argument; "%%" and conversions that
    // end before their letter take none.
    int conversions = 0;
    // The first of them, the only one that may get the value: its '%' and the
    // byte after its letter. Both -1 when there is none.
    qsizetype firstBegin = -1;
    qsizetype firstEnd = -1;
    DirectConversionFault firstFault = DirectConversionFault::None;

    // The value appears in the result exactly when this holds.
    bool firstHonoured() const
    {
        return conversions > 0 && firstFault == DirectConversionFault::None;
    }
    bool operator==(const DirectFormatCheck&) const = default;
};

DirectFormatCheck AnalyzeDirectFormat(QByteArrayView format);
