#include "codetext.h"
#include "colordebug.h"
#include "colorparse.h"
#include "cp932.h"
#include "withoptions.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Enough to have taken minutes with a pattern that backtracks.
constexpr qsizetype kLong = 2'000'000;

} // namespace

class TestColorParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accepted_data();
    void accepted();
    void ownCopiesReadBack();
    void directCopiesReadBack();
    void transparent_data();
    void transparent();
    void rejected_data();
    void rejected();
    void longInput_data();
    void longInput();
};

void TestColorParse::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<uint>("color");

    const QStringList none;
    const QStringList bgr{u"RGB=1"_s};
    QTest::newRow("#RRGGBB") << "#12ABEF" << none << 0x12ABEFu;
    QTest::newRow("own #RRGGBB in BGR order") << "#EFAB12" << bgr << 0x12ABEFu;
    QTest::newRow("lower case") << "#12abef" << none << 0x12ABEFu;
    QTest::newRow("blanks around") << "  #12ABEF \n" << none << 0x12ABEFu;
    QTest::newRow("own form with a line break after it") << "#EFAB12\n" << bgr << 0x12ABEFu;
    QTest::newRow("quoted") << "\"#12ABEF\"" << none << 0x12ABEFu;
    QTest::newRow("single-quoted") << "'#12ABEF'" << none << 0x12ABEFu;
    QTest::newRow("#RGB") << "#1AF" << none << 0x11AAFFu;
    QTest::newRow("#RGB stays RGB in BGR order") << "#1AF" << bgr << 0x11AAFFu;
    QTest::newRow("#RGBA drops the alpha") << "#1AF8" << none << 0x11AAFFu;
    QTest::newRow("0x") << "0x12ABEF" << none << 0x12ABEFu;
    QTest::newRow("0x other form RGB even in BGR order") << "0x12ABEF" << bgr << 0x12ABEFu;
    QTest::newRow("dollar") << "$12ABEF" << none << 0x12ABEFu;
    QTest::newRow("&H") << "&H12ABEF" << none << 0x12ABEFu;
    QTest::newRow("&h lower") << "&h12abef" << none << 0x12ABEFu;
    // Not the own form: CSS reads eight digits after '#' as RRGGBBAA.
    QTest::newRow("#RRGGBBAA drops the alpha") << "#0012ABEF" << none << 0x0012ABu;
    QTest::newRow("own eight digits are 00RRGGBB")
        << "#0012ABEF" << QStringList{u"OutSize=1"_s} << 0x12ABEFu;
    QTest::newRow("0x eight digits are 00RRGGBB") << "0x0012ABEF" << none << 0x12ABEFu;
    QTest::newRow("$ eight digits are 00RRGGBB") << "$0012ABEF" << none << 0x12ABEFu;
    QTest::newRow("&H eight digits are 00RRGGBB") << "&H0012ABEF" << none << 0x12ABEFu;
    QTest::newRow("own unpadded short code before #RGB")
        << "#A0B" << QStringList{u"Padding=0"_s} << 0x000A0Bu;
    QTest::newRow("unpadded own form has no leading zero, so CSS")
        << "#0A0B" << QStringList{u"Padding=0"_s} << 0x00AA00u;
    QTest::newRow("bare six digits") << "12ABEF" << none << 0x12ABEFu;
    QTest::newRow("rgb() commas") << "rgb(18, 171, 239)" << none << 0x12ABEFu;
    QTest::newRow("rgb() blanks") << "rgb(18 171 239)" << bgr << 0x12ABEFu;
    QTest::newRow("rgb() blanks and tabs inside") << "rgb(\t18 ,\n171 ,239 )" << none << 0x12ABEFu;
    QTest::newRow("rgba() alpha ignored") << "rgba(18,171,239,0.5)" << none << 0x12ABEFu;
    QTest::newRow("rgb() slash alpha ignored") << "rgb(18 171 239 / 50%)" << none << 0x12ABEFu;
    QTest::newRow("RGB() upper") << "RGB(0, 0, 255)" << none << 0x0000FFu;
    QTest::newRow("three numbers") << "18, 171, 239" << none << 0x12ABEFu;
    QTest::newRow("three numbers blanks") << "18 171 239" << none << 0x12ABEFu;
    QTest::newRow("named") << "darkslateblue" << none << 0x483D8Bu;
    QTest::newRow("named newest") << "rebeccapurple" << none << 0x663399u;
    QTest::newRow("named upper") << "Red" << bgr << 0xFF0000u;
    QTest::newRow("decimal own") << "1223663" << QStringList{u"Mode=0"_s} << 0x12ABEFu;
    QTest::newRow("decimal own BGR")
        << "15706898" << QStringList{u"Mode=0"_s, u"RGB=1"_s} << 0x12ABEFu;
    // A blank that belongs to the user prefix is part of the own form.
    QTest::newRow("user prefix of a blank, BGR")
        << " EFAB12" << QStringList{u"Prefix=5"_s, u"UserPrefix= "_s, u"RGB=1"_s} << 0x12ABEFu;
    QTest::newRow("user prefix ending in a blank, BGR")
        << "c EFAB12" << QStringList{u"Prefix=5"_s, u"UserPrefix=c "_s, u"RGB=1"_s} << 0x12ABEFu;
    QTest::newRow("quoted user prefix of a blank, BGR")
        << "\" EFAB12\"" << QStringList{u"Prefix=5"_s, u"UserPrefix= "_s, u"RGB=1"_s, u"Quote=1"_s}
        << 0x12ABEFu;
    QTest::newRow("user prefix that is a quote")
        << "\"EFAB12" << QStringList{u"Prefix=5"_s, u"UserPrefix=\""_s, u"RGB=1"_s} << 0x12ABEFu;
    QTest::newRow("direct format default, BGR")
        << "<font color=\"#EFAB12\">文字</font>" << QStringList{u"UseDirect=1"_s, u"RGB=1"_s}
        << 0x12ABEFu;
    QTest::newRow("direct format decimal")
        << "c=1223663;" << QStringList{u"UseDirect=1"_s, u"Direct=c=%d;"_s} << 0x12ABEFu;
    QTest::newRow("not the direct format's output: common form")
        << "#12ABEF" << QStringList{u"UseDirect=1"_s, u"RGB=1"_s} << 0x12ABEFu;
    // The forms a designer copies, read as CSS Color 4 reads them.
    QTest::newRow("CSS rgb() percentages") << "rgb(10%, 20%, 30%)" << none << 0x1A334Du;
    QTest::newRow("CSS rgb() fraction") << "rgb(18.5, 171, 239)" << none << 0x13ABEFu;
    QTest::newRow("CSS rgb() channel over 255 clamped") << "rgb(256, 0, 0)" << none << 0xFF0000u;
    QTest::newRow("CSS rgb() leading zeros") << "rgb(0001, 0, 0)" << none << 0x010000u;
    QTest::newRow("CSS hsl() commas") << "hsl(200, 88%, 50%)" << none << 0x0FA5F0u;
    QTest::newRow("CSS hsl() deg") << "hsl(200deg 88% 50%)" << bgr << 0x0FA5F0u;
    QTest::newRow("CSS #RGBA") << "#ABCD" << none << 0xAABBCCu;
    QTest::newRow("CSS #RRGGBBAA") << "#12ABEF80" << none << 0x12ABEFu;
    QTest::newRow("CSS declaration") << "color: #12ABEF;" << none << 0x12ABEFu;
    QTest::newRow("CSS trailing semicolon") << "#12ABEF;" << none << 0x12ABEFu;
    QTest::newRow("full-width bare digits") << "１２ＡＢＥＦ" << none << 0x12ABEFu;
    QTest::newRow("full-width hash") << "＃12ABEF" << none << 0x12ABEFu;
    QTest::newRow("full-width hash and digits") << "＃１２ＡＢＥＦ" << none << 0x12ABEFu;
    QTest::newRow("full-width three numbers") << "１８，１７１，２３９" << none << 0x12ABEFu;
    QTest::newRow("full-width 0x") << "０ｘ12ABEF" << none << 0x12ABEFu;
    QTest::newRow("CSS oklch()") << "oklch(40.101% 0.12332 21.555)" << none << 0x7D2329u;
    QTest::newRow("CSS lab()") << "lab(29.2345% 39.3825 20.0664)" << none << 0x7D2329u;
    QTest::newRow("quoted CSS") << "'hwb(120 20% 40%)'" << none << 0x339933u;
}

void TestColorParse::accepted()
{
    QFETCH(QString, text);
    QFETCH(QStringList, options);
    QFETCH(uint, color);
    const PastedColor parsed = ReadPastedColor(text, withOptions(options));
    QCOMPARE(parsed.kind, PastedColor::Kind::Color);
    QCOMPARE(parsed.color, Rgb(color));
}

// Whatever the program copies as a code, it reads back as the same colour.
void TestColorParse::ownCopiesReadBack()
{
    const uint colors[] = {0x000000, 0x000A0B, 0x12ABEF, 0xFEFFFF, 0xFFFFFF, 0x0000FF, 0xFF0000};
    const QByteArray userPrefixes[] = {"ABCD", "c:",  "\x90\x46", "",  " ", "  c",
                                       "c ",   " c ", "\"",       "'", "#", "0x"};
    for (int mode = 0; mode < 2; ++mode)
        for (int prefix = 0; prefix <= 5; ++prefix)
            for (const QByteArray& user : userPrefixes)
                for (int rgb = 0; rgb < 2; ++rgb)
                    for (int caps = 0; caps < 2; ++caps)
                        for (int padding = 0; padding < 2; ++padding)
                            for (int outSize = 0; outSize < 2; ++outSize)
                                for (int quote = 0; quote < 2; ++quote)
                                    for (uint c : colors) {
                                        ColorSettings s;
                                        s.Mode = mode;
                                        s.Prefix = PrefixChoice(prefix);
                                        s.UserPrefix = user;
                                        s.RGB = ByteOrder(rgb);
                                        s.Caps = caps;
                                        s.Padding = padding;
                                        s.OutSize = DigitCount(outSize);
                                        s.Quote = quote;
                                        const QString copy =
                                            FormatCodeText(
                                                s, PrefixTextFor(PrefixChoice(prefix), user),
                                                Rgb(c))
                                                .CopyText;
                                        const PastedColor parsed = ReadPastedColor(copy, s);
                                        QVERIFY2(parsed == (PastedColor{PastedColor::Kind::Color,
                                                                        Rgb(c)}),
                                                 qPrintable(copy));
                                    }
}

// A direct format with one integer conversion that shows the whole value gives
// a copy that reads back too.
void TestColorParse::directCopiesReadBack()
{
    const uint colors[] = {0x000000, 0x000A0B, 0x12ABEF, 0xFEFFFF, 0xFFFFFF, 0x0000FF, 0xFF0000};
    const char* formats[] = {
        "<font color=\"#%06X\">文字</font>",
        "%06X",
        "%x",
        "%X0",
        "12%X",
        "%d",
        "%u",
        "%o",
        "%#x",
        "%#o",
        "%+d",
        "% d",
        "%-10X|",
        "%10d",
        "%010u",
        "%.8X",
        "%.0d",
        "0x%08x;",
        "%%%X%%",
        "%ld",
        "%llX",
        "%5%X",
        "色=%X。",
        " %06X ",
        "\n%d\n",
    };
    for (const char* format : formats)
        for (int rgb = 0; rgb < 2; ++rgb)
            for (uint c : colors) {
                ColorSettings s;
                s.UseDirect = true;
                s.Direct = *cp932::encode(QString::fromUtf8(format));
                s.RGB = ByteOrder(rgb);
                const QString copy =
                    FormatCodeText(s, PrefixTextFor(s.Prefix, {}), Rgb(c)).CopyText;
                const PastedColor parsed = ReadPastedColor(copy, s);
                QVERIFY2(parsed == (PastedColor{PastedColor::Kind::Color, Rgb(c)}),
                         qPrintable(QString::fromUtf8(format) + QStringLiteral(" → ") + copy));
            }
}

// A fully transparent colour has no colour to take.
void TestColorParse::transparent_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("the name") << "transparent";
    QTest::newRow("the name in capitals") << "TRANSPARENT";
    QTest::newRow("#RGBA with zero alpha") << "#1AF0";
    QTest::newRow("#RRGGBBAA with zero alpha") << "#12ABEF00";
    QTest::newRow("rgba() alpha 0") << "rgba(18, 171, 239, 0)";
    QTest::newRow("rgba() alpha 0.0") << "rgba(18,171,239,0.0)";
    QTest::newRow("rgb() slash 0%") << "rgb(18 171 239 / 0%)";
    QTest::newRow("hsl() alpha 0") << "hsl(200 88% 50% / 0)";
    QTest::newRow("declaration of transparent") << "background: transparent;";
}

void TestColorParse::transparent()
{
    QFETCH(QString, text);
    QCOMPARE(ReadPastedColor(text, ColorSettings()).kind, PastedColor::Kind::Transparent);
}

void TestColorParse::rejected_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("options");
    const QStringList none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("blank") << "   " << none;
    QTest::newRow("word") << "hello" << none;
    QTest::newRow("too big hex") << "#1000000" << none;
    QTest::newRow("0x over 24 bits") << "0x1000000" << none;
    QTest::newRow("0x over eight digits") << "0x000012ABEF" << none;
    QTest::newRow("#RRGGB") << "#12ABE" << none;
    QTest::newRow("not hex") << "#12ABEG" << none;
    QTest::newRow("rgb() unclosed") << "rgb(18, 171, 239" << none;
    QTest::newRow("rgb() two commas") << "rgb(18,, 171, 239)" << none;
    QTest::newRow("rgb() alpha without digits") << "rgba(18, 171, 239, .)" << none;
    QTest::newRow("sentence around the code") << "the colour is #12ABEF" << none;
    QTest::newRow("CSS rule with a selector") << "a { color: #12ABEF; }" << none;
    QTest::newRow("two numbers") << "12, 34" << none;
    QTest::newRow("four numbers") << "1 2 3 4" << none;
    QTest::newRow("bare short hex") << "ABC" << none;
    QTest::newRow("decimal with a leading zero is not the own form")
        << "01223663" << QStringList{u"Mode=0"_s};
    QTest::newRow("padded own form with too few digits")
        << "ABCD2ABEF" << QStringList{u"Prefix=5"_s, u"UserPrefix=ABCD"_s};
    QTest::newRow("direct format around other digits")
        << "<font color=\"#12ABEFF\">文字</font>" << QStringList{u"UseDirect=1"_s};
}

void TestColorParse::rejected()
{
    QFETCH(QString, text);
    QFETCH(QStringList, options);
    QCOMPARE(ReadPastedColor(text, withOptions(options)).kind, PastedColor::Kind::NoColor);
}

// Texts built to make a backtracking pattern take quadratic time; each must give
// its answer (the benchmark of the worst one measures how fast).
void TestColorParse::longInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("kind");
    QTest::addColumn<uint>("color");

    const QStringList none;
    const QStringList blankPrefix{u"Prefix=5"_s, u"UserPrefix= "_s};
    const QStringList direct{u"UseDirect=1"_s, u"Direct=%d"_s};
    const int noColor = int(PastedColor::Kind::NoColor);
    const int color = int(PastedColor::Kind::Color);
    for (const QString& blank : {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\n")}) {
        const QString blanks = blank.repeated(kLong);
        const QByteArray name = blank == u" " ? "blanks" : blank == u"\t" ? "tabs" : "breaks";
        const auto row = [&](const QByteArray& shape) -> QTestData& {
            return QTest::newRow(QByteArray(shape).replace("~", name).constData());
        };
        row("1, ~, x") << QString(u"1"_s + blanks + u"x"_s) << none << noColor << 0u;
        row("1, ~, 2, ~, x") << QString(u"1"_s + blanks + u"2"_s + blanks + u"x"_s) << none
                             << noColor << 0u;
        row("rgb(1, ~") << QString(u"rgb(1"_s + blanks) << none << noColor << 0u;
        row("rgb(1, ~, 2, ~, 3, ~, x")
            << QString(u"rgb(1"_s + blanks + u"2"_s + blanks + u"3"_s + blanks + u"x"_s) << none
            << noColor << 0u;
        row("only ~") << blanks << blankPrefix << noColor << 0u;
        row("code within ~") << QString(blanks + u"#12ABEF"_s + blanks) << none << color
                             << 0x12ABEFu;
    }
    QTest::newRow("many digits") << QStringLiteral("1").repeated(kLong) << none << noColor << 0u;
    QTest::newRow("# and many hex digits")
        << QString(u"#"_s + QStringLiteral("A").repeated(kLong)) << none << noColor << 0u;
    QTest::newRow("many separators")
        << QStringLiteral("1, ").repeated(kLong) << none << noColor << 0u;
    QTest::newRow("many digits, direct format %d")
        << QStringLiteral("9").repeated(kLong) << direct << noColor << 0u;
    QTest::newRow("blank user prefix, many blanks and digits")
        << QString(QStringLiteral(" ").repeated(kLong) + u"12ABEF"_s) << blankPrefix << color
        << 0x12ABEFu;
}

void TestColorParse::longInput()
{
    QFETCH(QString, text);
    QFETCH(QStringList, options);
    QFETCH(int, kind);
    QFETCH(uint, color);
    const PastedColor parsed = ReadPastedColor(text, withOptions(options));
    QCOMPARE(int(parsed.kind), kind);
    QCOMPARE(parsed.color, Rgb(color));
}

QTEST_GUILESS_MAIN(TestColorParse)
#include "tst_colorparse.moc"
