#include "commandline.h"
#include "cp932.h"
#include "csscolor.h"
#include "cssform.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void texts();
    void cssForms_data();
    void cssForms();
    void cssFormsReadBack();
};

using Action = CommandLine::Action;
Q_DECLARE_METATYPE(CommandLine::Action)

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    // The form's name, "direct:" and the direct text, or for a wrong command line
    // a part of its error.
    QTest::addColumn<QString>("detail");

    QTest::newRow("nothing opens the board") << QStringList{} << Action::Board << QString();
    QTest::newRow("Qt's options are skipped")
        << QStringList{u"-qwindowtitle"_s, u"Foo"_s,          u"-name"_s,        u"Bar"_s,
                       u"-platform"_s,     u"offscreen"_s,    u"-display"_s,     u":4711"_s,
                       u"-session"_s,      u"s1"_s,           u"-reverse"_s,     u"-stylesheet"_s,
                       u"missing.qss"_s,   u"-widgetcount"_s, u"-style=fusion"_s}
        << Action::Board << QString();
    QTest::newRow("Qt's options with two dashes")
        << QStringList{u"--platform"_s, u"offscreen"_s, u"--reverse"_s} << Action::Board
        << QString();
    QTest::newRow("a Qt option's value is not an option")
        << QStringList{u"-qwindowtitle"_s, u"--pick"_s} << Action::Board << QString();
    QTest::newRow("help") << QStringList{u"--help"_s} << Action::Help << QString();
    QTest::newRow("help shortened") << QStringList{u"--he"_s} << Action::Help << QString();
    QTest::newRow("help before a wrong option")
        << QStringList{u"--help"_s, u"--bogus"_s} << Action::Help << QString();
    QTest::newRow("a wrong option before help") << QStringList{u"--bogus"_s, u"--help"_s}
                                                << Action::Wrong << "unrecognized option '--bogus'";
    QTest::newRow("version") << QStringList{u"--version"_s} << Action::Version << QString();
    QTest::newRow("version beside pick")
        << QStringList{u"--pick"_s, u"--version"_s} << Action::Version << QString();
    QTest::newRow("pick") << QStringList{u"--pick"_s} << Action::Pick << QString();
    QTest::newRow("pick after Qt's options")
        << QStringList{u"-display"_s, u":1"_s, u"--pick"_s} << Action::Pick << QString();
    QTest::newRow("format after =")
        << QStringList{u"--pick"_s, u"--format=hex"_s} << Action::Pick << "hex";
    QTest::newRow("format as the next argument, before pick")
        << QStringList{u"--format"_s, u"oklch"_s, u"--pick"_s} << Action::Pick << "oklch";
    QTest::newRow("format shortened")
        << QStringList{u"--fo=hsl"_s, u"--pi"_s} << Action::Pick << "hsl";
    QTest::newRow("the last format counts")
        << QStringList{u"--pick"_s, u"--format=hex"_s, u"--format=rgb"_s} << Action::Pick << "rgb";
    QTest::newRow("direct text") << QStringList{u"--pick"_s, u"--format=direct:<%06X>"_s}
                                 << Action::Pick << "direct:<%06X>";
    QTest::newRow("direct text with an = and Japanese")
        << QStringList{u"--pick"_s, u"--format=direct:色=%d"_s} << Action::Pick << "direct:色=%d";
    QTest::newRow("empty direct text")
        << QStringList{u"--pick"_s, u"--format=direct:"_s} << Action::Pick << "direct:";
    QTest::newRow("direct text outside CP932")
        << QStringList{u"--pick"_s, u"--format=direct:\U0001F600"_s} << Action::Wrong
        << "outside CP932";
    QTest::newRow("form names are exact")
        << QStringList{u"--pick"_s, u"--format=HEX"_s} << Action::Wrong
        << "invalid argument 'HEX' for '--format'";
    QTest::newRow("unknown form") << QStringList{u"--pick"_s, u"--format=cmyk"_s} << Action::Wrong
                                  << "invalid argument 'cmyk'";
    QTest::newRow("format without its value")
        << QStringList{u"--pick"_s, u"--format"_s} << Action::Wrong << "requires an argument";
    QTest::newRow("format without pick")
        << QStringList{u"--format=hex"_s} << Action::Wrong << "needs '--pick'";
    QTest::newRow("pick takes no value")
        << QStringList{u"--pick=now"_s} << Action::Wrong << "'--pick' doesn't allow an argument";
    QTest::newRow("unknown long option")
        << QStringList{u"--pik"_s} << Action::Wrong << "unrecognized option '--pik'";
    QTest::newRow("unknown short option")
        << QStringList{u"-p"_s} << Action::Wrong << "unrecognized option '-p'";
    QTest::newRow("an operand") << QStringList{u"red"_s} << Action::Wrong << "extra operand 'red'";
    QTest::newRow("a lone dash") << QStringList{u"-"_s} << Action::Wrong << "extra operand '-'";
    QTest::newRow("-- ends the options")
        << QStringList{u"--pick"_s, u"--"_s} << Action::Pick << QString();
    QTest::newRow("after --, an option is an operand")
        << QStringList{u"--"_s, u"--pick"_s} << Action::Wrong << "extra operand '--pick'";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, detail);

    const CommandLine c = ParseCommandLine(arguments);
    QCOMPARE(c.action, action);
    if (action == Action::Wrong) {
        QVERIFY2(c.error.contains(detail), qPrintable(c.error));
        QVERIFY(!c.error.contains(u'\n'));
        return;
    }
    if (!c.format) {
        QVERIFY(detail.isEmpty());
    } else if (c.format->css) {
        QCOMPARE(CssFormName(*c.format->css), detail);
    } else {
        // The direct text is CP932, as the settings hold it.
        QVERIFY(detail.startsWith(u"direct:"));
        QCOMPARE(c.format->direct, cp932::encode(QStringView(detail).mid(7)).value());
    }
}

void TestCommandLine::texts()
{
    for (const bool english : {true, false}) {
        const QString help = HelpText(english, QStringLiteral("/home/u/.config/ozmel/ozmel.ini"));
        QVERIFY(help.startsWith(english ? u"Usage: ozmel " : u"使い方: ozmel "));
        for (const char* option : {"--pick", "--format=", "--help", "--version"})
            QVERIFY2(help.contains(QLatin1StringView(option)), option);
        QVERIFY(help.contains(u"/home/u/.config/ozmel/ozmel.ini\n"));
        const QString version = VersionText(english);
        QVERIFY(version.startsWith(u"ozmel " OZMEL_TEST_VERSION "\n"));
        QVERIFY(version.contains(u"License MIT"));
        const QString wrong = WrongCommandLineText(english, QStringLiteral("extra operand 'x'"));
        const QStringList lines = wrong.split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("ozmel: extra operand 'x'"));
        QVERIFY(help.startsWith(lines.value(1)));
        QVERIFY(lines.value(2).contains(u"'ozmel --help'"));
    }
}

void TestCommandLine::cssForms_data()
{
    QTest::addColumn<uint>("color");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("rgb");
    QTest::addColumn<QString>("hsl");
    QTest::addColumn<QString>("oklch");

    QTest::newRow("the manual's colour") << 0x12ABEFu << "#12abef"
                                         << "rgb(18 171 239)"
                                         << "hsl(198.5 87.4% 50.4%)"
                                         << "oklch(70.2% 0.1492 236.56)";
    QTest::newRow("black: no hue") << 0x000000u << "#000000"
                                   << "rgb(0 0 0)"
                                   << "hsl(0 0% 0%)"
                                   << "oklch(0% 0 0)";
    QTest::newRow("white: no hue") << 0xFFFFFFu << "#ffffff"
                                   << "rgb(255 255 255)"
                                   << "hsl(0 0% 100%)"
                                   << "oklch(100% 0 0)";
    QTest::newRow("grey: no hue") << 0x808080u << "#808080"
                                  << "rgb(128 128 128)"
                                  << "hsl(0 0% 50%)"
                                  << "oklch(60% 0 0)";
    QTest::newRow("red") << 0xFF0000u << "#ff0000"
                         << "rgb(255 0 0)"
                         << "hsl(0 100% 50%)"
                         << "oklch(62.8% 0.258 29.2)";
    QTest::newRow("leading zeros kept") << 0x00000Au << "#00000a"
                                        << "rgb(0 0 10)"
                                        << "hsl(240 100% 2%)"
                                        << "oklch(6.5% 0.045 264.1)";
}

void TestCommandLine::cssForms()
{
    QFETCH(uint, color);
    QFETCH(QString, hex);
    QFETCH(QString, rgb);
    QFETCH(QString, hsl);
    QFETCH(QString, oklch);
    QCOMPARE(CssFormText(CssForm::Hex, Rgb(color)), hex);
    QCOMPARE(CssFormText(CssForm::Rgb, Rgb(color)), rgb);
    QCOMPARE(CssFormText(CssForm::Hsl, Rgb(color)), hsl);
    QCOMPARE(CssFormText(CssForm::Oklch, Rgb(color)), oklch);
}

// Every form reads back, by the paste's CSS reader, as the colour it was made
// of; the high byte a stored colour may carry is not part of the colour.
void TestCommandLine::cssFormsReadBack()
{
    for (int r = 0; r < 256; r += 17) {
        for (int g = 0; g < 256; g += 3) {
            for (int b = 0; b < 256; b += 5) {
                const Rgb c = Rgb::FromChannels(r, g, b);
                for (CssForm form : kCssForms) {
                    const QString text = CssFormText(form, Rgb(c.value() | 0x7F000000));
                    const CssColor read = ParseCssColor(text);
                    if (read.kind != CssColor::Kind::Color || read.code() != c)
                        QFAIL(qPrintable(text + u" for " + QString::number(c.value(), 16)));
                }
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
