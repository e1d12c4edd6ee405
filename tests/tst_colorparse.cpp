#include "codetext.h"
#include "colorparse.h"
#include "cp932.h"

#include <QTest>

class TestColorParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accepted_data();
    void accepted();
    void ownCopiesReadBack();
    void rejected_data();
    void rejected();
};

void TestColorParse::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rgbOrder"); // the RGB option in force
    QTest::addColumn<bool>("hex");     // the Mode option in force
    QTest::addColumn<uint>("color");

    QTest::newRow("#RRGGBB") << "#12ABEF" << 0 << true << 0x12ABEFu;
    QTest::newRow("own #RRGGBB in BGR order") << "#EFAB12" << 1 << true << 0x12ABEFu;
    QTest::newRow("lower case") << "#12abef" << 0 << true << 0x12ABEFu;
    QTest::newRow("blanks around") << "  #12ABEF \n" << 0 << true << 0x12ABEFu;
    QTest::newRow("quoted") << "\"#12ABEF\"" << 0 << true << 0x12ABEFu;
    QTest::newRow("#RGB") << "#1AF" << 0 << true << 0x11AAFFu;
    QTest::newRow("#RGB stays RGB in BGR order") << "#1AF" << 1 << true << 0x11AAFFu;
    QTest::newRow("0x") << "0x12ABEF" << 0 << true << 0x12ABEFu;
    QTest::newRow("0x other form RGB even in BGR order") << "0x12ABEF" << 1 << true << 0x12ABEFu;
    QTest::newRow("dollar") << "$12ABEF" << 0 << true << 0x12ABEFu;
    QTest::newRow("&H") << "&H12ABEF" << 0 << true << 0x12ABEFu;
    QTest::newRow("&h lower") << "&h12abef" << 0 << true << 0x12ABEFu;
    QTest::newRow("eight digits") << "#0012ABEF" << 0 << true << 0x12ABEFu;
    QTest::newRow("bare six digits") << "12ABEF" << 0 << true << 0x12ABEFu;
    QTest::newRow("rgb() commas") << "rgb(18, 171, 239)" << 0 << true << 0x12ABEFu;
    QTest::newRow("rgb() blanks") << "rgb(18 171 239)" << 1 << true << 0x12ABEFu;
    QTest::newRow("rgba() alpha ignored") << "rgba(18,171,239,0.5)" << 0 << true << 0x12ABEFu;
    QTest::newRow("RGB() upper") << "RGB(0, 0, 255)" << 0 << true << 0x0000FFu;
    QTest::newRow("three numbers") << "18, 171, 239" << 0 << true << 0x12ABEFu;
    QTest::newRow("three numbers blanks") << "18 171 239" << 0 << true << 0x12ABEFu;
    QTest::newRow("named") << "darkslateblue" << 0 << true << 0x483D8Bu;
    QTest::newRow("named newest") << "rebeccapurple" << 0 << true << 0x663399u;
    QTest::newRow("named upper") << "Red" << 1 << true << 0xFF0000u;
    QTest::newRow("decimal own") << "1223663" << 0 << false << 0x12ABEFu;
    QTest::newRow("decimal own BGR") << "15706898" << 1 << false << 0x12ABEFu;
}

void TestColorParse::accepted()
{
    QFETCH(QString, text);
    QFETCH(int, rgbOrder);
    QFETCH(bool, hex);
    QFETCH(uint, color);
    ColorSettings s;
    s.RGB = rgbOrder;
    s.Mode = hex;
    const auto parsed = ParseColorText(text, s);
    QVERIFY(parsed);
    QCOMPARE(*parsed, color);
}

// Whatever the program copies as a code, it reads back as the same colour.
void TestColorParse::ownCopiesReadBack()
{
    const uint colors[] = {0x000000, 0x000A0B, 0x12ABEF, 0xFEFFFF, 0xFFFFFF, 0x0000FF, 0xFF0000};
    const QByteArray userPrefixes[] = {"ABCD", "c:", "\x90\x46", ""};
    int checked = 0;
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
                                        s.Prefix = prefix;
                                        s.UserPrefix = user;
                                        s.RGB = rgb;
                                        s.Caps = caps;
                                        s.Padding = padding;
                                        s.OutSize = outSize;
                                        s.Quote = quote;
                                        const QString copy =
                                            FormatCodeText(s, PrefixTextFor(prefix, user), c)
                                                .CopyText;
                                        const auto parsed = ParseColorText(copy, s);
                                        QVERIFY2(parsed && *parsed == c, qPrintable(copy));
                                        ++checked;
                                    }
    QVERIFY(checked > 0);
}

void TestColorParse::rejected_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("word") << "hello";
    QTest::newRow("too big hex") << "#1000000";
    QTest::newRow("#RRGGB") << "#12ABE";
    QTest::newRow("not hex") << "#12ABEG";
    QTest::newRow("channel over 255") << "rgb(256, 0, 0)";
    QTest::newRow("two numbers") << "12, 34";
    QTest::newRow("four numbers") << "1 2 3 4";
    QTest::newRow("bare short hex") << "ABC";
    QTest::newRow("sentence") << "color: #12ABEF;";
    QTest::newRow("full-width digits") << "＃１２ＡＢＥＦ";
}

void TestColorParse::rejected()
{
    QFETCH(QString, text);
    QVERIFY(!ParseColorText(text, ColorSettings()));
}

QTEST_GUILESS_MAIN(TestColorParse)
#include "tst_colorparse.moc"
