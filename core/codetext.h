#pragma once

#include "colorcode.h"
#include "settings.h"

#include <QString>
#include <optional>

// The texts derived from the edited colour and the options.
struct CodeTexts
{
    QString CodeText;    // prefix and digits, or the decimal number; quoted with Quote
    QString DisplayText; // what lbl_Data shows: never quoted; "&&H" for the "&H" prefix
    std::optional<QString> DirectText; // only while UseDirect is on
    QString CopyText;                  // what a copy puts on the clipboard
};

// The prefix for the Prefix choice: none, "#", "0x", "&H", "$" or the user's own.
QString PrefixTextFor(PrefixChoice prefix, const QByteArray& userPrefix);

// "16進" or "数値", then "ＲＧＢ" or "ＢＧＲ" (nothing for another byte order).
QString StatusTextFor(bool mode, ByteOrder rgb);

// The code value: the colour in RGB order, or in BGR order for ByteOrder::Bgr.
// A byte order of no meaning (a hand-edited file) codes in RGB order.
std::uint32_t CodeValueFor(ByteOrder rgb, Rgb rgbValue);
// The colour whose code value under the byte order rgb is value.
Rgb ColorOfCodeValue(ByteOrder rgb, std::uint32_t value);

// The fewest hexadecimal digits the code is written with: zero filling to six
// or eight with Padding, none without.
int MinimumDigits(const ColorSettings& s);

// The code text of rgbValue (0x00RRGGBB) under the options of s; prefixText is
// PrefixTextFor(s.Prefix, s.UserPrefix), kept by the caller between changes.
CodeTexts FormatCodeText(const ColorSettings& s, const QString& prefixText, Rgb rgbValue);

// A label's caption as it is drawn: a single "&" marks the next character and is
// not drawn, "&&" is drawn as one "&".
QString CaptionAsDrawn(const QString& caption);
