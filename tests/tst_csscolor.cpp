#include "colordebug.h"
#include "colorspace.h"
#include "csscolor.h"

#include <QFile>
#include <QTest>
#include <cmath>
#include <numbers>

using Kind = CssColor::Kind;

class TestCssColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reference_data();
    void reference();
    void forms_data();
    void forms();
    void notColors_data();
    void notColors();
    void outsideSrgb_data();
    void outsideSrgb();
    void hugeComponents_data();
    void hugeComponents();
};

// The rows of csscolor-reference.tsv: values from colormath and from the CSS
// Color 4 samples, never from this reader.
void TestCssColor::reference_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("g");
    QTest::addColumn<double>("b");
    QFile file(QStringLiteral(OZMEL_TEST_DATA "/csscolor-reference.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList columns = line.split(u'\t');
        QCOMPARE(columns.size(), 5);
        const QStringList rgb = columns[4].split(u' ');
        QTest::newRow(qPrintable(columns[0]))
            << columns[1] << rgb[0].toDouble() << rgb[1].toDouble() << rgb[2].toDouble();
    }
}

void TestCssColor::reference()
{
    QFETCH(QString, text);
    QFETCH(double, r);
    QFETCH(double, g);
    QFETCH(double, b);
    const CssColor c = ParseCssColor(text);
    QCOMPARE(c.kind, Kind::Color);
    // The table holds four decimals; an 8-bit step is 0.0039.
    constexpr double tolerance = 0.001;
    QVERIFY2(std::abs(c.rgb.r - r) < tolerance, qPrintable(QString::number(c.rgb.r)));
    QVERIFY2(std::abs(c.rgb.g - g) < tolerance, qPrintable(QString::number(c.rgb.g)));
    QVERIFY2(std::abs(c.rgb.b - b) < tolerance, qPrintable(QString::number(c.rgb.b)));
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

    QTest::newRow("lch chroma") << "lch(50% 1e308 30)" << -1.0 << false;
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

QTEST_GUILESS_MAIN(TestCssColor)
#include "tst_csscolor.moc"
