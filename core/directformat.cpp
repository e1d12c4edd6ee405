#include "directformat.h"

#include <cstdio>
#include <cstring>

namespace {

enum class Length
{
    None,
    hh,
    h,
    l,
    ll,
    j,
    z,
    t,
    L
};

enum Flag : unsigned
{
    kMinus = 1,
    kPlus = 2,
    kSpace = 4,
    kHash = 8,
    kZero = 16,
};

// One conversion as written, from the byte after '%'. Parsing never fails:
// whatever the text holds, it yields how far the conversion reaches and
// whether it is one that may be handed to snprintf.
struct ParsedConversion
{
    qsizetype end = 0; // where scanning resumes
    char letter = 0;   // 0: no argument-taking letter ends it; the text is malformed
    bool positional = false;
    bool star = false; // a width or precision taken from an argument
    bool tooLarge = false;
    unsigned flags = 0;
    int width = -1;
    int precision = -1;
    Length length = Length::None;
};

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Saturates just above the bound, so any digit string fits an int.
int readNumber(const char* p, qsizetype& i, qsizetype n, bool& tooLarge)
{
    int value = 0;
    for (; i < n && isDigit(p[i]); ++i) {
        if (value <= kDirectFormatMaxField)
            value = value * 10 + (p[i] - '0');
    }
    if (value > kDirectFormatMaxField)
        tooLarge = true;
    return value;
}

// Skips an "n$" argument index if one stands at i.
bool skipArgumentIndex(const char* p, qsizetype& i, qsizetype n)
{
    qsizetype j = i;
    while (j < n && isDigit(p[j]))
        ++j;
    if (j == i || j == n || p[j] != '$')
        return false;
    i = j + 1;
    return true;
}

// A '*' field, with its optional argument index.
bool skipStar(const char* p, qsizetype& i, qsizetype n)
{
    if (i == n || p[i] != '*')
        return false;
    ++i;
    skipArgumentIndex(p, i, n);
    return true;
}

// Letters of conversions that take an argument; among them only the integer
// ones are honoured, but all of them use up the one value.
bool consumesArgument(char c)
{
    return c != 0 && std::strchr("diouxXcspnfFeEgGaACSbB", c) != nullptr;
}

ParsedConversion parseConversion(const char* p, qsizetype i, qsizetype n)
{
    ParsedConversion s;
    s.positional = skipArgumentIndex(p, i, n);

    for (; i < n; ++i) {
        const char c = p[i];
        if (c == '-')
            s.flags |= kMinus;
        else if (c == '+')
            s.flags |= kPlus;
        else if (c == ' ')
            s.flags |= kSpace;
        else if (c == '#')
            s.flags |= kHash;
        else if (c == '0')
            s.flags |= kZero;
        else
            break;
    }

    if (skipStar(p, i, n))
        s.star = true;
    else if (i < n && isDigit(p[i]))
        s.width = readNumber(p, i, n, s.tooLarge);

    if (i < n && p[i] == '.') {
        ++i;
        if (skipStar(p, i, n))
            s.star = true;
        else
            s.precision = readNumber(p, i, n, s.tooLarge);
    }

    if (i < n) {
        switch (p[i]) {
        case 'h':
            ++i;
            s.length = Length::h;
            if (i < n && p[i] == 'h') {
                ++i;
                s.length = Length::hh;
            }
            break;
        case 'l':
            ++i;
            s.length = Length::l;
            if (i < n && p[i] == 'l') {
                ++i;
                s.length = Length::ll;
            }
            break;
        case 'j':
            ++i;
            s.length = Length::j;
            break;
        case 'z':
            ++i;
            s.length = Length::z;
            break;
        case 't':
            ++i;
            s.length = Length::t;
            break;
        case 'L':
            ++i;
            s.length = Length::L;
            break;
        default:
            break;
        }
    }

    if (i < n && consumesArgument(p[i])) {
        s.letter = p[i];
        s.end = i + 1;
    } else {
        // The byte that ended the unfinished conversion is text again, so a '%' there
        // can still open the real conversion.
        s.end = i;
    }
    return s;
}

DirectConversionFault faultOf(const ParsedConversion& s)
{
    switch (s.letter) {
    case 'c':
        // With a length modifier c is a wide character or undefined.
        if (s.length != Length::None)
            return DirectConversionFault::LengthModifier;
        break;
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        if (s.length == Length::L)
            return DirectConversionFault::LengthModifier;
        break;
    default:
        return DirectConversionFault::NotInteger;
    }
    if (s.positional)
        return DirectConversionFault::Positional;
    if (s.star)
        return DirectConversionFault::Star;
    if (s.tooLarge)
        return DirectConversionFault::FieldTooWide;
    return DirectConversionFault::None;
}

// Walks the text as the formatter reads it. Bytes that go out as written reach
// text(pointer, length); each conversion that would consume an argument
// reaches conversion(parsed, begin, first), begin being its '%' and first telling
// whether it is the one that uses up the value.
template <typename Text, typename Conversion>
void scanFormat(QByteArrayView format, Text&& text, Conversion&& conversion)
{
    const char* p = format.data();
    const qsizetype n = format.size();
    bool valueUsed = false;
    qsizetype i = 0;
    while (i < n) {
        const void* hit = std::memchr(p + i, '%', size_t(n - i));
        const qsizetype percent = hit ? static_cast<const char*>(hit) - p : n;
        if (percent > i)
            text(p + i, percent - i);
        if (percent == n)
            break;

        if (percent + 1 < n && p[percent + 1] == '%') {
            text(p + percent + 1, 1);
            i = percent + 2;
            continue;
        }

        const ParsedConversion s = parseConversion(p, percent + 1, n);
        if (s.letter != 0) {
            conversion(s, percent, !valueUsed);
            valueUsed = true;
        } else {
            text(p + percent, s.end - percent);
        }
        i = s.end;
    }
}

char* putNumber(char* out, int value)
{
    char digits[12];
    int k = 0;
    do {
        digits[k++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (k > 0)
        *out++ = digits[--k];
    return out;
}

// The widest result: a precision at the bound plus "0x", or a width at the bound.
constexpr int kMaxConversionLength = kDirectFormatMaxField + 2;

// Formats the one honoured conversion. Flags that C gives no meaning for the
// conversion are dropped, as C libraries ignore them, so that only conversions
// with defined behaviour reach snprintf.
void appendConversion(QByteArray& result, const ParsedConversion& s, std::uint32_t value)
{
    const bool isChar = s.letter == 'c';
    const bool isSigned = s.letter == 'd' || s.letter == 'i';

    unsigned flags = s.flags & kMinus;
    if (!isChar)
        flags |= s.flags & kZero;
    if (isSigned)
        flags |= s.flags & (kPlus | kSpace);
    if (s.letter == 'o' || s.letter == 'x' || s.letter == 'X')
        flags |= s.flags & kHash;

    char cFormat[32];
    char* q = cFormat;
    *q++ = '%';
    if (flags & kMinus)
        *q++ = '-';
    if (flags & kPlus)
        *q++ = '+';
    if (flags & kSpace)
        *q++ = ' ';
    if (flags & kHash)
        *q++ = '#';
    if (flags & kZero)
        *q++ = '0';
    if (s.width >= 0)
        q = putNumber(q, s.width);
    if (s.precision >= 0 && !isChar) {
        *q++ = '.';
        q = putNumber(q, s.precision);
    }

    char out[kMaxConversionLength + 1];
    int length;
    if (isChar) {
        *q++ = 'c';
        *q = '\0';
        length = std::snprintf(out, sizeof out, cFormat, int(value & 0xFF));
    } else {
        // Every integer goes through ll after its narrowing, so one argument
        // type serves all modifiers. The modifiers wider than int print the
        // 32-bit value as it is; the caller passed an unsigned int.
        *q++ = 'l';
        *q++ = 'l';
        *q++ = s.letter;
        *q = '\0';
        if (isSigned) {
            long long v;
            switch (s.length) {
            case Length::None:
                v = static_cast<std::int32_t>(value);
                break;
            case Length::hh:
                v = static_cast<signed char>(value);
                break;
            case Length::h:
                v = static_cast<short>(value);
                break;
            default:
                v = value;
                break;
            }
            length = std::snprintf(out, sizeof out, cFormat, v);
        } else {
            unsigned long long v;
            switch (s.length) {
            case Length::hh:
                v = static_cast<unsigned char>(value);
                break;
            case Length::h:
                v = static_cast<unsigned short>(value);
                break;
            default:
                v = value;
                break;
            }
            length = std::snprintf(out, sizeof out, cFormat, v);
        }
    }
    // The bound on width and precision keeps every result within out.
    Q_ASSERT(length >= 0 && length <= kMaxConversionLength);
    if (length > 0)
        result.append(out, qMin(length, kMaxConversionLength));
}

} // namespace

QByteArray DirectFormat(QByteArrayView format, std::uint32_t value)
{
    QByteArray result;
    if (format.isEmpty())
        return result;
    // Room for a usual field, so that a slider drag costs one allocation a step.
    result.reserve(format.size() + 16);
    const char* p = format.data();
    scanFormat(
        format, [&result](const char* t, qsizetype length) { result.append(t, length); },
        [&](const ParsedConversion& s, qsizetype begin, bool first) {
            if (first && faultOf(s) == DirectConversionFault::None)
                appendConversion(result, s, value);
            else
                result.append(p + begin, s.end - begin);
        });
    return result;
}

DirectFormatCheck AnalyzeDirectFormat(QByteArrayView format)
{
    DirectFormatCheck check;
    scanFormat(
        format, [](const char*, qsizetype) {},
        [&check](const ParsedConversion& s, qsizetype begin, bool first) {
            ++check.conversions;
            if (first) {
                check.firstBegin = begin;
                check.firstEnd = s.end;
                check.firstFault = faultOf(s);
            }
        });
    return check;
}
