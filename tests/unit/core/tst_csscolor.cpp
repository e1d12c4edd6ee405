#include "colordebug.h"
#include "colorspace.h"
#include "csscolor.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <numbers>
#include <optional>

using Kind = CssColor::Kind;

class TestCssColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reference_data();
    void reference();
    void webPlatformTests_data();
    void webPlatformTests();
    void forms_data();
    void forms();
    void notColors_data();
    void notColors();
    void outsideSrgb_data();
    void outsideSrgb();
    void hugeComponents_data();
    void hugeComponents();
    void hugeChroma_data();
    void hugeChroma();
};

// The rows of csscolor-reference.tsv: values from colormath and from the CSS
// Color 4 samples, never from this reader, and for channels exactly half-way
// between two steps the 8-bit colour that exact fractions round up to.
void TestCssColor::reference_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("g");
    QTest::addColumn<double>("b");
    QTest::addColumn<QString>("code");
    QFile file(QStringLiteral(OZMEL_TEST_DATA "/csscolor-reference.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList columns = line.split(u'\t');
        QVERIFY(columns.size() == 5 || columns.size() == 6);
        const QStringList rgb = columns[4].split(u' ');
        QTest::newRow(qPrintable(columns[0]))
            << columns[1] << rgb[0].toDouble() << rgb[1].toDouble() << rgb[2].toDouble()
            << columns.value(5);
    }
}

void TestCssColor::reference()
{
    QFETCH(QString, text);
    QFETCH(double, r);
    QFETCH(double, g);
    QFETCH(double, b);
    QFETCH(QString, code);
    const CssColor c = ParseCssColor(text);
    QCOMPARE(c.kind, Kind::Color);
    if (!code.isEmpty())
        QCOMPARE(c.code(), Rgb(code.toUInt(nullptr, 16)));
    // The table holds four decimals; an 8-bit step is 0.0039.
    constexpr double tolerance = 0.001;
    QVERIFY2(std::abs(c.rgb.r - r) < tolerance, qPrintable(QString::number(c.rgb.r)));
    QVERIFY2(std::abs(c.rgb.g - g) < tolerance, qPrintable(QString::number(c.rgb.g)));
    QVERIFY2(std::abs(c.rgb.b - b) < tolerance, qPrintable(QString::number(c.rgb.b)));
}

namespace {

// What a row of csscolor-wpt.tsv expects.
struct Expected
{
    Kind kind = Kind::Color;
    std::optional<Rgb> code; // none: any colour
};

// A decimal of the table times 255, rounded half-way up, in integers.
int byteOfDecimal(const QString& text)
{
    const qsizetype dot = text.indexOf(u'.');
    const QString digits = dot < 0 ? text : text.left(dot) + text.mid(dot + 1);
    qint64 scale = 1;
    for (qsizetype k = dot < 0 ? 0 : text.size() - dot - 1; k > 0; --k)
        scale *= 10;
    return int((2 * 255 * digits.toLongLong() + scale) / (2 * scale));
}

Expected expectedOf(const QString& serialised)
{
    if (serialised == u"invalid")
        return {Kind::NoColor, {}};
    static const QRegularExpression rgb(
        QStringLiteral(R"(^rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)$)"));
    static const QRegularExpression srgb(
        QStringLiteral(R"(^color\(srgb ([-\d.]+) ([-\d.]+) ([-\d.]+)(?: / ([\d.]+))?\)$)"));
    static const QRegularExpression alphaZero(QStringLiteral(R"(/ (?:0|none)\)$)"));
    if (const auto m = rgb.match(serialised); m.hasMatch()) {
        if (m.captured(4) == u"0")
            return {Kind::Transparent, {}};
        return {Kind::Color, Rgb::FromChannels(m.captured(1).toInt(), m.captured(2).toInt(),
                                               m.captured(3).toInt())};
    }
    if (const auto m = srgb.match(serialised); m.hasMatch()) {
        if (m.captured(4) == u"0")
            return {Kind::Transparent, {}};
        std::array<int, 3> channels{};
        for (int n = 1; n <= 3; ++n) {
            const double v = m.captured(n).toDouble();
            if (v < 0 || v > 1)
                return {Kind::Color, {}};
            channels[size_t(n - 1)] = byteOfDecimal(m.captured(n));
        }
        return {Kind::Color, Rgb::FromChannels(channels[0], channels[1], channels[2])};
    }
    return {alphaZero.match(serialised).hasMatch() ? Kind::Transparent : Kind::Color, {}};
}

} // namespace

// The css-color parsing cases of the web-platform-tests for the forms read,
// valid and invalid, with their published expectations (csscolor-wpt.tsv).
void TestCssColor::webPlatformTests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QFile file(QStringLiteral(OZMEL_TEST_DATA "/csscolor-wpt.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.startsWith(u'#'))
            continue;
        const QStringList columns = line.split(u'\t');
        QCOMPARE(columns.size(), 2);
        QString text = columns[0];
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        QTest::newRow(qPrintable(QStringLiteral("%1 -> %2").arg(columns[0], columns[1])))
            << text << columns[1];
    }
}

void TestCssColor::webPlatformTests()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const Expected want = expectedOf(expected);
    const CssColor c = ParseCssColor(text);
    QCOMPARE(c.kind, want.kind);
    if (want.kind == Kind::Color) {
        QVERIFY(InSrgbGamut(c.rgb));
        if (want.code)
            QCOMPARE(c.code(), *want.code);
    }
}

void TestCssColor::forms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("color");

    QTest::newRow("#RGB") << "#1AF" << 0x11AAFFu;
    QTest::newRow("#RGBA alpha dropped") << "#ABCD" << 0xAABBCCu;
    QTest::newRow("#RRGGBB") << "#12ABEF" << 0x12ABEFu;
    QTest::newRow("#RRGGBBAA alpha dropped") << "#12ABEF80" << 0x12ABEFu;
    QTest::newRow("lower case hex") << "#12abef" << 0x12ABEFu;
    QTest::newRow("bare six digits") << "12ABEF" << 0x12ABEFu;
    QTest::newRow("trailing semicolon") << "#12ABEF;" << 0x12ABEFu;
    QTest::newRow("color property") << "color: #12ABEF;" << 0x12ABEFu;
    QTest::newRow("any property, no blank") << "background-color:#12ABEF" << 0x12ABEFu;
    QTest::newRow("important") << "color: #12ABEF !IMPORTANT;" << 0x12ABEFu;
    QTest::newRow("important without blank") << "background:rgb(18 171 239)!important" << 0x12ABEFu;
    QTest::newRow("custom property") << "  --brand-blue : rgb(18 171 239) ; " << 0x12ABEFu;
    QTest::newRow("full-width digits") << "１２ＡＢＥＦ" << 0x12ABEFu;
    QTest::newRow("full-width hash") << "＃12ABEF" << 0x12ABEFu;
    QTest::newRow("full-width declaration") << "ｃｏｌｏｒ：　＃１２ＡＢＥＦ；" << 0x12ABEFu;
    QTest::newRow("full-width function") << "ｒｇｂ（１８，１７１，２３９）" << 0x12ABEFu;
    // CSS rounds a channel half-way up.
    QTest::newRow("rgb fraction half up") << "rgb(18.5, 171, 239)" << 0x13ABEFu;
    QTest::newRow("rgb upper case") << "RGB(18, 171, 239)" << 0x12ABEFu;
    QTest::newRow("rgba blanks") << "rgba(18 171 239 / 0.5)" << 0x12ABEFu;
    QTest::newRow("rgb exponent") << "rgb(1.8e1 1.71E2 239)" << 0x12ABEFu;
    QTest::newRow("rgb plus sign and leading dot") << "rgb(+18 171 239 / .5)" << 0x12ABEFu;
    QTest::newRow("rgb 50% rounds up") << "rgb(50% 0% 100%)" << 0x8000FFu;
    QTest::newRow("rgb blanks inside") << "rgb(  18 ,171,  239  )" << 0x12ABEFu;
    QTest::newRow("hsl commas") << "hsl(200, 88%, 50%)" << 0x0FA5F0u;
    QTest::newRow("hsl deg") << "hsl(200deg 88% 50%)" << 0x0FA5F0u;
    QTest::newRow("named") << "darkslateblue" << 0x483D8Bu;
    QTest::newRow("named mixed case") << "DarkSlateBlue" << 0x483D8Bu;
    QTest::newRow("named newest") << "rebeccapurple" << 0x663399u;
    QTest::newRow("named with property") << "color: red;" << 0xFF0000u;
    QTest::newRow("color srgb-linear") << "color(srgb-linear 1 0 0)" << 0xFF0000u;
    QTest::newRow("color srgb-linear mid") << "color(srgb-linear 0.5 0.5 0.5)" << 0xBCBCBCu;
    QTest::newRow("lab white past 100") << "lab(150 0 0)" << 0xFFFFFFu;
    QTest::newRow("lab white") << "lab(100% 0 0)" << 0xFFFFFFu;
    QTest::newRow("oklab white") << "oklab(1 0 0)" << 0xFFFFFFu;
    QTest::newRow("oklch black, hue none") << "oklch(0 0 none)" << 0x000000u;
    QTest::newRow("lch negative chroma is zero") << "lch(50% -10 30)" << 0x777777u;
    // Lab lightness is clamped to 100, which is not yet white: white is for an
    // OKLCH lightness of 1 (these lie at 0.987 to 0.999).
    QTest::newRow("lab 100 with a green cast") << "lab(100 -20 0)" << 0xE1FFFEu;
    QTest::newRow("lab just under 100") << "lab(99.999 -20 0)" << 0xE1FFFEu;
    QTest::newRow("lab 100 with a yellow cast") << "lab(100 0 10)" << 0xFFFFEBu;
    QTest::newRow("lch 100 cyan") << "lch(100 50 200)" << 0xD2FFFFu;
    QTest::newRow("lab past 100 clamped, not white") << "lab(150 0 10)" << 0xFFFFEBu;
    // Exact half-way channels go up, where doubles fall a hair short.
    QTest::newRow("hwb half-way green") << "hwb(120 30% 50%)" << 0x4D804Du;
    QTest::newRow("hsl half-way red and green") << "hsl(0 80% 50%)" << 0xE61A1Au;
    QTest::newRow("hsl legacy half-way") << "hsl(0, 80%, 50%)" << 0xE61A1Au;
    QTest::newRow("rgb 10% is 25.5") << "rgb(10% 10% 10%)" << 0x1A1A1Au;
    QTest::newRow("hsl grad half-way") << "hsl(0grad 80% 50%)" << 0xE61A1Au;
    QTest::newRow("hsl turn half-way") << "hsl(1turn 80% 50%)" << 0xE61A1Au;
    QTest::newRow("color srgb half-way") << "color(srgb 0.5 0.1 0.3)" << 0x801A4Du;
    QTest::newRow("just below half-way stays down") << "rgb(127.4999999999999999 0 0)" << 0x7F0000u;
    QTest::newRow("exponent half-way") << "rgb(1.275e2 0 0)" << 0x800000u;
    // Huge components decide by the colour they are, not a bound: these lie
    // past white in OKLCH lightness.
    QTest::newRow("lch chroma 1500 past white") << "lch(50 1500 30)" << 0xFFFFFFu;
    QTest::newRow("lch chroma 1e4 past white") << "lch(50 1e4 30)" << 0xFFFFFFu;
}

void TestCssColor::forms()
{
    QFETCH(QString, text);
    QFETCH(uint, color);
    const CssColor c = ParseCssColor(text);
    QCOMPARE(c.kind, Kind::Color);
    QCOMPARE(c.code(), Rgb(color));
}

void TestCssColor::notColors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");

    const Kind no = Kind::NoColor;
    const Kind transparent = Kind::Transparent;
    QTest::newRow("empty") << "" << no;
    QTest::newRow("blanks") << "  " << no;
    QTest::newRow("five hex digits") << "#12345" << no;
    QTest::newRow("not hex") << "#12ABEG" << no;
    QTest::newRow("bare three digits") << "123" << no;
    QTest::newRow("rgb commas and blanks mixed") << "rgb(1, 2 3)" << no;
    QTest::newRow("rgb two channels") << "rgb(1 2)" << no;
    QTest::newRow("rgb four channels without slash") << "rgb(1 2 3 4)" << no;
    QTest::newRow("rgb none with commas") << "rgb(1, 2, none)" << no;
    // The legacy comma form takes three numbers or three percentages, hsl()
    // two percentages, and no "none", the first component included.
    QTest::newRow("rgb commas, percentage then number") << "rgb(10%, 20, 30%)" << no;
    QTest::newRow("rgb commas, number then percentage") << "rgb(10, 20%, 30)" << no;
    QTest::newRow("hsl commas without percentages") << "hsl(200, 88, 50)" << no;
    QTest::newRow("hsl commas, lightness a number") << "hsl(120, 30%, 50)" << no;
    QTest::newRow("rgb commas, none first") << "rgb(none, 1, 2)" << no;
    QTest::newRow("hsl commas, none hue") << "hsl(none, 30%, 50%)" << no;
    QTest::newRow("hsla commas, none alpha") << "hsla(1, 30%, 50%, none)" << no;
    QTest::newRow("rgb unit") << "rgb(10px 2 3)" << no;
    QTest::newRow("rgb angle") << "rgb(10deg 2 3)" << no;
    QTest::newRow("rgb unclosed") << "rgb(1 2 3" << no;
    QTest::newRow("text after the colour") << "rgb(1 2 3) x" << no;
    QTest::newRow("two semicolons") << "#12ABEF;;" << no;
    QTest::newRow("two properties") << "color: color: red" << no;
    QTest::newRow("important without its mark") << "red important" << no;
    QTest::newRow("important twice") << "red !important !important" << no;
    QTest::newRow("hsl percent hue") << "hsl(10% 50% 50%)" << no;
    QTest::newRow("hwb with commas") << "hwb(1, 2%, 3%)" << no;
    QTest::newRow("lab with commas") << "lab(1, 2, 3)" << no;
    QTest::newRow("color space unknown") << "color(display-p3 1 0 0)" << no;
    QTest::newRow("color space missing") << "color(1 0 0)" << no;
    QTest::newRow("unknown function") << "rgbx(1 2 3)" << no;
    QTest::newRow("currentcolor") << "currentcolor" << no;
    QTest::newRow("unknown name") << "notacolor" << no;
    QTest::newRow("exponent without digits") << "rgb(1e 2 3)" << no;
    QTest::newRow("huge number") << "rgb(1e999 2 3)" << no;
    QTest::newRow("longer than any colour") << QString(kMaxCssColorText + 1, u' ') + u"red" << no;
    QTest::newRow("many arguments")
        << QStringLiteral("rgb(") + QString(200, u'1') + QStringLiteral(" 2 3)") << no;
    QTest::newRow("transparent") << "transparent" << transparent;
    QTest::newRow("#RGBA alpha zero") << "#ABC0" << transparent;
    QTest::newRow("#RRGGBBAA alpha zero") << "#12ABEF00" << transparent;
    QTest::newRow("rgba alpha zero") << "rgba(1, 2, 3, 0)" << transparent;
    QTest::newRow("rgb alpha 0%") << "rgb(1 2 3 / 0%)" << transparent;
    QTest::newRow("hsl alpha none") << "hsl(1 2% 3% / none)" << transparent;
    QTest::newRow("alpha below zero") << "rgb(1 2 3 / -1)" << transparent;
    QTest::newRow("color alpha zero") << "color(srgb 1 0 0 / 0)" << transparent;
    QTest::newRow("transparent with property") << "color: TRANSPARENT;" << transparent;
}

void TestCssColor::notColors()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QCOMPARE(ParseCssColor(text).kind, kind);
}

namespace {

double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360 - d);
}

Oklch oklchOf(const RgbF& c)
{
    return ToOklch(ToOklab(c));
}

} // namespace

// A colour beyond sRGB keeps its lightness and hue, losing chroma: unlike
// clipping each channel, which turns the hue.
void TestCssColor::outsideSrgb_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("C");
    QTest::addColumn<double>("h");

    QTest::newRow("oklch vivid red") << "oklch(0.7 0.4 25)" << 0.7 << 0.4 << 25.0;
    QTest::newRow("oklch light green") << "oklch(90% 0.3 140)" << 0.9 << 0.3 << 140.0;
    QTest::newRow("oklch dark blue") << "oklch(0.3 100% 260)" << 0.3 << 0.4 << 260.0;
    QTest::newRow("oklab cyan") << "oklab(0.8 -0.3 -0.1)" << 0.8 << std::hypot(0.3, 0.1)
                                << 180 + std::atan2(0.1, 0.3) * 180 / std::numbers::pi;
    const Oklch lch = oklchOf(FromLabD50(LabFromLch(50, 150, 30)));
    QTest::newRow("lch red") << "lch(50% 150 30)" << lch.L << lch.C << lch.h;
    const Oklch srgb = oklchOf({1.2, -0.1, 0.5});
    QTest::newRow("color srgb beyond") << "color(srgb 1.2 -0.1 0.5)" << srgb.L << srgb.C << srgb.h;
}

void TestCssColor::outsideSrgb()
{
    QFETCH(QString, text);
    QFETCH(double, L);
    QFETCH(double, C);
    QFETCH(double, h);
    const Oklab source = FromOklch({L, C, h});
    const RgbF unmapped = FromOklab(source);
    QVERIFY(!InSrgbGamut(unmapped));

    const CssColor c = ParseCssColor(text);
    QCOMPARE(c.kind, Kind::Color);
    QVERIFY(InSrgbGamut(c.rgb));
    const Oklch mapped = oklchOf(c.rgb);
    // The clipped colour ends within a just-noticeable difference of the
    // chroma-reduced one.
    QVERIFY2(std::abs(mapped.L - L) < 0.02, qPrintable(QString::number(mapped.L)));
    QVERIFY(mapped.C < C);
    const Oklch clipped =
        oklchOf({std::clamp(unmapped.r, 0.0, 1.0), std::clamp(unmapped.g, 0.0, 1.0),
                 std::clamp(unmapped.b, 0.0, 1.0)});
    QVERIFY2(hueDistance(mapped.h, h) < 5, qPrintable(QString::number(mapped.h)));
    QVERIFY(hueDistance(mapped.h, h) <= hueDistance(clipped.h, h));
    QVERIFY(std::abs(mapped.L - L) <= std::abs(clipped.L - L));
}

// Components far past any gamut still give a colour inside sRGB, of the OKLCH
// hue asked for where there is one, instead of arithmetic overflowing into no
// colour.
void TestCssColor::hugeComponents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("hue"); // negative: none to check
    QTest::addColumn<bool>("white");

    QTest::newRow("lch chroma past white") << "lch(50% 1e308 30)" << -1.0 << true;
    QTest::newRow("lab axes past white") << "lab(50 1e300 1e300)" << -1.0 << true;
    QTest::newRow("lab axes below black") << "lab(50 -1e300 1e300)" << -1.0 << false;
    QTest::newRow("oklch chroma") << "oklch(0.6 1e300 140)" << 140.0 << false;
    QTest::newRow("oklab axes") << "oklab(0.6 1e300 0)" << 0.0 << false;
    QTest::newRow("color channel lighter than white") << "color(srgb 1e308 0 0)" << -1.0 << true;
}

void TestCssColor::hugeComponents()
{
    QFETCH(QString, text);
    QFETCH(double, hue);
    QFETCH(bool, white);
    const CssColor c = ParseCssColor(text);
    QCOMPARE(c.kind, Kind::Color);
    QVERIFY(InSrgbGamut(c.rgb));
    QCOMPARE(c.code() == Rgb(0xFFFFFF), white);
    if (hue >= 0)
        QVERIFY2(hueDistance(oklchOf(c.rgb).h, hue) < 15,
                 qPrintable(QString::number(oklchOf(c.rgb).h)));
}

namespace {

// The gamut mapping of CSS Color 4 as written, in long double, whose range
// holds the cube of any chroma a double holds: no shortcut for a far colour.
using Wide = long double;
struct WideLab
{
    Wide L, a, b;
};
struct WideRgb
{
    Wide r, g, b;
};

WideRgb srgbOf(const WideLab& c)
{
    const Wide l = std::pow(c.L + 0.3963377774L * c.a + 0.2158037573L * c.b, 3);
    const Wide m = std::pow(c.L - 0.1055613458L * c.a - 0.0638541728L * c.b, 3);
    const Wide s = std::pow(c.L - 0.0894841775L * c.a - 1.2914855480L * c.b, 3);
    auto gamma = [](Wide v) {
        const Wide a = std::abs(v);
        return std::copysign(a <= 0.0031308L ? a * 12.92L : 1.055L * std::pow(a, 1 / 2.4L) - 0.055L,
                             v);
    };
    return {gamma(4.0767416621L * l - 3.3077115913L * m + 0.2309699292L * s),
            gamma(-1.2684380046L * l + 2.6097574011L * m - 0.3413193965L * s),
            gamma(-0.0041960863L * l - 0.7034186147L * m + 1.7076147010L * s)};
}

WideLab oklabOf(const WideRgb& c)
{
    auto linear = [](Wide v) {
        const Wide a = std::abs(v);
        return std::copysign(a <= 0.04045L ? a / 12.92L : std::pow((a + 0.055L) / 1.055L, 2.4L), v);
    };
    const Wide r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const Wide l = std::cbrt(0.4122214708L * r + 0.5363325363L * g + 0.0514459929L * b);
    const Wide m = std::cbrt(0.2119034982L * r + 0.6806995451L * g + 0.1073969566L * b);
    const Wide s = std::cbrt(0.0883024619L * r + 0.2817188376L * g + 0.6299787005L * b);
    return {0.2104542553L * l + 0.7936177850L * m - 0.0040720468L * s,
            1.9779984951L * l - 2.4285922050L * m + 0.4505937099L * s,
            0.0259040371L * l + 0.7827717662L * m - 0.8086757660L * s};
}

Rgb gamutMapped(Wide L, Wide C, Wide hue)
{
    auto lab = [&](Wide chroma) {
        const Wide h = hue * std::numbers::pi_v<Wide> / 180;
        return WideLab{L, chroma * std::cos(h), chroma * std::sin(h)};
    };
    auto inside = [](const WideRgb& c) {
        auto in = [](Wide v) { return v >= -1e-6L && v <= 1 + 1e-6L; };
        return in(c.r) && in(c.g) && in(c.b);
    };
    auto clip = [](const WideRgb& c) {
        return WideRgb{std::clamp<Wide>(c.r, 0, 1), std::clamp<Wide>(c.g, 0, 1),
                       std::clamp<Wide>(c.b, 0, 1)};
    };
    auto delta = [](const WideLab& x, const WideLab& y) {
        return std::sqrt((x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) +
                         (x.b - y.b) * (x.b - y.b));
    };
    auto code = [](const WideRgb& c) {
        return RoundedRgb({double(c.r), double(c.g), double(c.b)});
    };
    if (L >= 1)
        return Rgb(0xFFFFFF);
    if (L <= 0)
        return Rgb(0);
    const Wide jnd = 0.02L, epsilon = 0.0001L;
    if (inside(srgbOf(lab(C))))
        return code(clip(srgbOf(lab(C))));
    WideRgb clipped = clip(srgbOf(lab(C)));
    if (delta(oklabOf(clipped), lab(C)) < jnd)
        return code(clipped);
    Wide low = 0, high = C;
    bool lowInside = true;
    while (high - low > epsilon) {
        const Wide chroma = (low + high) / 2;
        const WideRgb current = srgbOf(lab(chroma));
        if (lowInside && inside(current)) {
            low = chroma;
            continue;
        }
        clipped = clip(current);
        const Wide e = delta(oklabOf(clipped), lab(chroma));
        if (e < jnd) {
            if (jnd - e < epsilon)
                return code(clipped);
            lowInside = false;
            low = chroma;
        } else {
            high = chroma;
        }
    }
    return code(clipped);
}

} // namespace

// However far outside a colour's chroma lies, the result is the one the
// mapping as written gives from that chroma, with nothing cut short.
void TestCssColor::hugeChroma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("C");
    QTest::addColumn<double>("h");

    QTest::newRow("oklch 1e300") << "oklch(0.6 1e300 140)" << 0.6 << 1e300 << 140.0;
    QTest::newRow("oklch 1e10") << "oklch(0.5 1e10 20)" << 0.5 << 1e10 << 20.0;
    QTest::newRow("oklch odd chroma") << "oklch(0.3 12345.678 260)" << 0.3 << 12345.678 << 260.0;
    QTest::newRow("oklch a little past the skipped range")
        << "oklch(0.9 3 100)" << 0.9 << 3.0 << 100.0;
    QTest::newRow("oklab 1e300 on the a axis") << "oklab(0.6 1e300 0)" << 0.6 << 1e300 << 0.0;
    QTest::newRow("oklch largest double") << "oklch(0.7 1.7e308 300)" << 0.7 << 1.7e308 << 300.0;
}

void TestCssColor::hugeChroma()
{
    QFETCH(QString, text);
    QFETCH(double, L);
    QFETCH(double, C);
    QFETCH(double, h);
    const CssColor c = ParseCssColor(text);
    QCOMPARE(c.kind, Kind::Color);
    QCOMPARE(c.code(), gamutMapped(L, C, h));
}

QTEST_GUILESS_MAIN(TestCssColor)
#include "tst_csscolor.moc"
