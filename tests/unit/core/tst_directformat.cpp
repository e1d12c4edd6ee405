#include "directformat.h"

#include <QtTest>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <sys/types.h>
#include <type_traits>

namespace {

const std::uint32_t kValues[] = {0, 0x12ABEF, 0xFFFFFF, 0xEFAB12, 0xFFFFFFFF, 7};

// The largest a single honoured conversion can add: a precision at the bound
// plus the "0x" of the alternate form.
constexpr qsizetype kMaxConversion = kDirectFormatMaxField + 2;

// What the C library makes of a format, argument cast to the type that the
// conversion's length modifier names.
template <typename T> QByteArray cFormat(const char* format, T arg)
{
    const int len = std::snprintf(nullptr, 0, format, arg);
    QByteArray out(len + 1, Qt::Uninitialized);
    std::snprintf(out.data(), size_t(out.size()), format, arg);
    out.chop(1);
    return out;
}

} // namespace

// The format stays a literal here so that the compiler checks the argument type
// against it; the expected text is the C library's own.
#define C_ROW(fmt, T)                                                                              \
    for (std::uint32_t v : kValues) {                                                              \
        char buf[2 * kDirectFormatMaxField];                                                       \
        const int len = std::snprintf(buf, sizeof buf, fmt, static_cast<T>(v));                    \
        QTest::addRow("%s @%X", fmt, v) << QByteArray(fmt) << v << QByteArray(buf, len);           \
    }

// For formats the compiler reports as a likely mistake: flag combinations in
// which C defines one flag to be ignored, and hh or h given a full int, which
// the C library narrows itself.
#define C_ROW_UNCHECKED(fmt, T)                                                                    \
    for (std::uint32_t v : kValues)                                                                \
        QTest::addRow("%s @%X", fmt, v) << QByteArray(fmt) << v << cFormat(fmt, static_cast<T>(v));

using uptrdiff_t = std::make_unsigned_t<std::ptrdiff_t>;

class TestDirectFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesCLibrary_data();
    void matchesCLibrary();
    void documentedChoices_data();
    void documentedChoices();
    void fieldBound_data();
    void fieldBound();
    void hostileShortFormatsStayBounded();
    void randomFormatsMatchCLibrary();
};

void TestDirectFormat::matchesCLibrary_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<std::uint32_t>("value");
    QTest::addColumn<QByteArray>("expected");

    // The value is an unsigned int in the caller; the plain signed conversions
    // see it as C does, as int.
    C_ROW("%d", int);
    C_ROW("%i", int);
    C_ROW("%u", unsigned);
    C_ROW("%o", unsigned);
    C_ROW("%x", unsigned);
    C_ROW("%X", unsigned);
    C_ROW("%c", int);

    C_ROW("%-d", int);
    C_ROW("%+d", int);
    C_ROW("% d", int);
    C_ROW("%+i", int);
    C_ROW("% i", int);
    C_ROW_UNCHECKED("%+ d", int);
    C_ROW("%-+d", int);
    C_ROW("%- i", int);
    C_ROW("%#o", unsigned);
    C_ROW("%#x", unsigned);
    C_ROW("%#X", unsigned);
    C_ROW("%-#x", unsigned);
    C_ROW("%0#x", unsigned);
    C_ROW("%#08x", unsigned);
    C_ROW("%#08o", unsigned);
    C_ROW_UNCHECKED("%-010d", int);
    C_ROW("%+08d", int);
    C_ROW("% 08d", int);
    C_ROW_UNCHECKED("%-08X", unsigned);
    C_ROW("%0u", unsigned);

    C_ROW("%1d", int);
    C_ROW("%6X", unsigned);
    C_ROW("%06X", unsigned);
    C_ROW("%08X", unsigned);
    C_ROW("%06x", unsigned);
    C_ROW("%10u", unsigned);
    C_ROW("%12o", unsigned);
    C_ROW("%20d", int);
    C_ROW("%011i", int);
    C_ROW("%3c", int);
    C_ROW("%-3c", int);

    C_ROW("%.0d", int);
    C_ROW("%.d", int);
    C_ROW("%.0X", unsigned);
    C_ROW("%.X", unsigned);
    C_ROW("%.0o", unsigned);
    C_ROW("%#.0o", unsigned);
    C_ROW("%#.0x", unsigned);
    C_ROW("%+.0d", int);
    C_ROW("% .0i", int);
    C_ROW("%.1u", unsigned);
    C_ROW("%.6X", unsigned);
    C_ROW("%.8x", unsigned);
    C_ROW("%.10d", int);
    C_ROW("%+.3d", int);
    C_ROW("%8.3d", int);
    C_ROW("%-8.3x", unsigned);
    C_ROW_UNCHECKED("%08.3d", int);
    C_ROW("%#.3o", unsigned);
    C_ROW("%#12.8X", unsigned);

    // hh and h are left to the C library to narrow: it gets the full value.
    C_ROW_UNCHECKED("%hhd", int);
    C_ROW_UNCHECKED("%hhi", int);
    C_ROW_UNCHECKED("%hhu", unsigned);
    C_ROW_UNCHECKED("%hho", unsigned);
    C_ROW_UNCHECKED("%hhx", unsigned);
    C_ROW_UNCHECKED("%hhX", unsigned);
    C_ROW_UNCHECKED("%hd", int);
    C_ROW_UNCHECKED("%hi", int);
    C_ROW_UNCHECKED("%hu", unsigned);
    C_ROW_UNCHECKED("%ho", unsigned);
    C_ROW_UNCHECKED("%hx", unsigned);
    C_ROW_UNCHECKED("%hX", unsigned);
    C_ROW_UNCHECKED("%+hhd", int);
    C_ROW_UNCHECKED("%06hX", unsigned);
    C_ROW_UNCHECKED("%#10hho", unsigned);
    C_ROW_UNCHECKED("%+.4hd", int);
    C_ROW("%ld", long);
    C_ROW("%li", long);
    C_ROW("%lu", unsigned long);
    C_ROW("%lo", unsigned long);
    C_ROW("%lx", unsigned long);
    C_ROW("%lX", unsigned long);
    C_ROW("%lld", long long);
    C_ROW("%lli", long long);
    C_ROW("%llu", unsigned long long);
    C_ROW("%llo", unsigned long long);
    C_ROW("%llx", unsigned long long);
    C_ROW("%llX", unsigned long long);
    C_ROW("%-8lld", long long);
    C_ROW("%+lld", long long);
    C_ROW("%jd", std::intmax_t);
    C_ROW("%ju", std::uintmax_t);
    C_ROW("%#jx", std::uintmax_t);
    C_ROW("%zd", ssize_t);
    C_ROW("%zu", size_t);
    C_ROW("%08zX", size_t);
    C_ROW("%td", std::ptrdiff_t);
    C_ROW("%ti", std::ptrdiff_t);
    C_ROW("%tu", uptrdiff_t);
    C_ROW("%to", uptrdiff_t);
    C_ROW("%tx", uptrdiff_t);

    C_ROW("a%db", int);
    C_ROW("<font color=\"#%06X\">", unsigned);
    C_ROW("rgb(%u)", unsigned);
    C_ROW("[%c]", int);
    C_ROW("%%%d%%", int);
    C_ROW("%%d %x", unsigned);
    C_ROW("%X %%X", unsigned);
    C_ROW("100%% %#o %%", unsigned);
    C_ROW("%%%%%06X%%%%", unsigned);
}

void TestDirectFormat::matchesCLibrary()
{
    QFETCH(QByteArray, format);
    QFETCH(std::uint32_t, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(DirectFormat(format, value), expected);
}

void TestDirectFormat::documentedChoices_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<std::uint32_t>("value");
    QTest::addColumn<QByteArray>("expected");

    const std::uint32_t v = 0x12ABEF;

    QTest::newRow("empty format") << QByteArray() << v << QByteArray();
    QTest::newRow("no conversion") << QByteArray("plain text") << v << QByteArray("plain text");
    QTest::newRow("only a percent pair") << QByteArray("%%") << v << QByteArray("%");
    QTest::newRow("two percent pairs") << QByteArray("%%%%") << v << QByteArray("%%");
    QTest::newRow("default format")
        << QByteArray("<font color=\"#%06X\">\x95\xB6\x8E\x9A</font>") << v
        << QByteArray("<font color=\"#12ABEF\">\x95\xB6\x8E\x9A</font>");
    // 0x95 0x5C has a backslash as its trail byte, 0x83 0x58 an 'X'.
    QTest::newRow("double-byte text copied byte for byte")
        << QByteArray("\x95\\%X\x83\x58") << v << QByteArray("\x95\\12ABEF\x83\x58");
    QTest::newRow("percent before a double-byte character")
        << QByteArray("%\x83\x58 %X") << v << QByteArray("%\x83\x58 12ABEF");
    QTest::newRow("NUL byte in the text")
        << QByteArray("a\0%X", 4) << v << QByteArray("a\0", 2) + "12ABEF";
    QTest::newRow("char of zero is a NUL byte")
        << QByteArray("[%c]") << 0x100u << QByteArray("[\0]", 3);

    QTest::newRow("second conversion stays literal")
        << QByteArray("%X-%X") << v << QByteArray("12ABEF-%X");
    QTest::newRow("second conversion of another kind")
        << QByteArray("%d %s") << v << QByteArray("1223663 %s");

    // These would take the value's place in C, so the %X after them gets nothing.
    for (const char* f : {"%s", "%p", "%n", "%f", "%e", "%g", "%a", "%ls", "%*d", "%.*d", "%-*.*x",
                          "%1$X", "%*1$d", "%LX", "%lc", "%hhc"}) {
        const QByteArray format = QByteArray(f) + " %X";
        QTest::addRow("%s uses up the value", f) << format << v << format;
    }
    QTest::newRow("positional alone") << QByteArray("%1$X") << v << QByteArray("%1$X");

    QTest::newRow("unknown letter uses up nothing")
        << QByteArray("%y %X") << v << QByteArray("%y 12ABEF");
    QTest::newRow("unknown letter after a width")
        << QByteArray("%5k%X") << v << QByteArray("%5k12ABEF");
    QTest::newRow("lone percent") << QByteArray("%") << v << QByteArray("%");
    QTest::newRow("lone percent at the end") << QByteArray("%X%") << v << QByteArray("12ABEF%");
    QTest::newRow("width at the end") << QByteArray("%5") << v << QByteArray("%5");
    QTest::newRow("flags and precision at the end")
        << QByteArray("%-08.3") << v << QByteArray("%-08.3");
    QTest::newRow("modifier at the end") << QByteArray("%ll") << v << QByteArray("%ll");
    QTest::newRow("conversion cut by a percent")
        << QByteArray("%5%X") << v << QByteArray("%512ABEF");
    QTest::newRow("conversion cut by a percent pair")
        << QByteArray("%5%%") << v << QByteArray("%5%");

    QTest::newRow("repeated flags") << QByteArray("%--++10d") << v << QByteArray("+1223663  ");
    // C gives these flags no meaning for the conversion; C libraries ignore them.
    QTest::newRow("alternate form on decimal") << QByteArray("%#d") << v << QByteArray("1223663");
    QTest::newRow("sign on unsigned") << QByteArray("%+u") << v << QByteArray("1223663");
    QTest::newRow("space on hexadecimal") << QByteArray("% X") << v << QByteArray("12ABEF");
    QTest::newRow("zero fill on char") << QByteArray("%05c") << v << QByteArray("    \xEF");
    QTest::newRow("precision on char") << QByteArray("%.3c") << v << QByteArray("\xEF");
    QTest::newRow("alternate form on char") << QByteArray("%#c") << v << QByteArray("\xEF");
}

void TestDirectFormat::documentedChoices()
{
    QFETCH(QByteArray, format);
    QFETCH(std::uint32_t, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(DirectFormat(format, value), expected);
}

void TestDirectFormat::fieldBound_data()
{
    static_assert(kDirectFormatMaxField == 4096, "the literals below name the bound");

    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("expected");

    const unsigned v = 0x12ABEF;
    QTest::newRow("width at the bound") << QByteArray("%4096X") << cFormat("%4096X", v);
    QTest::newRow("left-aligned width at the bound")
        << QByteArray("%-4096d") << cFormat("%-4096d", int(v));
    QTest::newRow("precision at the bound") << QByteArray("%.4096X") << cFormat("%.4096X", v);
    QTest::newRow("precision at the bound, alternate form")
        << QByteArray("%#.4096x") << cFormat("%#.4096x", v);
    QTest::newRow("signed precision at the bound")
        << QByteArray("%+.4096d") << cFormat("%+.4096d", int(v));
    QTest::newRow("width above the bound") << QByteArray("%4097X") << QByteArray("%4097X");
    QTest::newRow("precision above the bound") << QByteArray("%.4097X") << QByteArray("%.4097X");
    QTest::newRow("huge width") << QByteArray("%99999999999X") << QByteArray("%99999999999X");
    QTest::newRow("huge width uses up the value")
        << QByteArray("%99999999999X %X") << QByteArray("%99999999999X %X");
    QTest::newRow("huge precision")
        << QByteArray("%.99999999999999999999999d") << QByteArray("%.99999999999999999999999d");
    QTest::newRow("width overflowing int")
        << QByteArray("%4294967302X") << QByteArray("%4294967302X");
}

void TestDirectFormat::fieldBound()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, expected);
    const QByteArray result = DirectFormat(format, 0x12ABEF);
    QCOMPARE(result.size(), expected.size());
    QCOMPARE(result, expected);
}

namespace {

// Properties that hold for any text: no '%' means no change, and at most one
// bounded field is ever added.
void checkBounded(const QByteArray& format, std::uint32_t value)
{
    const QByteArray result = DirectFormat(format, value);
    if (!format.contains('%'))
        QCOMPARE(result, format);
    QVERIFY2(result.size() <= format.size() + kMaxConversion, format.toHex().constData());
}

} // namespace

void TestDirectFormat::hostileShortFormatsStayBounded()
{
    // '%' and the bytes that mean something inside a conversion, with NUL,
    // CP932 lead bytes and bytes that C leaves undefined.
    static const char kAlphabet[] = "%0159-+ #.*$hljztLqdiuoxXcCsSnpfaegmyI\0\x81\x95\xFF\\";
    const qsizetype count = qsizetype(sizeof kAlphabet) - 1;
    QByteArray format;
    for (qsizetype a = 0; a < count; ++a) {
        for (qsizetype b = -1; b < count; ++b) {
            for (qsizetype c = -1; c < count; ++c) {
                if (b < 0 && c >= 0)
                    continue;
                format.clear();
                format.append(kAlphabet[a]);
                if (b >= 0)
                    format.append(kAlphabet[b]);
                if (c >= 0)
                    format.append(kAlphabet[c]);
                for (std::uint32_t v : {0u, 0x12ABEFu, 0xFFFFFFFFu}) {
                    checkBounded(format, v);
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
    }
}

namespace {

// A well-formed conversion whose behaviour C defines, built from parts, and
// what the C library makes of it.
struct Generated
{
    QByteArray conversion;
    QByteArray expected;
};

Generated generateConversion(std::mt19937& rng, std::uint32_t value)
{
    auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };

    static const char kLetters[] = "diuoxXc";
    const char letter = kLetters[pick(7)];
    const bool isChar = letter == 'c';
    const bool isSigned = letter == 'd' || letter == 'i';

    std::string allowed = isChar ? "-" : isSigned ? "-+ 0" : letter == 'u' ? "-0" : "-#0";
    std::string conversion = "%";
    for (int n = pick(4); n > 0; --n)
        conversion += allowed[size_t(pick(int(allowed.size())))];
    const auto field = [&]() { return pick(8) == 0 ? kDirectFormatMaxField - pick(3) : pick(30); };
    if (pick(2))
        conversion += std::to_string(std::max(1, field()));
    if (!isChar && pick(2)) {
        conversion += '.';
        if (pick(5))
            conversion += std::to_string(field());
    }
    static const char* const kModifiers[] = {"", "hh", "h", "l", "ll", "j", "z", "t"};
    const std::string modifier = isChar ? "" : kModifiers[pick(8)];
    conversion += modifier;
    conversion += letter;

    const char* f = conversion.c_str();
    QByteArray out;
    if (isChar)
        out = cFormat(f, int(value));
    else if (modifier == "" || modifier == "hh" || modifier == "h")
        out = isSigned ? cFormat(f, int(value)) : cFormat(f, unsigned(value));
    else if (modifier == "l")
        out = isSigned ? cFormat(f, long(value)) : cFormat(f, (unsigned long)value);
    else if (modifier == "ll")
        out = isSigned ? cFormat(f, (long long)value) : cFormat(f, (unsigned long long)value);
    else if (modifier == "j")
        out = isSigned ? cFormat(f, std::intmax_t(value)) : cFormat(f, std::uintmax_t(value));
    else if (modifier == "z")
        out = isSigned ? cFormat(f, ssize_t(value)) : cFormat(f, size_t(value));
    else
        out = isSigned ? cFormat(f, std::ptrdiff_t(value)) : cFormat(f, uptrdiff_t(value));
    return {QByteArray::fromStdString(conversion), out};
}

// Text around the conversion, with "%%" in the format for each '%' expected.
void generateText(std::mt19937& rng, QByteArray& format, QByteArray& expected)
{
    for (int n = int(rng() % 6); n > 0; --n) {
        if (rng() % 5 == 0) {
            format += "%%";
            expected += '%';
        } else {
            char c = char(rng() % 256);
            if (c == '%')
                c = 'X';
            format += c;
            expected += c;
        }
    }
}

} // namespace

void TestDirectFormat::randomFormatsMatchCLibrary()
{
    std::mt19937 rng(20240611);
    static const char kNoise[] = "%0159-+ #.*$hlLdiuxXcsn\0\x81\xFF";
    for (int round = 0; round < 20000; ++round) {
        const std::uint32_t value = rng();
        QByteArray format;
        QByteArray expected;
        generateText(rng, format, expected);
        const Generated g = generateConversion(rng, value);
        format += g.conversion;
        expected += g.expected;
        generateText(rng, format, expected);
        QCOMPARE(DirectFormat(format, value), expected);

        // The same text damaged anywhere must still be handled safely.
        for (int n = 1 + int(rng() % 4); n > 0; --n) {
            const qsizetype at = qsizetype(rng() % size_t(format.size() + 1));
            const char noise = kNoise[rng() % (sizeof kNoise - 1)];
            switch (rng() % 3) {
            case 0:
                format.insert(at, noise);
                break;
            case 1:
                if (at < format.size())
                    format[at] = noise;
                break;
            default:
                format.remove(at, 1);
                break;
            }
        }
        checkBounded(format, value);
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_GUILESS_MAIN(TestDirectFormat)
#include "tst_directformat.moc"
