// The user's direct format applied to a colour value: any bytes must give a
// bounded result without touching memory they should not, text without a
// conversion comes back as it was, the value shows in one place only, and
// where it shows it reads as the C library prints it.
//
// Input: the format, then the value as the last four bytes (little-endian);
// shorter inputs are all format, with a fixed value.
#include "directformat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void dump(const char* label, QByteArrayView bytes)
{
    std::fprintf(stderr, "  %s (%lld bytes): ", label, static_cast<long long>(bytes.size()));
    for (char c : bytes.first(qMin<qsizetype>(bytes.size(), 300))) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\')
            std::fputc(b, stderr);
        else
            std::fprintf(stderr, "\\x%02X", b);
    }
    std::fputs(bytes.size() > 300 ? "...\n" : "\n", stderr);
}

[[noreturn]] void fail(const char* what, QByteArrayView format, std::uint32_t value,
                       QByteArrayView result, QByteArrayView want = {})
{
    std::fprintf(stderr, "fuzz_directformat: %s\n  value 0x%08X\n", what, value);
    dump("format", format);
    dump("result", result);
    if (!want.isNull())
        dump("want", want);
    std::abort();
}

// The widest single conversion: a precision at the bound plus "0x".
constexpr qsizetype kWidestConversion = kDirectFormatMaxField + 2;

// Text as the formatter copies it when no value goes in: "%%" is one "%",
// every other byte stays.
QByteArray collapsedPairs(QByteArrayView text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%')
            ++i;
    }
    return out;
}

bool hasFlag(const std::string& conversion, char flag)
{
    for (size_t i = 1; i < conversion.size(); ++i) {
        if (conversion[i] == flag)
            return true;
        if (!std::strchr("-+ #0", conversion[i]))
            return false;
    }
    return false;
}

// The C library's output for one honoured conversion, with the argument
// type its length modifier names. Conversions carrying a flag that C leaves
// undefined for the conversion are not compared: the formatter drops those.
bool cFormat(const std::string& conversion, std::uint32_t value, QByteArray& out)
{
    const char letter = conversion.back();
    const bool isSigned = letter == 'd' || letter == 'i';
    if (letter == 'c' && (hasFlag(conversion, '0') || hasFlag(conversion, '#') ||
                          conversion.find('.') != conversion.npos))
        return false;
    if (isSigned && hasFlag(conversion, '#'))
        return false;
    if (!isSigned && (hasFlag(conversion, '+') || hasFlag(conversion, ' ')))
        return false;

    std::string modifier;
    for (size_t i = conversion.size() - 1; i-- > 0 && std::strchr("hljzt", conversion[i]);)
        modifier.insert(modifier.begin(), conversion[i]);

    char buf[kWidestConversion + 64];
    const char* f = conversion.c_str();
    int n;
    if (letter == 'c' || modifier.empty() || modifier == "h" || modifier == "hh")
        n = isSigned ? std::snprintf(buf, sizeof buf, f, static_cast<int>(value))
                     : std::snprintf(buf, sizeof buf, f, static_cast<unsigned>(value));
    else if (modifier == "l")
        n = isSigned ? std::snprintf(buf, sizeof buf, f, static_cast<long>(value))
                     : std::snprintf(buf, sizeof buf, f, static_cast<unsigned long>(value));
    else if (modifier == "ll")
        n = isSigned ? std::snprintf(buf, sizeof buf, f, static_cast<long long>(value))
                     : std::snprintf(buf, sizeof buf, f, static_cast<unsigned long long>(value));
    else if (modifier == "j")
        n = isSigned ? std::snprintf(buf, sizeof buf, f, static_cast<std::intmax_t>(value))
                     : std::snprintf(buf, sizeof buf, f, static_cast<std::uintmax_t>(value));
    else if (modifier == "z")
        n = std::snprintf(buf, sizeof buf, f, static_cast<std::size_t>(value));
    else if (modifier == "t")
        n = std::snprintf(buf, sizeof buf, f, static_cast<std::ptrdiff_t>(value));
    else
        return false;
    if (n < 0 || n >= int(sizeof buf))
        return false;
    out = QByteArray(buf, n);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::uint32_t value = 0x12ABEF;
    size_t formatSize = size;
    if (size >= 4) {
        formatSize = size - 4;
        const std::uint8_t* v = data + formatSize;
        value = v[0] | (v[1] << 8) | (v[2] << 16) | (std::uint32_t(v[3]) << 24);
    }
    const QByteArrayView format(reinterpret_cast<const char*>(data), qsizetype(formatSize));

    const QByteArray result = DirectFormat(format, value);
    // At most one conversion is honoured, and it replaces at least its "%" and letter.
    if (result.size() > format.size() + kWidestConversion)
        fail("result longer than the text and one conversion", format, value, result);
    if (!format.contains('%') && result != format)
        fail("text without a conversion changed", format, value, result, format);

    // Another value may change only one stretch of the result: the honoured
    // conversion's output. Everything around it is the format's own text.
    const QByteArray other = DirectFormat(format, ~value ^ 0x00800001u);
    qsizetype head = 0;
    while (head < result.size() && head < other.size() && result[head] == other[head])
        ++head;
    qsizetype tail = 0;
    while (tail < result.size() - head && tail < other.size() - head &&
           result[result.size() - 1 - tail] == other[other.size() - 1 - tail])
        ++tail;
    if (result.size() - head - tail > kWidestConversion ||
        other.size() - head - tail > kWidestConversion)
        fail("the value changed more than one conversion's output", format, value, result);

    // The analysis promises to find what the formatter does.
    const DirectFormatCheck check = AnalyzeDirectFormat(format);
    if ((check.conversions == 0) != (check.firstBegin < 0) ||
        (check.conversions == 0 && check.firstFault != DirectConversionFault::None))
        fail("the analysis contradicts itself", format, value, result);
    if (!check.firstHonoured()) {
        const QByteArray want = collapsedPairs(format);
        if (result != want)
            fail("a text the value does not enter changed", format, value, result, want);
        return 0;
    }
    if (check.firstBegin < 0 || check.firstEnd <= check.firstBegin ||
        check.firstEnd > format.size() || format[check.firstBegin] != '%')
        fail("the analysis points outside the text", format, value, result);
    const QByteArrayView conversion =
        format.sliced(check.firstBegin, check.firstEnd - check.firstBegin);
    if (conversion.contains('\0'))
        fail("an honoured conversion holds a NUL byte", format, value, result);

    const QByteArray before = collapsedPairs(format.first(check.firstBegin));
    const QByteArray after = collapsedPairs(format.sliced(check.firstEnd));
    if (!result.startsWith(before) || !result.endsWith(after) ||
        result.size() < before.size() + after.size())
        fail("text around the conversion changed", format, value, result);
    const QByteArray converted =
        result.sliced(before.size(), result.size() - before.size() - after.size());
    QByteArray want;
    if (cFormat(conversion.toByteArray().toStdString(), value, want) && converted != want)
        fail("the conversion differs from the C library", format, value, converted, want);
    return 0;
}
