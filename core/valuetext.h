#pragma once

#include <QByteArrayView>

enum class ValueEntry
{
    Off,
    Decimal,
    Hexadecimal,
};

// What a typed channel value gives: a number, or the character check's fault.
struct TypedValue
{
    enum class Check
    {
        Number,         // value holds it, not yet checked against a channel's range
        NotHexadecimal, // hexadecimal entry: a character is no hexadecimal digit
        NotDecimal,     // decimal entry: a character is no decimal digit; entry off: any character
    };
    Check check = Check::Number;
    int value = 0;

    bool operator==(const TypedValue&) const = default;
};

// Checks a typed channel value character by character and reads it. The text
// is CP932: a byte of 0x80 or above is never a digit.
TypedValue CheckValueText(QByteArrayView text, ValueEntry entry);

// The value of the first length characters of a text that passed the check.
int HexToInt(QByteArrayView text, int length);
