#include "colorstate.h"
#include "colorstateadapter.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>

using Change = std::function<void(ColorStateAdapter&)>;
Q_DECLARE_METATYPE(Change)

namespace {

ColorSettings record(bool editingText, Rgb text, Rgb back)
{
    ColorSettings s;
    s.Type = editingText;
    s.F_Color = text;
    s.F_BakColor = back;
    return s;
}

} // namespace

// The colour the main window edits, without the window: what the knobs, edits,
// sample and labels show is read from here, and every setter leaves the values
// and texts describing the state as it now is.
class TestColorState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void channelsDeriveAndStore_data();
    void channelsDeriveAndStore();
    void bitsAboveTheColourAreIgnored();
    void recordLoadsItsEditedColour();
    void switchingLoadsTheOtherColour();
    void swapLoadsTheExchangedColour();
    void codeTextFollowsEveryChange();
    void optionsNeedNoCallOrder();
    void directTextKeepsItsLastValueWhileOff();
    void positionTouchesNothingElse();

    void adapterAnnouncesWhatChanged_data();
    void adapterAnnouncesWhatChanged();
};

void TestColorState::channelsDeriveAndStore_data()
{
    QTest::addColumn<bool>("editingText");
    QTest::addColumn<uint>("rgb");
    QTest::addColumn<uint>("bgr");
    QTest::addColumn<uint>("display");

    QTest::newRow("text colour") << true << 0x12ABEFu << 0xEFAB12u << 0xEFAB12u;
    QTest::newRow("background") << false << 0x12ABEFu << 0xEFAB12u << 0xEFAB12u;
    // Painted in the key colour the sample would be see-through; the code stays true.
    QTest::newRow("key colour painted white") << true << 0xFEFFFFu << 0xFFFFFEu << 0xFFFFFFu;
    QTest::newRow("key colour as background") << false << 0xFEFFFFu << 0xFFFFFEu << 0xFFFFFFu;
    QTest::newRow("black") << true << 0x000000u << 0x000000u << 0x000000u;
}

void TestColorState::channelsDeriveAndStore()
{
    QFETCH(bool, editingText);
    QFETCH(uint, rgb);
    QFETCH(uint, bgr);
    QFETCH(uint, display);

    ColorState state;
    state.setSettings(record(editingText, Rgb(0x010203), Rgb(0x040506)));
    state.setChannel(Channel::Red, int(rgb >> 16));
    state.setChannel(Channel::Green, int((rgb >> 8) & 0xFF));
    state.setChannel(Channel::Blue, int(rgb & 0xFF));

    QCOMPARE(state.rgbValue(), Rgb(rgb));
    QCOMPARE(state.bgrValue(), Bgr(bgr));
    QCOMPARE(state.displayColor(), Bgr(display));
    // Only the edited colour takes the value.
    QCOMPARE(state.settings().F_Color, editingText ? Rgb(rgb) : Rgb(0x010203));
    QCOMPARE(state.settings().F_BakColor, editingText ? Rgb(0x040506) : Rgb(rgb));
}

void TestColorState::bitsAboveTheColourAreIgnored()
{
    ColorState state;
    state.setChannels(Rgb(0x7F12ABEF));
    QCOMPARE(state.channel(Channel::Red), 0x12);
    QCOMPARE(state.channel(Channel::Green), 0xAB);
    QCOMPARE(state.channel(Channel::Blue), 0xEF);
    QCOMPARE(state.rgbValue(), Rgb(0x12ABEF));
    QCOMPARE(state.settings().F_Color, Rgb(0x12ABEF));
}

// A record read from the file keeps the bits above the colour in the colour not
// edited; the edited one is stored as the channels give it.
void TestColorState::recordLoadsItsEditedColour()
{
    ColorState state;
    state.setSettings(record(false, Rgb(0x7F112233), Rgb(0x7F445566)));
    QCOMPARE(state.channel(Channel::Red), 0x44);
    QCOMPARE(state.rgbValue(), Rgb(0x445566));
    QCOMPARE(state.settings().F_BakColor, Rgb(0x445566));
    QCOMPARE(state.settings().F_Color, Rgb(0x7F112233));
    QCOMPARE(state.codeText(), QStringLiteral("#445566"));
}

void TestColorState::switchingLoadsTheOtherColour()
{
    ColorState state;
    state.setSettings(record(true, Rgb(0x112233), Rgb(0x445566)));
    QCOMPARE(state.storedEdited(), Rgb(0x112233));
    state.switchEdited();
    QVERIFY(!state.editingText());
    QCOMPARE(state.storedEdited(), Rgb(0x445566));
    QCOMPARE(state.channel(Channel::Red), 0x44);
    QCOMPARE(state.codeText(), QStringLiteral("#445566"));
    state.switchEdited();
    QVERIFY(state.editingText());
    QCOMPARE(state.rgbValue(), Rgb(0x112233));
}

void TestColorState::swapLoadsTheExchangedColour()
{
    ColorState state;
    state.setSettings(record(true, Rgb(0x112233), Rgb(0x445566)));
    state.swapColors();
    QCOMPARE(state.settings().F_Color, Rgb(0x445566));
    QCOMPARE(state.settings().F_BakColor, Rgb(0x112233));
    QVERIFY(state.editingText());
    QCOMPARE(state.channel(Channel::Red), 0x44);
    QCOMPARE(state.codeText(), QStringLiteral("#445566"));
}

void TestColorState::codeTextFollowsEveryChange()
{
    ColorState state;
    QCOMPARE(state.prefixText(), QStringLiteral("#"));
    QCOMPARE(state.statusText(), QStringLiteral("16進ＲＧＢ"));
    QCOMPARE(state.codeText(), QStringLiteral("#000000"));
    state.setChannels(Rgb(0x12ABEF));
    QCOMPARE(state.codeText(), QStringLiteral("#12ABEF"));
    QCOMPARE(state.copyText(), QStringLiteral("#12ABEF"));
    state.setChannel(Channel::Blue, 0x01);
    QCOMPARE(state.displayText(), QStringLiteral("#12AB01"));
    QCOMPARE(state.copyText(), QStringLiteral("#12AB01"));
}

// Changing the prefix, the order and the quotes at once gives the texts of all
// three; nothing else has to be called, in no order.
void TestColorState::optionsNeedNoCallOrder()
{
    ColorState state;
    state.setChannels(Rgb(0x12ABEF));
    ColorSettings s = state.settings();
    s.Prefix = PrefixChoice::ZeroX;
    s.RGB = ByteOrder::Bgr;
    s.Quote = true;
    state.setSettings(s);
    QCOMPARE(state.prefixText(), QStringLiteral("0x"));
    QCOMPARE(state.statusText(), QStringLiteral("16進ＢＧＲ"));
    QCOMPARE(state.displayText(), QStringLiteral("0xEFAB12"));
    QCOMPARE(state.copyText(), QStringLiteral("\"0xEFAB12\""));
    // The channels stay: the record's edited colour is the one they made.
    QCOMPARE(state.rgbValue(), Rgb(0x12ABEF));
    s = state.settings();
    s.Mode = false;
    state.setSettings(s);
    QCOMPARE(state.statusText(), QStringLiteral("数値ＢＧＲ"));
    QCOMPARE(state.copyText(), QStringLiteral("\"15706898\""));
}

void TestColorState::directTextKeepsItsLastValueWhileOff()
{
    ColorState state;
    ColorSettings s = state.settings();
    s.UseDirect = true;
    s.Direct = "%06X";
    state.setSettings(s);
    state.setChannels(Rgb(0x12ABEF));
    QCOMPARE(state.directText(), QStringLiteral("12ABEF"));
    QCOMPARE(state.copyText(), QStringLiteral("12ABEF"));
    s = state.settings();
    s.UseDirect = false;
    state.setSettings(s);
    QCOMPARE(state.copyText(), QStringLiteral("#12ABEF"));
    state.setChannels(Rgb(0x000001));
    QCOMPARE(state.directText(), QStringLiteral("12ABEF"));
}

void TestColorState::positionTouchesNothingElse()
{
    ColorState state;
    state.setChannels(Rgb(0x12ABEF));
    const ColorSettings before = state.settings();
    state.setWindowPosition(-40, 300);
    QCOMPARE(state.settings().Left, -40);
    QCOMPARE(state.settings().Top, 300);
    ColorSettings moved = before;
    moved.Left = -40;
    moved.Top = 300;
    QVERIFY(state.settings() == moved);
    QCOMPARE(state.codeText(), QStringLiteral("#12ABEF"));
}

void TestColorState::adapterAnnouncesWhatChanged_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QList<bool>>("colour"); // the typed flag of each colorChanged
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("options");
    QTest::newRow("knob") << Change(
                                 [](ColorStateAdapter& c) { c.setChannel(Channel::Green, 0x80); })
                          << QList<bool>{false} << 0 << 0;
    QTest::newRow("typed value") << Change([](ColorStateAdapter& c) {
        c.setChannel(Channel::Green, 0x80, true);
    }) << QList<bool>{true} << 0 << 0;
    QTest::newRow("picked colour")
        << Change([](ColorStateAdapter& c) { c.setChannels(Rgb(0x808080)); }) << QList<bool>{false}
        << 0 << 0;
    QTest::newRow("switch") << Change([](ColorStateAdapter& c) { c.switchEdited(); })
                            << QList<bool>{false} << 1 << 0;
    QTest::newRow("swap") << Change([](ColorStateAdapter& c) { c.swapColors(); })
                          << QList<bool>{false} << 0 << 0;
    // A dialog that changed only options leaves the colour's views alone, and
    // one closed without a change announces nothing.
    QTest::newRow("options") << Change([](ColorStateAdapter& c) {
        ColorSettings s = c.state().settings();
        s.Caps = false;
        s.Sample = "abc";
        c.setSettings(s);
    }) << QList<bool>{} << 0 << 1;
    QTest::newRow("same record") << Change([](ColorStateAdapter& c) {
        c.setSettings(c.state().settings());
    }) << QList<bool>{} << 0 << 0;
    QTest::newRow("record editing the other colour") << Change([](ColorStateAdapter& c) {
        ColorSettings s = c.state().settings();
        s.Type = false;
        c.setSettings(s);
    }) << QList<bool>{false} << 1 << 0;
    QTest::newRow("position") << Change([](ColorStateAdapter& c) { c.setWindowPosition(10, 20); })
                              << QList<bool>{} << 0 << 0;
}

void TestColorState::adapterAnnouncesWhatChanged()
{
    QFETCH(Change, change);
    QFETCH(QList<bool>, colour);
    QFETCH(int, edited);
    QFETCH(int, options);
    ColorStateAdapter colors;
    colors.setSettings(record(true, Rgb(0x112233), Rgb(0x445566)));
    QSignalSpy colourSpy(&colors, &ColorStateAdapter::colorChanged);
    QSignalSpy editedSpy(&colors, &ColorStateAdapter::editedChanged);
    QSignalSpy optionsSpy(&colors, &ColorStateAdapter::optionsChanged);
    change(colors);
    QList<bool> typed;
    for (const QList<QVariant>& args : colourSpy)
        typed.append(args.at(0).toBool());
    QCOMPARE(typed, colour);
    QCOMPARE(editedSpy.count(), edited);
    QCOMPARE(optionsSpy.count(), options);
}

QTEST_APPLESS_MAIN(TestColorState)
#include "tst_colorstate.moc"
