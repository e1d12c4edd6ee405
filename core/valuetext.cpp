#include "valuetext.h"

#include "hexdigit.h"

namespace {

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

TypedValue CheckValueText(QByteArrayView text, ValueEntry entry)
{
    using Check = TypedValue::Check;
    for (char c : text) {
        switch (entry) {
        case ValueEntry::Hexadecimal:
            if (HexDigitValue(c) < 0)
                return {Check::NotHexadecimal, 0};
            break;
        case ValueEntry::Decimal:
            if (!isDecimalDigit(c))
                return {Check::NotDecimal, 0};
            break;
        case ValueEntry::Off:
            return {Check::NotDecimal, 0};
        }
    }
    // Beyond 32 bits a decimal text reads as 0, and a hexadecimal one keeps its
    // last eight digits; the edits' lengths keep both far from that.
    if (entry == ValueEntry::Hexadecimal && !text.isEmpty())
        return {Check::Number, HexToInt(text, int(text.size()))};
    return {Check::Number, text.toInt()};
}

int HexToInt(QByteArrayView text, int length)
{
    // Unsigned, so that a text longer than the edits allow wraps instead of overflowing.
    unsigned value = 0;
    for (int i = 0; i < length && i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        value = value * 16 + unsigned(digit < 0 ? 0 : digit);
    }
    return static_cast<int>(value);
}
