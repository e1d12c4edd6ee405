#pragma once

#include <QByteArrayView>

enum class ValueEntry
{
    Off,
    Decimal,
    Hexadecimal,
};

// Character check of a typed channel value: -2 for a character that is no
// hexadecimal digit in hexadecimal entry, -1 for one that is no decimal digit
// in decimal entry (and for any character while entry is off); otherwise the
// number of characters in hexadecimal entry and 0 in decimal entry. The text is
// CP932: a byte of 0x80 or above is never a digit.
int CheckValueText(QByteArrayView text, ValueEntry entry);

// The value of the first length characters of a text that passed the check.
int HexToInt(QByteArrayView text, int length);
