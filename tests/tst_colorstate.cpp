#include "colordebug.h"
#include "colorstate.h"

#include <QTest>

// The colour the main window edits, without the window: what the knobs, edits,
// sample and labels show is read from here.
class TestColorState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recalcDerivesAndStores_data();
    void recalcDerivesAndStores();
    void bitsAboveTheColourAreIgnored();
    void switchingLoadsTheOtherColour();
    void swapKeepsTheChannelsUntilLoaded();
    void codeTextFollowsTheOptions();
    void directTextKeepsItsLastValueWhileOff();
};

void TestColorState::recalcDerivesAndStores_data()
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

void TestColorState::recalcDerivesAndStores()
{
    QFETCH(bool, editingText);
    QFETCH(uint, rgb);
    QFETCH(uint, bgr);
    QFETCH(uint, display);

    ColorState state;
    state.settings().Type = editingText;
    state.settings().F_Color = Rgb(0x010203);
    state.settings().F_BakColor = Rgb(0x040506);
    state.setChannel(Channel::Red, int(rgb >> 16));
    state.setChannel(Channel::Green, int((rgb >> 8) & 0xFF));
    state.setChannel(Channel::Blue, int(rgb & 0xFF));
    state.recalc();

    QCOMPARE(state.rgbValue(), Rgb(rgb));
    QCOMPARE(state.bgrValue(), Bgr(bgr));
    QCOMPARE(state.displayColor(), Bgr(display));
    // Only the edited colour takes the value.
    QCOMPARE(state.settings().F_Color, Rgb(editingText ? rgb : 0x010203));
    QCOMPARE(state.settings().F_BakColor, Rgb(editingText ? 0x040506 : rgb));
}

void TestColorState::bitsAboveTheColourAreIgnored()
{
    ColorState state;
    state.setChannels(Rgb(0x7F12ABEF));
    QCOMPARE(state.channel(Channel::Red), 0x12);
    QCOMPARE(state.channel(Channel::Green), 0xAB);
    QCOMPARE(state.channel(Channel::Blue), 0xEF);
    state.recalc();
    QCOMPARE(state.rgbValue(), Rgb(0x12ABEF));
}

void TestColorState::switchingLoadsTheOtherColour()
{
    ColorState state;
    state.settings().Type = true;
    state.settings().F_Color = Rgb(0x112233);
    state.settings().F_BakColor = Rgb(0x445566);
    QCOMPARE(state.storedEdited(), Rgb(0x112233));
    state.switchEdited();
    QVERIFY(!state.editingText());
    QCOMPARE(state.storedEdited(), Rgb(0x445566));
    state.switchEdited();
    QVERIFY(state.editingText());
}

void TestColorState::swapKeepsTheChannelsUntilLoaded()
{
    ColorState state;
    state.settings().F_Color = Rgb(0x112233);
    state.settings().F_BakColor = Rgb(0x445566);
    state.setChannels(Rgb(0x112233));
    state.swapColors();
    QCOMPARE(state.settings().F_Color, Rgb(0x445566));
    QCOMPARE(state.settings().F_BakColor, Rgb(0x112233));
    QCOMPARE(state.channel(Channel::Red), 0x11);
    state.setChannels(state.storedEdited());
    QCOMPARE(state.channel(Channel::Red), 0x44);
}

void TestColorState::codeTextFollowsTheOptions()
{
    ColorState state;
    state.setChannels(Rgb(0x12ABEF));
    state.recalc();
    state.updatePrefixText();
    state.updateStatusText();
    state.updateCodeText();
    QCOMPARE(state.prefixText(), QStringLiteral("#"));
    QCOMPARE(state.statusText(), QStringLiteral("16進ＲＧＢ"));
    QCOMPARE(state.codeText(), QStringLiteral("#12ABEF"));
    QCOMPARE(state.copyText(), QStringLiteral("#12ABEF"));

    // The prefix is kept between changes: only UpdatePrefixText reads the option.
    state.settings().Prefix = PrefixChoice::ZeroX;
    state.updateCodeText();
    QCOMPARE(state.codeText(), QStringLiteral("#12ABEF"));
    state.updatePrefixText();
    state.updateCodeText();
    QCOMPARE(state.codeText(), QStringLiteral("0x12ABEF"));

    state.settings().Quote = true;
    state.updateCodeText();
    QCOMPARE(state.copyText(), QStringLiteral("\"0x12ABEF\""));
    QCOMPARE(state.displayText(), QStringLiteral("0x12ABEF"));
}

void TestColorState::directTextKeepsItsLastValueWhileOff()
{
    ColorState state;
    state.settings().UseDirect = true;
    state.settings().Direct = "%06X";
    state.setChannels(Rgb(0x12ABEF));
    state.recalc();
    state.updateCodeText();
    QCOMPARE(state.directText(), QStringLiteral("12ABEF"));
    state.settings().UseDirect = false;
    state.setChannels(Rgb(0x000001));
    state.recalc();
    state.updateCodeText();
    QCOMPARE(state.directText(), QStringLiteral("12ABEF"));
}

QTEST_APPLESS_MAIN(TestColorState)
#include "tst_colorstate.moc"
