#include "directformat.h"

#include <QtTest>
#include <cstdint>
#include <random>

using Fault = DirectConversionFault;

namespace {

// Two values that every honoured conversion tells apart, narrowed or not:
// they differ in the low byte, the low 16 bits and as numbers.
constexpr std::uint32_t kValueA = 0x12ABEF;
constexpr std::uint32_t kValueB = 0x5A5A34;

// The analysis must say what the formatter does: the value shows in the result
// exactly when the first conversion is honoured, and a text without a
// conversion comes out the same whatever the value.
void checkAgreesWithFormatter(const QByteArray& format)
{
    const DirectFormatCheck check = AnalyzeDirectFormat(format);
    const bool valueShows = DirectFormat(format, kValueA) != DirectFormat(format, kValueB);
    QVERIFY2(valueShows == check.firstHonoured(), format.toHex(' ').constData());
    if (check.conversions == 0) {
        QCOMPARE(check.firstBegin, qsizetype(-1));
        QCOMPARE(check.firstEnd, qsizetype(-1));
        return;
    }
    QVERIFY2(check.firstBegin >= 0 && check.firstBegin < check.firstEnd &&
                 check.firstEnd <= format.size() && format[check.firstBegin] == '%',
             format.toHex(' ').constData());
    // On its own the first conversion is read the same way.
    const DirectFormatCheck alone =
        AnalyzeDirectFormat(format.mid(check.firstBegin, check.firstEnd - check.firstBegin));
    QCOMPARE(alone.conversions, 1);
    QCOMPARE(alone.firstFault, check.firstFault);
}

} // namespace

class TestDirectFormatCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void analysis_data();
    void analysis();
    void agreesWithFormatterOnShortTexts();
    void agreesWithFormatterOnGeneratedSpecs();
};

void TestDirectFormatCheck::analysis_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("conversions");
    QTest::addColumn<qsizetype>("firstBegin");
    QTest::addColumn<qsizetype>("firstEnd");
    QTest::addColumn<Fault>("fault");

    const qsizetype none = -1;
    QTest::newRow("empty") << QByteArray() << 0 << none << none << Fault::None;
    QTest::newRow("plain text") << QByteArray("abc") << 0 << none << none << Fault::None;
    QTest::newRow("percent pairs only")
        << QByteArray("100%% %%d") << 0 << none << none << Fault::None;
    QTest::newRow("lone percent at the end")
        << QByteArray("100%") << 0 << none << none << Fault::None;
    QTest::newRow("unknown letter") << QByteArray("%y") << 0 << none << none << Fault::None;
    QTest::newRow("width at the end") << QByteArray("%5") << 0 << none << none << Fault::None;

    QTest::newRow("default format") << QByteArray("<font color=\"#%06X\">\x95\xB6\x8E\x9A</font>")
                                    << 1 << qsizetype(14) << qsizetype(18) << Fault::None;
    QTest::newRow("decimal") << QByteArray("%d") << 1 << qsizetype(0) << qsizetype(2)
                             << Fault::None;
    QTest::newRow("char") << QByteArray("[%c]") << 1 << qsizetype(1) << qsizetype(3) << Fault::None;
    QTest::newRow("every part") << QByteArray("%-#012.8llx") << 1 << qsizetype(0) << qsizetype(11)
                                << Fault::None;
    QTest::newRow("after a percent pair")
        << QByteArray("%%%X") << 1 << qsizetype(2) << qsizetype(4) << Fault::None;
    QTest::newRow("cut by a percent")
        << QByteArray("%5%X") << 1 << qsizetype(2) << qsizetype(4) << Fault::None;
    QTest::newRow("width at the bound")
        << QByteArray("%4096X") << 1 << qsizetype(0) << qsizetype(6) << Fault::None;

    QTest::newRow("two") << QByteArray("%X-%X") << 2 << qsizetype(0) << qsizetype(2) << Fault::None;
    QTest::newRow("three of mixed kinds")
        << QByteArray("a%db%sc%f") << 3 << qsizetype(1) << qsizetype(3) << Fault::None;
    QTest::newRow("unhonoured first of two")
        << QByteArray("%s %X") << 2 << qsizetype(0) << qsizetype(2) << Fault::NotInteger;

    QTest::newRow("string") << QByteArray("%s") << 1 << qsizetype(0) << qsizetype(2)
                            << Fault::NotInteger;
    QTest::newRow("float") << QByteArray("%.2f") << 1 << qsizetype(0) << qsizetype(4)
                           << Fault::NotInteger;
    QTest::newRow("pointer") << QByteArray("%p") << 1 << qsizetype(0) << qsizetype(2)
                             << Fault::NotInteger;
    QTest::newRow("count") << QByteArray("%n") << 1 << qsizetype(0) << qsizetype(2)
                           << Fault::NotInteger;
    QTest::newRow("wide string") << QByteArray("%ls") << 1 << qsizetype(0) << qsizetype(3)
                                 << Fault::NotInteger;
    QTest::newRow("wide char") << QByteArray("%lc") << 1 << qsizetype(0) << qsizetype(3)
                               << Fault::LengthModifier;
    QTest::newRow("narrowed char")
        << QByteArray("%hhc") << 1 << qsizetype(0) << qsizetype(4) << Fault::LengthModifier;
    QTest::newRow("long double modifier on an integer")
        << QByteArray("%LX") << 1 << qsizetype(0) << qsizetype(3) << Fault::LengthModifier;
    QTest::newRow("positional") << QByteArray("%1$X") << 1 << qsizetype(0) << qsizetype(4)
                                << Fault::Positional;
    QTest::newRow("star width") << QByteArray("%*d") << 1 << qsizetype(0) << qsizetype(3)
                                << Fault::Star;
    QTest::newRow("star precision")
        << QByteArray("%.*x") << 1 << qsizetype(0) << qsizetype(4) << Fault::Star;
    QTest::newRow("width above the bound")
        << QByteArray("%4097X") << 1 << qsizetype(0) << qsizetype(6) << Fault::FieldTooWide;
    QTest::newRow("precision overflowing int") << QByteArray("%.99999999999d") << 1 << qsizetype(0)
                                               << qsizetype(14) << Fault::FieldTooWide;

    // Several reasons: the letter is named before the way the field is given.
    QTest::newRow("star on a string")
        << QByteArray("%*s") << 1 << qsizetype(0) << qsizetype(3) << Fault::NotInteger;
    QTest::newRow("positional star")
        << QByteArray("%1$*2$d") << 1 << qsizetype(0) << qsizetype(7) << Fault::Positional;
    QTest::newRow("star and a huge width")
        << QByteArray("%*.5000d") << 1 << qsizetype(0) << qsizetype(8) << Fault::Star;
}

void TestDirectFormatCheck::analysis()
{
    QFETCH(QByteArray, format);
    QFETCH(int, conversions);
    QFETCH(qsizetype, firstBegin);
    QFETCH(qsizetype, firstEnd);
    QFETCH(Fault, fault);

    const DirectFormatCheck check = AnalyzeDirectFormat(format);
    QCOMPARE(check.conversions, conversions);
    QCOMPARE(check.firstBegin, firstBegin);
    QCOMPARE(check.firstEnd, firstEnd);
    QCOMPARE(check.firstFault, fault);
    checkAgreesWithFormatter(format);
}

void TestDirectFormatCheck::agreesWithFormatterOnShortTexts()
{
    // Every text of up to three bytes over the bytes that mean something in a
    // conversion, with CP932 lead bytes and a NUL.
    static const char kAlphabet[] = "%059-+ #.*$hlLqdiuoxXcsnpfegy\0\x81";
    const qsizetype count = qsizetype(sizeof kAlphabet) - 1;
    QByteArray format;
    for (qsizetype a = 0; a < count; ++a) {
        for (qsizetype b = -1; b < count; ++b) {
            for (qsizetype c = b < 0 ? count : -1; c < count; ++c) {
                format.clear();
                format.append(kAlphabet[a]);
                if (b >= 0)
                    format.append(kAlphabet[b]);
                if (c >= 0)
                    format.append(kAlphabet[c]);
                checkAgreesWithFormatter(format);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
}

void TestDirectFormatCheck::agreesWithFormatterOnGeneratedSpecs()
{
    // Longer conversions built from parts, valid and not, around text.
    std::mt19937 rng(20240611);
    auto pick = [&rng](const std::vector<QByteArray>& parts) {
        return parts[rng() % parts.size()];
    };
    const std::vector<QByteArray> texts = {"", "a", "%%", "\x95\xB6", "%", " "};
    const std::vector<QByteArray> positions = {"", "", "", "1$", "2$"};
    const std::vector<QByteArray> flags = {"", "-", "0", "#", "+", " ", "-0#"};
    const std::vector<QByteArray> fields = {"", "", "6", "4096", "4097", "*", "*1$", "99999999999"};
    const std::vector<QByteArray> precisions = {"", "", ".", ".3", ".4096", ".4097", ".*"};
    const std::vector<QByteArray> lengths = {"", "", "hh", "h", "l", "ll", "j", "z", "t", "L"};
    const std::vector<QByteArray> letters = {"d", "i", "u", "o", "x", "X", "c",
                                             "s", "f", "p", "n", "y", "%"};
    for (int round = 0; round < 20000; ++round) {
        QByteArray format = pick(texts);
        for (int k = int(rng() % 3) + 1; k > 0; --k)
            format += '%' + pick(positions) + pick(flags) + pick(fields) + pick(precisions) +
                      pick(lengths) + pick(letters) + pick(texts);
        checkAgreesWithFormatter(format);
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_GUILESS_MAIN(TestDirectFormatCheck)
#include "tst_directformatcheck.moc"
