#include "codetext.h"
#include "colorcode.h"
#include "colordebug.h"
#include "cp932.h"
#include "settings.h"
#include "withoptions.h"

#include <QTest>

namespace {

const QString kDefaultDirect = QStringLiteral("<font color=\"#%1\">文字</font>");

} // namespace

class TestCodeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codeText_data();
    void codeText();
    void statusText_data();
    void statusText();
    void displayColor_data();
    void displayColor();
};

void TestCodeText::codeText_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<uint>("color");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("copy");

    const uint c = 0x12ABEF;
    QTest::newRow("defaults") << QStringList{} << c << "#12ABEF"
                              << "#12ABEF";
    QTest::newRow("bgr") << QStringList{"RGB=1"} << c << "#EFAB12"
                         << "#EFAB12";
    QTest::newRow("lower case") << QStringList{"Caps=0"} << c << "#12abef"
                                << "#12abef";
    QTest::newRow("eight digits") << QStringList{"OutSize=1"} << c << "#0012ABEF"
                                  << "#0012ABEF";
    QTest::newRow("no prefix") << QStringList{"Prefix=0"} << c << "12ABEF"
                               << "12ABEF";
    QTest::newRow("0x lower") << QStringList{"Prefix=2", "Caps=0"} << c << "0x12abef"
                              << "0x12abef";
    QTest::newRow("&H doubled for the label") << QStringList{"Prefix=3"} << c << "&&H12ABEF"
                                              << "&H12ABEF";
    QTest::newRow("dollar") << QStringList{"Prefix=4"} << c << "$12ABEF"
                            << "$12ABEF";
    QTest::newRow("user prefix") << QStringList{"Prefix=5", "UserPrefix=ABCD"} << c << "ABCD12ABEF"
                                 << "ABCD12ABEF";
    QTest::newRow("quoted") << QStringList{"Quote=1"} << c << "#12ABEF"
                            << "\"#12ABEF\"";
    QTest::newRow("decimal") << QStringList{"Mode=0"} << c << "1223663"
                             << "1223663";
    QTest::newRow("decimal bgr quoted")
        << QStringList{"Mode=0", "RGB=1", "Quote=1"} << c << "15706898"
        << "\"15706898\"";
    QTest::newRow("direct default")
        << QStringList{"UseDirect=1"} << c << "#12ABEF" << kDefaultDirect.arg("12ABEF");
    QTest::newRow("direct bgr ignores quote") << QStringList{"UseDirect=1", "RGB=1", "Quote=1"} << c
                                              << "#EFAB12" << kDefaultDirect.arg("EFAB12");

    // Further cases.
    QTest::newRow("no padding rgb") << QStringList{"Padding=0"} << 0x000A0Bu << "#A0B"
                                    << "#A0B";
    QTest::newRow("no padding bgr") << QStringList{"Padding=0", "RGB=1"} << 0x000A0Bu << "#B0A00"
                                    << "#B0A00";
    QTest::newRow("no padding black") << QStringList{"Padding=0"} << 0u << "#0"
                                      << "#0";
    QTest::newRow("decimal small rgb") << QStringList{"Mode=0"} << 0x000A0Bu << "2571"
                                       << "2571";
    QTest::newRow("decimal small bgr") << QStringList{"Mode=0", "RGB=1"} << 0x000A0Bu << "723456"
                                       << "723456";
    QTest::newRow("key colour coded true") << QStringList{} << 0xFEFFFFu << "#FEFFFF"
                                           << "#FEFFFF";
    QTest::newRow("key colour bgr") << QStringList{"RGB=1"} << 0xFEFFFFu << "#FFFFFE"
                                    << "#FFFFFE";

    // Edge cases of the options.
    QTest::newRow("eight digits black") << QStringList{"OutSize=1"} << 0u << "#00000000"
                                        << "#00000000";
    QTest::newRow("OutSize other than 0 gives eight")
        << QStringList{"OutSize=7"} << c << "#0012ABEF"
        << "#0012ABEF";
    QTest::newRow("padding off ignores OutSize")
        << QStringList{"Padding=0", "OutSize=1"} << c << "#12ABEF"
        << "#12ABEF";
    QTest::newRow("caps off keeps &H") << QStringList{"Prefix=3", "Caps=0"} << c << "&&H12abef"
                                       << "&H12abef";
    QTest::newRow("caps off keeps user prefix case")
        << QStringList{"Prefix=5", "UserPrefix=Ab", "Caps=0"} << c << "Ab12abef"
        << "Ab12abef";
    QTest::newRow("user prefix with & passes unchanged")
        << QStringList{"Prefix=5", "UserPrefix=&K"} << c << "&K12ABEF"
        << "&K12ABEF";
    QTest::newRow("full-width user prefix")
        << QStringList{"Prefix=5", "UserPrefix=色"} << c << "色12ABEF"
        << "色12ABEF";
    QTest::newRow("user prefix ignored unless chosen")
        << QStringList{"Prefix=1", "UserPrefix=ABCD"} << c << "#12ABEF"
        << "#12ABEF";
    QTest::newRow("prefix out of range") << QStringList{"Prefix=9"} << c << "12ABEF"
                                         << "12ABEF";
    QTest::newRow("negative prefix") << QStringList{"Prefix=-3"} << c << "12ABEF"
                                     << "12ABEF";
    QTest::newRow("decimal ignores prefix case padding")
        << QStringList{"Mode=0", "Prefix=2", "Caps=0", "OutSize=1", "Padding=0"} << c << "1223663"
        << "1223663";
    QTest::newRow("direct empty") << QStringList{"UseDirect=1", "Direct="} << c << "#12ABEF"
                                  << "";
    QTest::newRow("direct without conversion")
        << QStringList{"UseDirect=1", "Direct=100%% red"} << c << "#12ABEF"
        << "100% red";
    QTest::newRow("direct decimal")
        << QStringList{"UseDirect=1", "Direct=%d", "Mode=0"} << c << "1223663"
        << "1223663";
    QTest::newRow("byte order out of range codes rgb") << QStringList{"RGB=2"} << c << "#12ABEF"
                                                       << "#12ABEF";
}

void TestCodeText::codeText()
{
    QFETCH(QStringList, options);
    QFETCH(uint, color);
    QFETCH(QString, display);
    QFETCH(QString, copy);

    const ColorSettings s = withOptions(options);
    const CodeTexts t = FormatCodeText(s, PrefixTextFor(s.Prefix, s.UserPrefix), Rgb(color));
    QCOMPARE(t.DisplayText, display);
    QCOMPARE(t.CopyText, copy);
    QCOMPARE(t.DirectText.has_value(), s.UseDirect);
    if (!s.UseDirect)
        QCOMPARE(t.CodeText, copy);
}

void TestCodeText::statusText_data()
{
    QTest::addColumn<bool>("mode");
    QTest::addColumn<int>("rgb");
    QTest::addColumn<QString>("status");

    QTest::newRow("hex rgb") << true << 0 << "16進ＲＧＢ";
    QTest::newRow("hex bgr") << true << 1 << "16進ＢＧＲ";
    QTest::newRow("decimal rgb") << false << 0 << "数値ＲＧＢ";
    QTest::newRow("decimal bgr") << false << 1 << "数値ＢＧＲ";
    QTest::newRow("order out of range") << true << 5 << "16進";
    QTest::newRow("negative order") << false << -1 << "数値";
}

void TestCodeText::statusText()
{
    QFETCH(bool, mode);
    QFETCH(int, rgb);
    QFETCH(QString, status);
    QCOMPARE(StatusTextFor(mode, ByteOrder(rgb)), status);
}

void TestCodeText::displayColor_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("display");

    QTest::newRow("swaps red and blue") << 0x12ABEFu << 0xEFAB12u;
    QTest::newRow("key colour paints white") << 0xFEFFFFu << 0xFFFFFFu;
    QTest::newRow("white") << 0xFFFFFFu << 0xFFFFFFu;
    QTest::newRow("near key stays") << 0xFFFFFEu << 0xFEFFFFu;
    QTest::newRow("top byte dropped") << 0xFF12ABEFu << 0xEFAB12u;
}

// A colour in one byte order is no colour in the other, nor is a bare number
// one: each has to go through ToBgr, ToRgb or the explicit constructor.
static_assert(!std::is_convertible_v<Bgr, Rgb> && !std::is_convertible_v<Rgb, Bgr>);
static_assert(!std::is_convertible_v<std::uint32_t, Rgb> &&
              !std::is_convertible_v<std::uint32_t, Bgr>);
static_assert(!std::is_constructible_v<Rgb, Bgr> && !std::is_constructible_v<Bgr, Rgb>);

void TestCodeText::displayColor()
{
    QFETCH(uint, code);
    QFETCH(uint, display);
    QCOMPARE(ToDisplayColor(Rgb(code)), Bgr(display));
    // The picker's conversion is the same exchange without the substitution.
    QCOMPARE(ToRgb(Bgr(display)), Rgb(code == 0xFEFFFF ? 0xFFFFFFu : code & 0xFFFFFF));
    QCOMPARE(ToRgb(Bgr(0xFFFFFE)), Rgb(0xFEFFFF));
}

QTEST_GUILESS_MAIN(TestCodeText)
#include "tst_codetext.moc"
