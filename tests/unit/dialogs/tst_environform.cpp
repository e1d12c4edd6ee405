#include "colordebug.h"
#include "controls.h"
#include "cp932.h"
#include "cp932lineedit.h"
#include "environform.h"
#include "fonts.h"
#include "radiogroup.h"
#include "settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A control's own enabled flag, which the enabling rules set; isEnabled()
// also falls with a disabled parent.
bool own(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

QByteArray sjis(const QString& text)
{
    return cp932::encode(text).value();
}

// Key presses that carry text, as a keyboard layout delivers them;
// QTest::keyClicks would squeeze every character into Latin-1.
void typeText(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = text[i].isHighSurrogate() ? 2 : 1;
        const QString ch = text.mid(i, len);
        i += len;
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, ch, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, ch, Qt::NoModifier);
    }
}

void openMenuOn(QWidget* w)
{
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestEnvironForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void formFrame();
    void fillingSetsEnabling_data();
    void fillingSetsEnabling();
    void okCopiesEveryControlBack_data();
    void okCopiesEveryControlBack();
    void untouchedTextsGoBackByteForByte();
    void endings_data();
    void endings();

    void paddingOffThenHexOffOnEnablesDigitCount();
    void directSetLeavesHexPanelAsItWas_data();
    void directSetLeavesHexPanelAsItWas();
    void otherPrefixDisablesUserPrefixButKeepsIt();
    void settingTheSameValueRunsNoHandler();

    void radioGroupIndex_data();
    void radioGroupIndex();
    void radioGroupUserClicks();

    void menuEnabling_data();
    void menuEnabling();
    void noMenuOnDisabledControl();
    void menuKeysActOnControlOfLastMenu();
    void disabledMenuItemSwallowsItsKey();
    void sampleEditKeepsItsOwnCopy();
    void menuDeleteWithoutSelectionKeepsText();

    void typedTextByteLimit_data();
    void typedTextByteLimit();
    void inputMethodCommitIsCut();
    void pasteByteLimit_data();
    void pasteByteLimit();
    void refusedKeyKeepsUndo();
    void keyOverSelection_data();
    void keyOverSelection();
    void storedTextOverLimitShownWhole();

    void labelClicksFocusTheirEdits();
    void tabOrder();
    void explanationLines();
    void captionsHaveGlyphs();

private:
    TEnvironForm* show(const ColorSettings& s);
    void activate();

    ColorSettings m_settings;
    std::unique_ptr<TEnvironForm> m_form;
};

void TestEnvironForm::initTestCase()
{
    InstallFontSubstitutions();
}

void TestEnvironForm::cleanup()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    m_form.reset();
}

TEnvironForm* TestEnvironForm::show(const ColorSettings& s)
{
    m_settings = s;
    m_form = std::make_unique<TEnvironForm>(m_settings);
    m_form->show();
    return m_form.get();
}

void TestEnvironForm::activate()
{
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestEnvironForm::formFrame()
{
    QWidget parent;
    parent.setGeometry(10, 10, 100, 100);
    parent.show();
    TEnvironForm f(m_settings, &parent);
    QCOMPARE(f.size(), QSize(414, 429));
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QCOMPARE(f.windowTitle(), QStringLiteral("ツールの設定"));
    const Qt::WindowFlags flags = f.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(f.geometry().center(), parent.screen()->geometry().center());
}

void TestEnvironForm::fillingSetsEnabling_data()
{
    QTest::addColumn<bool>("mode");
    QTest::addColumn<bool>("padding");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<bool>("useDirect");
    QTest::addColumn<int>("shownPrefix");

    QTest::newRow("defaults") << true << true << 1 << false << 1;
    QTest::newRow("decimal") << false << true << 1 << false << 1;
    QTest::newRow("no padding") << true << false << 1 << false << 1;
    QTest::newRow("decimal, no padding") << false << false << 1 << false << 1;
    QTest::newRow("user prefix") << true << true << 5 << false << 5;
    QTest::newRow("user prefix, decimal") << false << true << 5 << false << 5;
    QTest::newRow("prefix 9 shows the last item") << true << true << 9 << false << 5;
    QTest::newRow("prefix -3 shows none") << true << true << -3 << false << -1;
    QTest::newRow("prefix 0") << true << true << 0 << false << 0;
    QTest::newRow("direct") << true << true << 1 << true << 1;
    QTest::newRow("direct, decimal, user prefix") << false << false << 5 << true << 5;
}

void TestEnvironForm::fillingSetsEnabling()
{
    QFETCH(bool, mode);
    QFETCH(bool, padding);
    QFETCH(int, prefix);
    QFETCH(bool, useDirect);
    QFETCH(int, shownPrefix);

    ColorSettings s;
    s.Mode = mode;
    s.Padding = padding;
    s.Prefix = PrefixChoice(prefix);
    s.UseDirect = useDirect;
    TEnvironForm* f = show(s);
    auto* rg_Head = control<RadioGroup>(*f, "rg_Head");
    auto* chk_UseHex = control<QCheckBox>(*f, "chk_UseHex");
    auto* chk_Pudding = control<QCheckBox>(*f, "chk_Pudding");
    auto* rg_Padding = control<RadioGroup>(*f, "rg_Padding");
    auto* ed_UserPrefix = control<Cp932LineEdit>(*f, "ed_UserPrefix");
    auto* ed_DirectText = control<Cp932LineEdit>(*f, "ed_DirectText");

    QCOMPARE(rg_Head->ItemIndex(), shownPrefix);
    QCOMPARE(chk_UseHex->isChecked(), mode);
    QCOMPARE(chk_Pudding->isChecked(), padding);
    QCOMPARE(control<QCheckBox>(*f, "chk_DirectSet")->isChecked(), useDirect);

    for (QWidget* w :
         {static_cast<QWidget*>(control<QFrame>(*f, "pnl_16")), static_cast<QWidget*>(rg_Head),
          static_cast<QWidget*>(control<QCheckBox>(*f, "chk_Capital")),
          static_cast<QWidget*>(chk_Pudding)})
        QCOMPARE(own(w), mode);
    QCOMPARE(own(rg_Padding), mode && padding);
    QCOMPARE(own(control<QLabel>(*f, "lbl_UserPrefix")), shownPrefix == 5);
    QCOMPARE(own(ed_UserPrefix), shownPrefix == 5);
    QCOMPARE(own(control<QFrame>(*f, "pnl_DirectSet")), useDirect);
    QCOMPARE(own(ed_DirectText), useDirect);
    QCOMPARE(own(chk_UseHex), !useDirect);

    // What the user can actually reach: a disabled panel takes its contents.
    QCOMPARE(ed_UserPrefix->isEnabled(), mode && shownPrefix == 5);
    QCOMPARE(rg_Head->button(0)->isEnabled(), mode);
    QCOMPARE(rg_Padding->button(1)->isEnabled(), mode && padding);
    QCOMPARE(ed_DirectText->isEnabled(), useDirect);
    QCOMPARE(control<QPlainTextEdit>(*f, "mem_Explain")->isEnabled(), useDirect);
    QCOMPARE(chk_UseHex->isEnabled(), !useDirect);
}

void TestEnvironForm::okCopiesEveryControlBack_data()
{
    QTest::addColumn<int>("prefix");
    QTest::addColumn<int>("rgb");
    QTest::addColumn<int>("outSize");
    QTest::addColumn<int>("prefixAfter");
    QTest::addColumn<int>("rgbAfter");
    QTest::addColumn<int>("outSizeAfter");

    QTest::newRow("in range") << 2 << 1 << 1 << 2 << 1 << 1;
    QTest::newRow("past the last items") << 9 << 7 << 5 << 5 << 1 << 1;
    QTest::newRow("below none") << -3 << -2 << -9 << -1 << -1 << -1;
}

void TestEnvironForm::okCopiesEveryControlBack()
{
    QFETCH(int, prefix);
    QFETCH(int, rgb);
    QFETCH(int, outSize);
    QFETCH(int, prefixAfter);
    QFETCH(int, rgbAfter);
    QFETCH(int, outSizeAfter);

    // Decimal display and no direct set leave most controls disabled; their
    // values go back all the same.
    ColorSettings s;
    s.Mode = false;
    s.Quote = true;
    s.Prefix = PrefixChoice(prefix);
    s.UserPrefix = "ab";
    s.RGB = ByteOrder(rgb);
    s.Caps = false;
    s.Padding = false;
    s.OutSize = DigitCount(outSize);
    s.Sample = sjis(QStringLiteral("見本"));
    s.UseDirect = false;
    s.Direct = "%d";
    s.MultiExec = true;
    s.F_Color = Rgb(0x123456);
    TEnvironForm* f = show(s);

    ColorSettings out;
    f->CopyTo(out);
    ColorSettings expected = s;
    expected.Prefix = PrefixChoice(prefixAfter);
    expected.RGB = ByteOrder(rgbAfter);
    expected.OutSize = DigitCount(outSizeAfter);
    // The dialog does not own the colours, the edited colour or the position.
    expected.F_Color = out.F_Color;
    QCOMPARE(out, expected);

    // Changes made while disabled are copied too.
    control<QCheckBox>(*f, "chk_Capital")->setChecked(true);
    control<Cp932LineEdit>(*f, "ed_DirectText")->setText(QStringLiteral("#%06X"));
    f->CopyTo(out);
    QVERIFY(out.Caps);
    QCOMPARE(out.Direct, QByteArray("#%06X"));
}

void TestEnvironForm::untouchedTextsGoBackByteForByte()
{
    // 0x8790 decodes to the same character as 0x81E0, which encoding yields;
    // 0xFF is no CP932 character at all.
    ColorSettings s;
    s.UserPrefix = QByteArray("\x87\x90", 2);
    s.Sample = QByteArray("a\xFFz");
    TEnvironForm* f = show(s);
    auto* ed_SampleStr = control<Cp932LineEdit>(*f, "ed_SampleStr");
    ColorSettings out;
    f->CopyTo(out);
    QCOMPARE(out.UserPrefix, s.UserPrefix);
    QCOMPARE(out.Sample, s.Sample);

    ed_SampleStr->setCursorPosition(3);
    typeText(ed_SampleStr, QStringLiteral("!"));
    f->CopyTo(out);
    QCOMPARE(out.Sample, QByteArray("a?z!"));
}

void TestEnvironForm::endings_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("OK button") << "ok" << int(QDialog::Accepted);
    QTest::newRow("Enter") << "enter" << int(QDialog::Accepted);
    QTest::newRow("Cancel button") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("Esc") << "esc" << int(QDialog::Rejected);
    QTest::newRow("close box") << "close" << int(QDialog::Rejected);
}

void TestEnvironForm::endings()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    TEnvironForm* f = show(ColorSettings());
    activate();
    f->setResult(-1);
    if (how == u"ok")
        QTest::mouseClick(control<QPushButton>(*f, "btn_OK"), Qt::LeftButton);
    else if (how == u"cancel")
        QTest::mouseClick(control<QPushButton>(*f, "btn_Cancesl"), Qt::LeftButton);
    else if (how == u"enter")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else if (how == u"esc")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        f->close();
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), result);
}

void TestEnvironForm::paddingOffThenHexOffOnEnablesDigitCount()
{
    TEnvironForm* f = show(ColorSettings());
    auto* chk_Pudding = control<QCheckBox>(*f, "chk_Pudding");
    auto* rg_Padding = control<RadioGroup>(*f, "rg_Padding");
    auto* chk_UseHex = control<QCheckBox>(*f, "chk_UseHex");
    chk_Pudding->click();
    QVERIFY(!own(rg_Padding));
    chk_UseHex->click();
    chk_UseHex->click();
    QVERIFY(!chk_Pudding->isChecked());
    QVERIFY(own(rg_Padding));
    QVERIFY(rg_Padding->isEnabled());
}

void TestEnvironForm::directSetLeavesHexPanelAsItWas_data()
{
    QTest::addColumn<bool>("mode");
    QTest::newRow("hexadecimal") << true;
    QTest::newRow("decimal") << false;
}

void TestEnvironForm::directSetLeavesHexPanelAsItWas()
{
    QFETCH(bool, mode);
    ColorSettings s;
    s.Mode = mode;
    s.Padding = false;
    TEnvironForm* f = show(s);
    auto* chk_DirectSet = control<QCheckBox>(*f, "chk_DirectSet");
    auto* chk_UseHex = control<QCheckBox>(*f, "chk_UseHex");
    auto* pnl_DirectSet = control<QFrame>(*f, "pnl_DirectSet");
    auto* ed_DirectText = control<Cp932LineEdit>(*f, "ed_DirectText");
    const QList<QWidget*> inPanel = {control<QFrame>(*f, "pnl_16"),
                                     control<RadioGroup>(*f, "rg_Head"),
                                     control<QCheckBox>(*f, "chk_Capital"),
                                     control<QCheckBox>(*f, "chk_Pudding"),
                                     control<RadioGroup>(*f, "rg_Padding"),
                                     control<QLabel>(*f, "lbl_UserPrefix"),
                                     control<Cp932LineEdit>(*f, "ed_UserPrefix")};
    QList<bool> before;
    for (QWidget* w : inPanel)
        before << own(w);

    chk_DirectSet->click();
    QVERIFY(!own(chk_UseHex));
    QCOMPARE(chk_UseHex->isChecked(), mode);
    QVERIFY(own(pnl_DirectSet) && own(ed_DirectText));
    QList<bool> after;
    for (QWidget* w : inPanel)
        after << own(w);
    QCOMPARE(after, before);

    chk_DirectSet->click();
    QVERIFY(own(chk_UseHex));
    QVERIFY(!own(pnl_DirectSet) && !own(ed_DirectText));
}

void TestEnvironForm::otherPrefixDisablesUserPrefixButKeepsIt()
{
    ColorSettings s;
    s.Prefix = PrefixChoice::User;
    s.UserPrefix = "AB";
    TEnvironForm* f = show(s);
    auto* ed_UserPrefix = control<Cp932LineEdit>(*f, "ed_UserPrefix");
    QVERIFY(ed_UserPrefix->isEnabled());
    control<RadioGroup>(*f, "rg_Head")->button(2)->click();
    QVERIFY(!own(ed_UserPrefix));
    QVERIFY(!own(control<QLabel>(*f, "lbl_UserPrefix")));
    ColorSettings out;
    f->CopyTo(out);
    QCOMPARE(out.Prefix, PrefixChoice::ZeroX);
    QCOMPARE(out.UserPrefix, QByteArray("AB"));
}

void TestEnvironForm::settingTheSameValueRunsNoHandler()
{
    TEnvironForm* f = show(ColorSettings());
    auto* ed_UserPrefix = control<Cp932LineEdit>(*f, "ed_UserPrefix");
    auto* rg_Padding = control<RadioGroup>(*f, "rg_Padding");
    auto* ed_DirectText = control<Cp932LineEdit>(*f, "ed_DirectText");
    auto* pnl_16 = control<QFrame>(*f, "pnl_16");
    // Upset the states by hand; a set to the current value must not repair them.
    ed_UserPrefix->setEnabled(true);
    rg_Padding->setEnabled(false);
    ed_DirectText->setEnabled(true);
    pnl_16->setEnabled(false);
    control<RadioGroup>(*f, "rg_Head")->setItemIndex(1);
    control<QCheckBox>(*f, "chk_Pudding")->setChecked(true);
    control<QCheckBox>(*f, "chk_DirectSet")->setChecked(false);
    control<QCheckBox>(*f, "chk_UseHex")->setChecked(true);
    // Showing again fills the dialog again.
    f->hide();
    f->show();
    QVERIFY(own(ed_UserPrefix));
    QVERIFY(!own(rg_Padding));
    QVERIFY(own(ed_DirectText));
    QVERIFY(!own(pnl_16));
}

void TestEnvironForm::radioGroupIndex_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("clicks");

    QTest::newRow("to another item") << 0 << 2 << 2 << 1;
    QTest::newRow("to the same item") << 1 << 1 << 1 << 0;
    QTest::newRow("to none") << 1 << -1 << -1 << 1;
    QTest::newRow("below none clamps to none") << 1 << -7 << -1 << 1;
    QTest::newRow("none to below none") << -1 << -7 << -1 << 0;
    QTest::newRow("past the end clamps to the last") << 0 << 9 << 2 << 1;
    QTest::newRow("last to past the end") << 2 << 9 << 2 << 0;
    QTest::newRow("none to an item") << -1 << 0 << 0 << 1;
}

void TestEnvironForm::radioGroupIndex()
{
    QFETCH(int, start);
    QFETCH(int, set);
    QFETCH(int, index);
    QFETCH(int, clicks);

    RadioGroup g;
    g.setItems({u"a"_s, u"b"_s, u"c"_s});
    g.setItemIndex(start);
    QCOMPARE(g.ItemIndex(), start);
    QSignalSpy spy(&g, &RadioGroup::clicked);
    g.setItemIndex(set);
    QCOMPARE(g.ItemIndex(), index);
    QCOMPARE(spy.count(), clicks);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(g.button(i)->isChecked(), i == index);
}

void TestEnvironForm::radioGroupUserClicks()
{
    RadioGroup g;
    g.setColumns(2);
    g.setGeometry(0, 0, 219, 87);
    g.setItems({u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
    g.setItemIndex(-1);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy spy(&g, &RadioGroup::clicked);
    // On the indicator: the rest of the button's width takes no clicks.
    const QPoint indicator(6, g.button(4)->height() / 2);
    QTest::mouseClick(g.button(4), Qt::LeftButton, {}, indicator);
    QCOMPARE(g.ItemIndex(), 4);
    QCOMPARE(spy.count(), 1);
    QTest::mouseClick(g.button(4), Qt::LeftButton, {}, indicator);
    QCOMPARE(spy.count(), 1);
    // Columns fill top to bottom: the fourth item heads the second column.
    QCOMPARE(g.button(3)->y(), g.button(0)->y());
    QVERIFY(g.button(3)->x() > g.button(2)->x());
    QVERIFY(g.button(2)->y() > g.button(1)->y());
}

void TestEnvironForm::menuEnabling_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<QList<bool>>("cutCopyPasteDelete");

    QTest::newRow("user prefix, nothing selected")
        << 0 << false << QList<bool>{false, false, true, false};
    QTest::newRow("user prefix, selection") << 0 << true << QList<bool>{true, true, true, true};
    QTest::newRow("direct format, nothing selected")
        << 1 << false << QList<bool>{false, false, true, false};
    QTest::newRow("direct format, selection") << 1 << true << QList<bool>{true, true, true, true};
    QTest::newRow("explanation, nothing selected")
        << 2 << false << QList<bool>{false, true, false, false};
    QTest::newRow("explanation, selection") << 2 << true << QList<bool>{false, true, false, false};
}

void TestEnvironForm::menuEnabling()
{
    QFETCH(int, tag);
    QFETCH(bool, selection);
    QFETCH(QList<bool>, cutCopyPasteDelete);

    ColorSettings s;
    s.Prefix = PrefixChoice::User;
    s.UserPrefix = "AB";
    s.UseDirect = true;
    TEnvironForm* f = show(s);
    auto* ed_UserPrefix = control<Cp932LineEdit>(*f, "ed_UserPrefix");
    auto* ed_DirectText = control<Cp932LineEdit>(*f, "ed_DirectText");
    auto* mem_Explain = control<QPlainTextEdit>(*f, "mem_Explain");
    auto* cmCut = control<QAction>(*f, "cmCut");
    auto* cmCopy = control<QAction>(*f, "cmCopy");
    auto* cmPaset = control<QAction>(*f, "cmPaset");
    auto* cmDelete = control<QAction>(*f, "cmDelete");
    QCOMPARE(f->popupTag(), 0);

    QWidget* target = nullptr;
    if (tag == 0)
        target = ed_UserPrefix;
    else if (tag == 1)
        target = ed_DirectText;
    else
        target = mem_Explain->viewport();
    if (selection) {
        ed_UserPrefix->selectAll();
        ed_DirectText->selectAll();
        mem_Explain->selectAll();
    }
    // Left over from an earlier menu, to be overwritten.
    for (QAction* a : {cmCut, cmCopy, cmPaset, cmDelete})
        a->setEnabled(!cutCopyPasteDelete[0]);

    openMenuOn(target);
    QCOMPARE(f->popupTag(), tag);
    QVERIFY(control<QMenu>(*f, "cmEnv")->isVisible());
    const QList<bool> states = {cmCut->isEnabled(), cmCopy->isEnabled(), cmPaset->isEnabled(),
                                cmDelete->isEnabled()};
    QCOMPARE(states, cutCopyPasteDelete);
}

void TestEnvironForm::noMenuOnDisabledControl()
{
    TEnvironForm* f = show(ColorSettings()); // direct set off: its panel disabled
    openMenuOn(control<Cp932LineEdit>(*f, "ed_DirectText"));
    openMenuOn(control<QPlainTextEdit>(*f, "mem_Explain")->viewport());
    QVERIFY(!control<QMenu>(*f, "cmEnv")->isVisible());
    QCOMPARE(f->popupTag(), 0);
}

void TestEnvironForm::menuKeysActOnControlOfLastMenu()
{
    ColorSettings s;
    s.Prefix = PrefixChoice::User;
    s.UserPrefix = "AB";
    s.UseDirect = true;
    s.Direct = "xyz";
    TEnvironForm* f = show(s);
    auto* ed_DirectText = control<Cp932LineEdit>(*f, "ed_DirectText");
    auto* ed_UserPrefix = control<Cp932LineEdit>(*f, "ed_UserPrefix");
    activate();
    QClipboard* clip = QGuiApplication::clipboard();

    // No menu yet: the keys go to the user-prefix edit, wherever the focus is.
    ed_DirectText->setFocus();
    ed_DirectText->selectAll();
    ed_UserPrefix->selectAll();
    clip->setText(QStringLiteral("-"));
    QTest::keyClick(ed_DirectText, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clip->text(), QStringLiteral("AB"));
    clip->setText(QStringLiteral("Q"));
    QTest::keyClick(ed_DirectText, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ed_UserPrefix->text(), QStringLiteral("Q"));
    QCOMPARE(ed_DirectText->text(), QStringLiteral("xyz"));

    // After a menu on the direct-format edit, they act there.
    ed_DirectText->setFocus();
    ed_DirectText->selectAll();
    openMenuOn(ed_DirectText);
    control<QMenu>(*f, "cmEnv")->close();
    QTest::keyClick(ed_DirectText, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(clip->text(), QStringLiteral("xyz"));
    QCOMPARE(ed_DirectText->text(), QString());
    QTest::keyClick(ed_DirectText, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(ed_DirectText, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ed_DirectText->text(), QStringLiteral("xyzxyz"));
    ed_DirectText->setSelection(0, 3);
    QTest::keyClick(ed_DirectText, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(ed_DirectText->text(), QStringLiteral("xyz"));
    QCOMPARE(clip->text(), QStringLiteral("xyz"));
}

void TestEnvironForm::disabledMenuItemSwallowsItsKey()
{
    ColorSettings s;
    s.UseDirect = true;
    s.Direct = "xyz";
    TEnvironForm* f = show(s);
    auto* ed_DirectText = control<Cp932LineEdit>(*f, "ed_DirectText");
    activate();
    ed_DirectText->setFocus();
    ed_DirectText->deselect();
    openMenuOn(ed_DirectText);
    control<QMenu>(*f, "cmEnv")->close();
    QVERIFY(!control<QAction>(*f, "cmCopy")->isEnabled());

    // The states stay as the menu left them; the edit's own copy does not step in.
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText(QStringLiteral("-"));
    ed_DirectText->selectAll();
    QTest::keyClick(ed_DirectText, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clip->text(), QStringLiteral("-"));
    QTest::keyClick(ed_DirectText, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(ed_DirectText->text(), QStringLiteral("xyz"));
}

void TestEnvironForm::sampleEditKeepsItsOwnCopy()
{
    ColorSettings s;
    s.Prefix = PrefixChoice::User;
    s.UserPrefix = "AB";
    s.Sample = "sample";
    TEnvironForm* f = show(s);
    auto* ed_SampleStr = control<Cp932LineEdit>(*f, "ed_SampleStr");
    activate();
    ed_SampleStr->setFocus();
    ed_SampleStr->selectAll();
    control<Cp932LineEdit>(*f, "ed_UserPrefix")->selectAll();
    QTest::keyClick(ed_SampleStr, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("sample"));
}

void TestEnvironForm::menuDeleteWithoutSelectionKeepsText()
{
    ColorSettings s;
    s.UseDirect = true;
    s.Direct = "xyz";
    TEnvironForm* f = show(s);
    auto* ed_DirectText = control<Cp932LineEdit>(*f, "ed_DirectText");
    openMenuOn(ed_DirectText);
    control<QMenu>(*f, "cmEnv")->close();
    ed_DirectText->setCursorPosition(0);
    // The command itself, which the menu would offer only with a selection.
    QAction* del = control<QAction>(*f, "cmDelete");
    del->setEnabled(true);
    del->trigger();
    QCOMPARE(ed_DirectText->text(), QStringLiteral("xyz"));
}

void TestEnvironForm::typedTextByteLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    QTest::newRow("half-width past 4") << 4 << "abcde"
                                       << "abcd";
    QTest::newRow("full-width counts two") << 4 << "あいう"
                                           << "あい";
    QTest::newRow("full-width refused in the last byte") << 4 << "abcあ"
                                                         << "abc";
    QTest::newRow("a later half-width fills it") << 4 << "aあいb"
                                                 << "aあb";
    QTest::newRow("half-width katakana count one") << 4 << "ｱｲｳｴｵ"
                                                   << "ｱｲｳｴ";
    QTest::newRow("sample text limit") << 10 << "O z m e l あ?"
                                       << "O z m e l ";
    QTest::newRow("emoji refused") << 0 << "a😀b"
                                   << "ab";
    QTest::newRow("non-BMP kanji refused") << 0 << "𠮷野"
                                           << "野";
    QTest::newRow("accented letter refused") << 0 << "café"
                                             << "caf";
    QTest::newRow("no limit") << 0 << "<font color=\"#%06X\">文字</font>"
                              << "<font color=\"#%06X\">文字</font>";
}

void TestEnvironForm::typedTextByteLimit()
{
    QFETCH(int, limit);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    Cp932LineEdit e;
    e.setMaxBytes(limit);
    typeText(&e, typed);
    QCOMPARE(e.text(), result);
    QCOMPARE(e.bytes(), sjis(result));
}

void TestEnvironForm::inputMethodCommitIsCut()
{
    Cp932LineEdit e;
    e.setMaxBytes(4);
    e.setText(QStringLiteral("a"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("漢字です"));
    QApplication::sendEvent(&e, &commit);
    QCOMPARE(e.text(), QStringLiteral("a漢"));
    QCOMPARE(e.cursorPosition(), 2);
}

void TestEnvironForm::pasteByteLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("cursor");

    QTest::newRow("whole characters that fit") << 4 << "a" << 1 << 0 << "あいう"
                                               << "aあ" << 2;
    QTest::newRow("half-width after full-width") << 4 << "ab" << 2 << 0 << "ｱあ"
                                                 << "abｱ" << 3;
    QTest::newRow("in the middle") << 4 << "ad" << 1 << 0 << "bcx"
                                   << "abcd" << 3;
    QTest::newRow("over a selection") << 4 << "abcd" << 1 << 2 << "あい"
                                      << "aあd" << 2;
    QTest::newRow("nothing fits") << 4 << "abcd" << 4 << 0 << "e"
                                  << "abcd" << 4;
    QTest::newRow("first line only") << 0 << "" << 0 << 0 << "x\r\ny"
                                     << "x" << 1;
    QTest::newRow("outside CP932 dropped") << 0 << "" << 0 << 0 << "a😀é𠮷b"
                                           << "ab" << 2;
    QTest::newRow("sample limit") << 10 << "O z m e l" << 9 << 0 << "ab"
                                  << "O z m e la" << 10;
}

void TestEnvironForm::pasteByteLimit()
{
    QFETCH(int, limit);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, clip);
    QFETCH(QString, result);
    QFETCH(int, cursor);

    Cp932LineEdit e;
    e.setMaxBytes(limit);
    e.setBytes(sjis(text));
    e.setSelection(selStart, selLength);
    if (selLength == 0)
        e.setCursorPosition(selStart);
    QGuiApplication::clipboard()->setText(clip);
    e.paste();
    QCOMPARE(e.text(), result);
    QCOMPARE(e.cursorPosition(), cursor);
}

void TestEnvironForm::refusedKeyKeepsUndo()
{
    Cp932LineEdit e;
    e.setMaxBytes(2);
    typeText(&e, QStringLiteral("ab"));
    typeText(&e, QStringLiteral("c"));
    QCOMPARE(e.text(), QStringLiteral("ab"));
    QVERIFY(e.isUndoAvailable());
    e.undo();
    QVERIFY(e.text().size() < 2);
}

void TestEnvironForm::keyOverSelection_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result"); // the text as the original when refused

    QTest::newRow("full-width that does not fit is refused") << 10 << "abcdefghij" << 9 << 1 << "あ"
                                                             << "abcdefghij";
    QTest::newRow("character CP932 lacks is refused") << 0 << "abc" << 1 << 1 << "é"
                                                      << "abc";
    QTest::newRow("half-width replaces the selection") << 10 << "abcdefghij" << 9 << 1 << "k"
                                                       << "abcdefghik";
    QTest::newRow("full-width fits over two selected") << 10 << "abcdefghij" << 8 << 2 << "あ"
                                                       << "abcdefghあ";
}

// A refused key or commit leaves text and selection as they were; an accepted one can
// be undone.
void TestEnvironForm::keyOverSelection()
{
    QFETCH(int, limit);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, typed);
    QFETCH(QString, result);

    // Typed as a key, and committed at once by an input method.
    for (const bool committed : {false, true}) {
        Cp932LineEdit e;
        e.setMaxBytes(limit);
        e.setBytes(sjis(text));
        e.setSelection(selStart, selLength);
        const QString selected = e.selectedText();
        if (committed) {
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(&e, &commit);
        } else {
            typeText(&e, typed);
        }
        QCOMPARE(e.text(), result);
        if (result == text) {
            QCOMPARE(e.selectedText(), selected);
            QCOMPARE(e.selectionStart(), selStart);
            QVERIFY(!e.isUndoAvailable());
        } else {
            QVERIFY(e.isUndoAvailable());
            e.undo();
            QCOMPARE(e.text(), text);
        }
    }
}

void TestEnvironForm::storedTextOverLimitShownWhole()
{
    Cp932LineEdit e;
    e.setMaxBytes(4);
    e.setBytes("ABCDEF");
    QCOMPARE(e.text(), QStringLiteral("ABCDEF"));
    typeText(&e, QStringLiteral("G"));
    QCOMPARE(e.text(), QStringLiteral("ABCDEF"));
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(e.bytes(), QByteArray("ABCDE"));
}

void TestEnvironForm::labelClicksFocusTheirEdits()
{
    TEnvironForm* f = show(ColorSettings());
    auto* ed_SampleStr = control<Cp932LineEdit>(*f, "ed_SampleStr");
    auto* lbl_UserPrefix = control<QLabel>(*f, "lbl_UserPrefix");
    activate();
    QTest::mouseClick(control<QLabel>(*f, "lbl_SampleStr"), Qt::LeftButton);
    QVERIFY(ed_SampleStr->hasFocus());

    // Disabled with any prefix but the user's own: a click does nothing.
    QTest::mouseClick(lbl_UserPrefix, Qt::LeftButton);
    QVERIFY(ed_SampleStr->hasFocus());
    control<RadioGroup>(*f, "rg_Head")->setItemIndex(5);
    QTest::mouseClick(lbl_UserPrefix, Qt::LeftButton);
    QVERIFY(control<Cp932LineEdit>(*f, "ed_UserPrefix")->hasFocus());
}

void TestEnvironForm::tabOrder()
{
    ColorSettings s;
    s.Prefix = PrefixChoice::User;
    s.RGB = ByteOrder::Bgr;
    s.UseDirect = true; // disables chk_UseHex, which Tab then passes by
    TEnvironForm* f = show(s);
    auto* rg_RGB = control<RadioGroup>(*f, "rg_RGB");
    activate();
    const QList<QWidget*> expected = {rg_RGB->button(1),
                                      control<QCheckBox>(*f, "chk_Quote"),
                                      control<RadioGroup>(*f, "rg_Head")->button(5),
                                      control<Cp932LineEdit>(*f, "ed_UserPrefix"),
                                      control<QCheckBox>(*f, "chk_Capital"),
                                      control<QCheckBox>(*f, "chk_Pudding"),
                                      control<RadioGroup>(*f, "rg_Padding")->button(0),
                                      control<QPushButton>(*f, "btn_OK"),
                                      control<QPushButton>(*f, "btn_Cancesl"),
                                      control<Cp932LineEdit>(*f, "ed_DirectText"),
                                      control<QPlainTextEdit>(*f, "mem_Explain"),
                                      control<QCheckBox>(*f, "chk_DirectSet"),
                                      control<QCheckBox>(*f, "chk_Mul_Enable"),
                                      control<Cp932LineEdit>(*f, "ed_SampleStr"),
                                      rg_RGB->button(1)};
    QList<QWidget*> visited = {QApplication::focusWidget()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    QCOMPARE(visited, expected);
}

void TestEnvironForm::explanationLines()
{
    TEnvironForm* f = show(ColorSettings());
    auto* mem_Explain = control<QPlainTextEdit>(*f, "mem_Explain");
    const QTextDocument* doc = mem_Explain->document();
    QCOMPARE(doc->blockCount(), 27);
    const auto line = [doc](int n) { return doc->findBlockByNumber(n - 1).text(); };
    QCOMPARE(line(1), QStringLiteral("使用法："));
    QCOMPARE(line(2), QStringLiteral("\u3000この機能は C言語の printf 関数に直接アクセスします。"));
    QCOMPARE(line(9), QStringLiteral("        例\u3000：\u3000%06X"));
    QCOMPARE(line(10), QStringLiteral("\u3000              % : 書式指定開始"));
    QCOMPARE(line(14), QStringLiteral("                   \u3000※ d を用いると10進表示"));
    QCOMPARE(line(18),
             QStringLiteral("     「\\\"」「\\\\」 のように、手前に円マークを入れます。"));
    QCOMPARE(line(20), QStringLiteral("\u3000 \u3000「\"」や「\\」は直接記入できます。"));
    QCOMPARE(line(27), QStringLiteral("     ※複数指定するとエラーになります。"));
    for (int empty : {5, 8, 15, 22, 25})
        QCOMPARE(line(empty), QString());
    QVERIFY(mem_Explain->isReadOnly());
}

void TestEnvironForm::captionsHaveGlyphs()
{
    // Every caption must come out in real glyphs, through the font mapping
    // and the fallbacks, not as empty boxes.
    TEnvironForm* f = show(ColorSettings());
    auto* cmEnv = control<QMenu>(*f, "cmEnv");
    auto* mem_Explain = control<QPlainTextEdit>(*f, "mem_Explain");
    QList<QPair<QString, QFont>> texts;
    for (QLabel* l : f->findChildren<QLabel*>())
        texts.append({l->text(), l->font()});
    for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
        texts.append({b->text(), b->font()});
    for (QGroupBox* g : f->findChildren<QGroupBox*>())
        texts.append({g->title(), g->font()});
    for (QAction* a : cmEnv->actions())
        texts.append({a->text(), cmEnv->font()});
    texts.append({mem_Explain->toPlainText(), mem_Explain->font()});
    texts.append({f->windowTitle(), f->font()});
    QVERIFY(texts.size() > 20);

    for (const auto& [text, font] : std::as_const(texts)) {
        QTextLayout layout(QString(text).remove(u'&').replace(u'\n', u' '), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            for (quint32 glyph : run.glyphIndexes())
                QVERIFY2(glyph != 0, qPrintable(text));
    }
}

QTEST_MAIN(TestEnvironForm)
#include "tst_environform.moc"
