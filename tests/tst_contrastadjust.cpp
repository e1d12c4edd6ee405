#include "colordebug.h"
#include "colorspace.h"
#include "contrastadjust.h"

#include <QTest>
#include <cmath>
#include <optional>

using Kind = ContrastAdjustment::Kind;

class TestContrastAdjust : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nearest_data();
    void nearest();
};

namespace {

// WCAG 2 once more, apart from the program's own.
double luminance(Rgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double ratio(Rgb a, Rgb b)
{
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return x > y ? x / y : y / x;
}

struct Found
{
    double distance;
    Rgb color;
};

// Walks from the edited lightness towards one end in small steps to the first
// colour that passes, then narrows the last step down by halving.
std::optional<Found> searchSide(Rgb edited, double start, double direction, Rgb other, double level)
{
    auto passes = [&](double L) { return ratio(WithOklchLightness(edited, L), other) >= level; };
    constexpr int steps = 4000;
    double failing = start;
    for (int k = 1; k <= steps; ++k) {
        const double L = std::clamp(start + direction * k / steps, 0.0, 1.0);
        if (passes(L)) {
            double passing = L;
            for (int i = 0; i < 60; ++i) {
                const double middle = (failing + passing) / 2;
                (passes(middle) ? passing : failing) = middle;
            }
            return Found{std::abs(passing - start), WithOklchLightness(edited, passing)};
        }
        failing = L;
        if (L == 0.0 || L == 1.0)
            break;
    }
    return std::nullopt;
}

double hueOf(Rgb c)
{
    return ToOklch(ToOklab(ToRgbF(c))).h;
}

} // namespace

void TestContrastAdjust::nearest_data()
{
    QTest::addColumn<uint>("editedValue");
    QTest::addColumn<uint>("otherValue");
    QTest::addColumn<double>("level");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("grey text darkened for AA stays grey")
        << 0x777777u << 0xFFFFFFu << kLevelAA << Kind::Adjusted;
    QTest::newRow("4.499 would round to 4.5 but fails")
        << 0x478080u << 0xFFFFFFu << kLevelAA << Kind::Adjusted;
    QTest::newRow("6.999 fails AAA") << 0x126640u << 0xFFFFFFu << kLevelAAA << Kind::Adjusted;
    QTest::newRow("already AA") << 0x767676u << 0xFFFFFFu << kLevelAA << Kind::AlreadyPasses;
    QTest::newRow("already large AA")
        << 0x959595u << 0x000000u << kLevelLargeAA << Kind::AlreadyPasses;
    QTest::newRow("dark text on black lightened")
        << 0x202020u << 0x000000u << kLevelAA << Kind::Adjusted;
    QTest::newRow("saturated red keeps its hue")
        << 0xFF0000u << 0xFFFFFFu << kLevelAAA << Kind::Adjusted;
    QTest::newRow("light blue on white") << 0x12ABEFu << 0xFFFFFFu << kLevelAA << Kind::Adjusted;
    QTest::newRow("yellow background under dark text")
        << 0x807000u << 0x202020u << kLevelAAA << Kind::Adjusted;
    QTest::newRow("nearer side wins, lighter")
        << 0x808080u << 0x606060u << kLevelLargeAA << Kind::Adjusted;
    QTest::newRow("nearer side wins, darker")
        << 0x505050u << 0x9A9A9Au << kLevelLargeAA << Kind::Adjusted;
    QTest::newRow("mid-grey other, AAA impossible")
        << 0x000000u << 0x777777u << kLevelAAA << Kind::Impossible;
    QTest::newRow("vivid blue, mid-grey other, AAA impossible")
        << 0x2040FFu << 0x767676u << kLevelAAA << Kind::Impossible;
    QTest::newRow("mid-grey other, AA still possible")
        << 0x777777u << 0x777777u << kLevelAA << Kind::Adjusted;
}

void TestContrastAdjust::nearest()
{
    QFETCH(uint, editedValue);
    QFETCH(uint, otherValue);
    const Rgb edited(editedValue);
    const Rgb other(otherValue);
    QFETCH(double, level);
    QFETCH(Kind, kind);

    const ContrastAdjustment got = NearestPassingColor(edited, other, level);
    QCOMPARE(got.kind, kind);
    if (kind != Kind::Adjusted) {
        QCOMPARE(got.color, edited);
        return;
    }
    const double start = ToOklch(ToOklab(ToRgbF(edited))).L;
    const auto darker = searchSide(edited, start, -1, other, level);
    const auto lighter = searchSide(edited, start, +1, other, level);
    QVERIFY(darker || lighter);
    const Found expected =
        !lighter || (darker && darker->distance <= lighter->distance) ? *darker : *lighter;
    QCOMPARE(got.color, expected.color);
    QVERIFY(ratio(got.color, other) >= level);
    // A grey stays grey; a colour keeps its hue but for the turn that the last
    // clip of the gamut mapping may give where the chroma does not fit.
    if (ToOklch(ToOklab(ToRgbF(edited))).C < 1e-4)
        QCOMPARE(ToOklch(ToOklab(ToRgbF(got.color))).C < 1e-4, true);
    else
        QVERIFY2(std::abs(hueOf(got.color) - hueOf(edited)) < 6,
                 qPrintable(QString::number(hueOf(got.color))));
}

QTEST_GUILESS_MAIN(TestContrastAdjust)
#include "tst_contrastadjust.moc"
