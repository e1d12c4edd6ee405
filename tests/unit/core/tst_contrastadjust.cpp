#include "colordebug.h"
#include "colorspace.h"
#include "contrastadjust.h"

#include <QRandomGenerator>
#include <QTest>
#include <array>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

using Kind = ContrastAdjustment::Kind;

class TestContrastAdjust : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nearest_data();
    void nearest();
    void nearestOfEveryLineColor();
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

// Every lightness of a grid of 4099 steps over the whole line (no multiple
// of the program's steps) and its 8-bit colour.
struct Sample
{
    double L;
    Rgb color;
};

std::vector<Sample> lineColors(Rgb edited)
{
    constexpr int steps = 4099;
    std::vector<Sample> samples;
    samples.reserve(steps + 1);
    for (int k = 0; k <= steps; ++k) {
        const double L = double(k) / steps;
        samples.push_back({L, WithOklchLightness(edited, L)});
    }
    return samples;
}

// What is wrong with the adjustment of one pair at one level, against every
// colour of the grid: empty when nothing is.
QString faultOf(Rgb edited, Rgb other, double level, const std::vector<Sample>& samples)
{
    const ContrastAdjustment got = NearestPassingColor(edited, other, level);
    const double start = ToOklch(ToOklab(ToRgbF(edited))).L;
    if (ratio(edited, other) >= level)
        return got.kind == Kind::AlreadyPasses ? QString() : QStringLiteral("passes already");
    double nearest = 2;
    Rgb nearestColor;
    for (const Sample& s : samples)
        if (ratio(s.color, other) >= level && std::abs(s.L - start) < nearest) {
            nearest = std::abs(s.L - start);
            nearestColor = s.color;
        }
    if (got.kind == Kind::Impossible)
        return nearest > 1 ? QString()
                           : QStringLiteral("impossible, but %1 passes")
                                 .arg(nearestColor.value(), 6, 16, QChar(u'0'));
    if (got.kind != Kind::Adjusted)
        return QStringLiteral("not adjusted");
    if (ratio(got.color, other) < level)
        return QStringLiteral("%1 fails").arg(got.color.value(), 6, 16, QChar(u'0'));
    if (WithOklchLightness(edited, got.lightness) != got.color)
        return QStringLiteral("%1 is not on the line").arg(got.color.value(), 6, 16, QChar(u'0'));
    // The colour may also show up again nearer, in a speck the grid hits: the
    // colour is still the nearest.
    if (got.color != nearestColor && std::abs(got.lightness - start) > nearest + 1e-9)
        return QStringLiteral("%1 at %2, but %3 at %4")
            .arg(got.color.value(), 6, 16, QChar(u'0'))
            .arg(std::abs(got.lightness - start))
            .arg(nearestColor.value(), 6, 16, QChar(u'0'))
            .arg(nearest);
    return {};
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
    // The search gives #0900E0, lighter than the #0A00DF past it.
    QTest::newRow("a nearer colour passes beyond one that fails")
        << 0x0513F0u << 0xF35179u << kLevelLargeAA << Kind::Adjusted;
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

// The truly nearest passing colour of the line, for random pairs at every
// level: on the line, passing, and no other colour of a finer grid over the
// whole line passes nearer. The pairs are shared out among a few threads.
void TestContrastAdjust::nearestOfEveryLineColor()
{
    constexpr int pairs = 2000;
    QRandomGenerator random(26);
    std::vector<std::array<Rgb, 2>> chosen(pairs);
    for (auto& p : chosen)
        p = {Rgb(random.bounded(0x1000000u)), Rgb(random.bounded(0x1000000u))};
    const std::array levels{kLevelAA, kLevelAAA, kLevelLargeAA};
    constexpr int threads = 4;
    std::vector<QStringList> faults(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int pair = t; pair < pairs; pair += threads) {
                const auto [edited, other] = chosen[size_t(pair)];
                const std::vector<Sample> samples = lineColors(edited);
                for (const double level : levels)
                    if (const QString f = faultOf(edited, other, level, samples); !f.isEmpty())
                        faults[size_t(t)] << QStringLiteral("%1 against %2 at %3: %4")
                                                 .arg(edited.value(), 6, 16, QChar(u'0'))
                                                 .arg(other.value(), 6, 16, QChar(u'0'))
                                                 .arg(level)
                                                 .arg(f);
            }
        });
    for (std::thread& w : workers)
        w.join();
    QStringList all;
    for (const QStringList& f : faults)
        all << f;
    QVERIFY2(all.isEmpty(), qPrintable(all.mid(0, 10).join(u'\n')));
}

QTEST_GUILESS_MAIN(TestContrastAdjust)
#include "tst_contrastadjust.moc"
