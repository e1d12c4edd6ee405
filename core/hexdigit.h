#pragma once

#include <QChar>

// The value of a hexadecimal digit in either case, or -1 for any other
// character, full-width digits included. A byte of CP932 text (char) of 0x80
// or above is never a digit.
constexpr int HexDigitValue(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

constexpr int HexDigitValue(char c)
{
    return HexDigitValue(char16_t(static_cast<unsigned char>(c)));
}

constexpr int HexDigitValue(QChar c)
{
    return HexDigitValue(c.unicode());
}
