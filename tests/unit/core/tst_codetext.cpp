#include "codetext.h"
#include "colorcode.h"
#include "colordebug.h"
#include "cp932.h"
#include "settings.h"
#include "withoptions.h"

#include <QTest>

using namespace Qt::StringLiterals;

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
    QTest::newRow("bgr") << QStringList{u"RGB=1"_s} << c << "#EFAB12"
                         << "#EFAB12";
    QTest::newRow("lower case") << QStringList{u"Caps=0"_s} << c << "#12abef"
                                << "#12abef";
    QTest::newRow("eight digits") << QStringList{u"OutSize=1"_s} << c << "#0012ABEF"
                                  << "#0012ABEF";
    QTest::newRow("no prefix") << QStringList{u"Prefix=0"_s} << c << "12ABEF"
                               << "12ABEF";
    QTest::newRow("0x lower") << QStringList{u"Prefix=2"_s, u"Caps=0"_s} << c << "0x12abef"
                              << "0x12abef";
    QTest::newRow("&H doubled for the label") << QStringList{u"Prefix=3"_s} << c << "&&H12ABEF"
                                              << "&H12ABEF";
    QTest::newRow("dollar") << QStringList{u"Prefix=4"_s} << c << "$12ABEF"
                            << "$12ABEF";
    QTest::newRow("user prefix") << QStringList{u"Prefix=5"_s, u"UserPrefix=ABCD"_s} << c
                                 << "ABCD12ABEF"
                                 << "ABCD12ABEF";
    QTest::newRow("quoted") << QStringList{u"Quote=1"_s} << c << "#12ABEF"
                            << "\"#12ABEF\"";
    QTest::newRow("decimal") << QStringList{u"Mode=0"_s} << c << "1223663"
                             << "1223663";
    QTest::newRow("decimal bgr quoted")
        << QStringList{u"Mode=0"_s, u"RGB=1"_s, u"Quote=1"_s} << c << "15706898"
        << "\"15706898\"";
    QTest::newRow("direct default")
        << QStringList{u"UseDirect=1"_s} << c << "#12ABEF" << kDefaultDirect.arg(u"12ABEF"_s);
    QTest::newRow("direct bgr ignores quote")
        << QStringList{u"UseDirect=1"_s, u"RGB=1"_s, u"Quote=1"_s} << c << "#EFAB12"
        << kDefaultDirect.arg(u"EFAB12"_s);

    // Further cases.
    QTest::newRow("no padding rgb") << QStringList{u"Padding=0"_s} << 0x000A0Bu << "#A0B"
                                    << "#A0B";
    QTest::newRow("no padding bgr")
        << QStringList{u"Padding=0"_s, u"RGB=1"_s} << 0x000A0Bu << "#B0A00"
        << "#B0A00";
    QTest::newRow("no padding black") << QStringList{u"Padding=0"_s} << 0u << "#0"
                                      << "#0";
    QTest::newRow("decimal small rgb") << QStringList{u"Mode=0"_s} << 0x000A0Bu << "2571"
                                       << "2571";
    QTest::newRow("decimal small bgr")
        << QStringList{u"Mode=0"_s, u"RGB=1"_s} << 0x000A0Bu << "723456"
        << "723456";
    QTest::newRow("key colour coded true") << QStringList{} << 0xFEFFFFu << "#FEFFFF"
                                           << "#FEFFFF";
    QTest::newRow("key colour bgr") << QStringList{u"RGB=1"_s} << 0xFEFFFFu << "#FFFFFE"
                                    << "#FFFFFE";

    // Edge cases of the options.
    QTest::newRow("eight digits black") << QStringList{u"OutSize=1"_s} << 0u << "#00000000"
                                        << "#00000000";
    QTest::newRow("OutSize other than 0 gives eight")
        << QStringList{u"OutSize=7"_s} << c << "#0012ABEF"
        << "#0012ABEF";
    QTest::newRow("padding off ignores OutSize")
        << QStringList{u"Padding=0"_s, u"OutSize=1"_s} << c << "#12ABEF"
        << "#12ABEF";
    QTest::newRow("caps off keeps &H")
        << QStringList{u"Prefix=3"_s, u"Caps=0"_s} << c << "&&H12abef"
        << "&H12abef";
    QTest::newRow("caps off keeps user prefix case")
        << QStringList{u"Prefix=5"_s, u"UserPrefix=Ab"_s, u"Caps=0"_s} << c << "Ab12abef"
        << "Ab12abef";
    QTest::newRow("user prefix with & passes unchanged")
        << QStringList{u"Prefix=5"_s, u"UserPrefix=&K"_s} << c << "&K12ABEF"
        << "&K12ABEF";
    QTest::newRow("full-width user prefix")
        << QStringList{u"Prefix=5"_s, u"UserPrefix=色"_s} << c << "色12ABEF"
        << "色12ABEF";
    QTest::newRow("user prefix ignored unless chosen")
        << QStringList{u"Prefix=1"_s, u"UserPrefix=ABCD"_s} << c << "#12ABEF"
        << "#12ABEF";
    QTest::newRow("prefix out of range") << QStringList{u"Prefix=9"_s} << c << "12ABEF"
                                         << "12ABEF";
    QTest::newRow("negative prefix") << QStringList{u"Prefix=-3"_s} << c << "12ABEF"
                                     << "12ABEF";
    QTest::newRow("decimal ignores prefix case padding")
        << QStringList{u"Mode=0"_s, u"Prefix=2"_s, u"Caps=0"_s, u"OutSize=1"_s, u"Padding=0"_s} << c
        << "1223663"
        << "1223663";
    QTest::newRow("direct empty") << QStringList{u"UseDirect=1"_s, u"Direct="_s} << c << "#12ABEF"
                                  << "";
    QTest::newRow("direct without conversion")
        << QStringList{u"UseDirect=1"_s, u"Direct=100%% red"_s} << c << "#12ABEF"
        << "100% red";
    QTest::newRow("direct decimal")
        << QStringList{u"UseDirect=1"_s, u"Direct=%d"_s, u"Mode=0"_s} << c << "1223663"
        << "1223663";
    QTest::newRow("byte order out of range codes rgb") << QStringList{u"RGB=2"_s} << c << "#12ABEF"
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
