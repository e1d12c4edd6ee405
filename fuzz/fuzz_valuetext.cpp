// Typed channel values: the character check in each entry mode and the
// hexadecimal value, on any bytes and any length.
//
// Input: one byte for the length given to HexToInt (signed, so negative
// lengths are tried), then the text.
#include "valuetext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, int got, long long want)
{
    std::fprintf(stderr, "fuzz_valuetext: %s: got %d, want %lld\n", what, got, want);
    std::abort();
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hexValue(char c)
{
    if (c <= '9')
        return unsigned(c - '0');
    return unsigned((c | 0x20) - 'a' + 10);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int length = static_cast<std::int8_t>(data[0]);
    const QByteArrayView text(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    bool allHex = true;
    bool allDecimal = true;
    for (char c : text) {
        allHex = allHex && isHex(c);
        allDecimal = allDecimal && c >= '0' && c <= '9';
    }

    using Check = TypedValue::Check;
    const TypedValue hex = CheckValueText(text, ValueEntry::Hexadecimal);
    const Check hexWanted = allHex ? Check::Number : Check::NotHexadecimal;
    if (hex.check != hexWanted)
        fail("hexadecimal check", int(hex.check), int(hexWanted));
    if (allHex && hex.value != HexToInt(text, int(text.size())))
        fail("hexadecimal entry's value", hex.value, HexToInt(text, int(text.size())));
    const TypedValue decimal = CheckValueText(text, ValueEntry::Decimal);
    const Check decimalWanted = allDecimal ? Check::Number : Check::NotDecimal;
    if (decimal.check != decimalWanted)
        fail("decimal check", int(decimal.check), int(decimalWanted));
    const TypedValue off = CheckValueText(text, ValueEntry::Off);
    const Check offWanted = text.isEmpty() ? Check::Number : Check::NotDecimal;
    if (off.check != offWanted)
        fail("check with entry off", int(off.check), int(offWanted));

    // Any text and length: no undefined behaviour (the sanitizers watch). For
    // a text that passed the check, the value of its first length digits, in
    // 32 bits, so more than eight digits keep the last eight.
    const int value = HexToInt(text, length);
    const int used = length < 0 ? 0 : std::min<int>(length, int(text.size()));
    if (used == 0 && value != 0)
        fail("value of no digits", value, 0);
    if (allHex) {
        std::uint32_t want = 0;
        for (int i = 0; i < used; ++i)
            want = want * 16 + hexValue(text[i]);
        if (value != static_cast<int>(want))
            fail("hexadecimal value", value, static_cast<int>(want));
        if (used <= 2 && (value < 0 || value > 255))
            fail("two digits out of a channel's range", value, 255);
    }
    return 0;
}
