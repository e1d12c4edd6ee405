#include "valuetext.h"

namespace {

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigitValue(char c)
{
    if (isDecimalDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

int CheckValueText(QByteArrayView text, ValueEntry entry)
{
    int count = 0;
    for (char c : text) {
        switch (entry) {
        case ValueEntry::Hexadecimal:
            if (hexDigitValue(c) < 0)
                return -2;
            ++count;
            break;
        case ValueEntry::Decimal:
            if (!isDecimalDigit(c))
                return -1;
            break;
        case ValueEntry::Off:
            return -1;
        }
    }
    return count;
}

int HexToInt(QByteArrayView text, int length)
{
    // Unsigned, so that a text longer than the edits allow wraps instead of overflowing.
    unsigned value = 0;
    for (int i = 0; i < length && i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        value = value * 16 + unsigned(digit < 0 ? 0 : digit);
    }
    return static_cast<int>(value);
}
