#include "accellabel.h"
#include "application.h"
#include "channelslider.h"
#include "colordebug.h"
#include "contrast.h"
#include "controls.h"
#include "fakeplatform.h"
#include "helpcommand.h"
#include "mainform.h"
#include "messagebox.h"
#include "paths.h"
#include "picturebutton.h"
#include "shapewidget.h"
#include "testfiles.h"
#include "windowshell.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// What the event loop does each time its queue is empty.
void trackSliders(const TMainForm& form)
{
    for (const Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        form.channelSlider(c)->TrackSlider();
}

} // namespace

// The board's sliders and shell commands, driven with the cursor of a fake desktop.
class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dragFollowsCursorWithOffset();
    void dragFollowsTheKnobsMotion();
    void copyAfterDragTakesTheDraggedColour_data();
    void copyAfterDragTakesTheDraggedColour();
    void dragClampsAtBothEnds_data();
    void dragClampsAtBothEnds();
    void leavingWindowEndsDrag();
    void onlyLeftPressDrags_data();
    void onlyLeftPressDrags();
    void releaseOfAnyButtonEndsDrag_data();
    void releaseOfAnyButtonEndsDrag();

    void pressAnimationRunsOneCommand();
    void laterPressReplacesPendingCommand();
    void copyPutsCopyTextOnClipboardAtTick();
    void frameToggleKeepsClientSize();
    void lockStopsBackgroundDrag();
    void backgroundDragMovesWindow();
    void menuItemsInOrder();
    void helpLooksBesideExecutable();
    void everyControlHasAccessibleName();
    void contrastFollowsEveryColourChange();
    void swapExchangesColours();
    void pasteReadsClipboard_data();
    void pasteReadsClipboard();

private:
    std::unique_ptr<TMainForm> newForm();

    FakePlatform* m_desk = nullptr;
};

void TestShell::init()
{
    QFile::remove(iniPath());
    m_desk = FakePlatform::install();
    SetMessageBoxHook(
        [](const QString&, const QString&, MessageBoxStyle) { return MessageBoxAnswer::Ok; });
}

void TestShell::cleanup()
{
    SetMessageBoxHook({});
    QFile::remove(iniPath());
}

std::unique_ptr<TMainForm> TestShell::newForm()
{
    auto form = std::make_unique<TMainForm>();
    form->move(100, 200);
    form->show();
    return form;
}

void TestShell::dragFollowsCursorWithOffset()
{
    auto form = newForm();
    // The knob is grabbed 3 pixels right of its left edge.
    m_desk->cursor = QPoint(100 + 40 + 3, 200 + 70);
    QTest::mousePress(control<PictureButton>(*form, "i_Gbtn"), Qt::LeftButton, {}, QPoint(3, 6));
    QVERIFY(form->isDragging());
    QCOMPARE(form->channelSlider(Channel::Green)->dragOffset(), 40 - (100 + 40 + 3));
    m_desk->cursor = QPoint(100 + 40 + 3 + 0x80, 200 + 90);
    trackSliders(*form);
    QCOMPARE(control<PictureButton>(*form, "i_Gbtn")->x(), 40 + 0x80);
    QCOMPARE(control<PictureButton>(*form, "i_Gbtn")->y(), 78);
    QCOMPARE(control<AccelLabel>(*form, "lbl_Data")->caption(), QStringLiteral("#008000"));
    // Without a drag, a tracking step does nothing.
    QTest::mouseRelease(control<PictureButton>(*form, "i_Gbtn"), Qt::LeftButton);
    m_desk->cursor.rx() += 20;
    trackSliders(*form);
    QCOMPARE(control<PictureButton>(*form, "i_Gbtn")->x(), 40 + 0x80);
}

void TestShell::dragFollowsTheKnobsMotion()
{
    auto form = newForm();
    auto* knob = control<PictureButton>(*form, "i_Gbtn");
    m_desk->cursor = knob->mapToGlobal(QPoint(3, 6));
    QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(3, 6));
    // The motion says where the pointer went; the desktop's cursor has not caught up.
    QTest::mouseMove(knob, QPoint(3 + 0x40, 6));
    trackSliders(*form);
    QCOMPARE(knob->x(), 40 + 0x40);
    // The held knob gets every move of the pointer as a motion: a step without a
    // new one keeps the knob where the last put it, whatever the desktop says.
    m_desk->cursor = form->mapToGlobal(QPoint(40 + 3 + 0x20, 84));
    trackSliders(*form);
    QCOMPARE(knob->x(), 40 + 0x40);
    // A motion this soon after the last frame waits for the next refresh of the
    // screen, and no longer.
    QTest::mouseMove(knob, QPoint(3 + 0x10, 6));
    trackSliders(*form);
    QTRY_COMPARE_WITH_TIMEOUT(knob->x(), 40 + 0x40 + 0x10, 1000);
    // Nor does a release lose the colour a frame still holds back: the board
    // shows it, and a copy takes it.
    const QPoint grip = knob->mapToGlobal(QPoint(3, 6));
    for (const int dx : {0x10, 0x20}) {
        QTest::mouseMove(knob, knob->mapFromGlobal(grip + QPoint(dx, 0)));
        trackSliders(*form);
    }
    QTest::mouseRelease(knob, Qt::LeftButton);
    QCOMPARE(knob->x(), 40 + 0x50 + 0x20);
    QCOMPARE(control<AccelLabel>(*form, "lbl_Data")->caption(), form->copyField()->text());
}

void TestShell::copyAfterDragTakesTheDraggedColour_data()
{
    QTest::addColumn<bool>("byLeaving");
    QTest::newRow("drag ended by the release") << false;
    QTest::newRow("drag ended by leaving the window") << true;
}

void TestShell::copyAfterDragTakesTheDraggedColour()
{
    QFETCH(bool, byLeaving);
    auto form = newForm();
    m_desk->cursor = QPoint(100 + 46, 260);
    form->channelSlider(Channel::Blue)->SliderMouseDown(Qt::LeftButton);
    m_desk->cursor = QPoint(100 + 46 + 10, 260);
    trackSliders(*form);
    if (byLeaving) {
        m_desk->cursor = QPoint(100 + 46 + 30, 200 + 121);
        trackSliders(*form);
    } else {
        form->FormMouseUp();
    }
    QVERIFY(!form->isDragging());
    form->commandButtons()->i_CopyBtnClick();
    QSignalSpy ran(form->commandButtons(), &CommandButtons::pendingCommandRan);
    QVERIFY(ran.wait(1000));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#00000A"));
}

void TestShell::dragClampsAtBothEnds_data()
{
    QTest::addColumn<int>("cursorX");
    QTest::addColumn<int>("left");
    // The window spans x 100..420; the bounds count as inside.
    QTest::newRow("below the track") << 101 << 40;
    QTest::newRow("past the track") << 419 << 295;
    QTest::newRow("on the right bound") << 420 << 295;
    QTest::newRow("on the left bound") << 100 << 40;
}

void TestShell::dragClampsAtBothEnds()
{
    QFETCH(int, cursorX);
    QFETCH(int, left);
    auto form = newForm();
    m_desk->cursor = QPoint(100 + 46, 260);
    form->channelSlider(Channel::Red)->SliderMouseDown(Qt::LeftButton);
    m_desk->cursor = QPoint(cursorX, 260);
    trackSliders(*form);
    QVERIFY(form->isDragging());
    QCOMPARE(control<PictureButton>(*form, "i_Rbtn")->x(), left);
}

void TestShell::leavingWindowEndsDrag()
{
    auto form = newForm();
    m_desk->cursor = QPoint(100 + 46, 260);
    form->channelSlider(Channel::Blue)->SliderMouseDown(Qt::LeftButton);
    m_desk->cursor = QPoint(100 + 46 + 10, 260);
    trackSliders(*form);
    QCOMPARE(control<PictureButton>(*form, "i_Bbtn")->x(), 50);
    m_desk->cursor = QPoint(100 + 46 + 30, 200 + 121); // below the window
    trackSliders(*form);
    QVERIFY(!form->isDragging());
    QCOMPARE(control<PictureButton>(*form, "i_Bbtn")->x(), 50);
    // Coming back with the button still held does not move the knob.
    m_desk->cursor = QPoint(100 + 46 + 60, 260);
    trackSliders(*form);
    QCOMPARE(control<PictureButton>(*form, "i_Bbtn")->x(), 50);
}

void TestShell::onlyLeftPressDrags_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("drags");
    QTest::newRow("left") << Qt::LeftButton << true;
    QTest::newRow("right") << Qt::RightButton << false;
    QTest::newRow("middle") << Qt::MiddleButton << false;
}

void TestShell::onlyLeftPressDrags()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, drags);
    auto form = newForm();
    m_desk->cursor = QPoint(100 + 46, 260);
    QTest::mousePress(control<PictureButton>(*form, "i_Rbtn"), button, {}, QPoint(6, 6));
    QCOMPARE(form->isDragging(), drags);
    m_desk->cursor.rx() += 25;
    trackSliders(*form);
    QCOMPARE(control<PictureButton>(*form, "i_Rbtn")->x(), drags ? 65 : 40);
}

void TestShell::releaseOfAnyButtonEndsDrag_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("where");
    QTest::newRow("left on knob") << Qt::LeftButton << "knob";
    QTest::newRow("right on knob") << Qt::RightButton << "knob";
    QTest::newRow("middle on background") << Qt::MiddleButton << "back";
    QTest::newRow("left on window") << Qt::LeftButton << "window";
}

void TestShell::releaseOfAnyButtonEndsDrag()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, where);
    auto form = newForm();
    form->channelSlider(Channel::Red)->SliderMouseDown(Qt::LeftButton);
    QWidget* target =
        where == u"knob"   ? static_cast<QWidget*>(control<PictureButton>(*form, "i_Rbtn"))
        : where == u"back" ? static_cast<QWidget*>(control<PictureButton>(*form, "i_Back"))
                           : static_cast<QWidget*>(form.get());
    QTest::mouseRelease(target, button, {}, QPoint(2, 2));
    QVERIFY(!form->isDragging());
}

void TestShell::pressAnimationRunsOneCommand()
{
    auto form = newForm();
    QTest::mouseClick(control<PictureButton>(*form, "i_SmallBtn"), Qt::LeftButton);
    QVERIFY(control<PictureButton>(*form, "i_SmallBtn")
                ->isHidden()); // the pressed look shows for the 100 ms
    QCOMPARE(form->commandButtons()->pendingCommand(), CommandButtons::PendingCommand::Minimize);
    QCOMPARE(form->commandButtons()->pressDelay(), 100);
    QSignalSpy ran(form->commandButtons(), &CommandButtons::pendingCommandRan);
    QVERIFY(ran.wait(1000)); // the tick
    QCOMPARE(form->commandButtons()->pendingCommand(), std::nullopt);
    QVERIFY(!control<PictureButton>(*form, "i_SmallBtn")->isHidden());
    QVERIFY(form->isMinimized());
}

void TestShell::laterPressReplacesPendingCommand()
{
    auto form = newForm();
    QSignalSpy ran(form->commandButtons(), &CommandButtons::pendingCommandRan);
    form->commandButtons()->i_ExitBtnClick();
    form->commandButtons()->i_CopyBtnClick(); // replaces the exit within the 100 ms
    QCOMPARE(form->commandButtons()->pendingCommand(), CommandButtons::PendingCommand::Copy);
    QVERIFY(ran.wait(1000));
    QCOMPARE(ran.count(), 1);
    // Nothing is left to run: no second tick can come.
    QCOMPARE(form->commandButtons()->pendingCommand(), std::nullopt);
    QVERIFY(form->isVisible()); // no exit
    QVERIFY(!control<PictureButton>(*form, "i_CopyBtn")->isHidden());
    QVERIFY(!control<PictureButton>(*form, "i_ExitBtn")
                 ->isHidden()); // the replaced press does not stay pressed
}

void TestShell::copyPutsCopyTextOnClipboardAtTick()
{
    auto form = newForm();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    form->SetSliders(Rgb(0x12ABEF));
    form->RecalcColor(false);
    form->commandButtons()->i_CopyBtnClick();
    // The text at the tick counts, not the one at the press.
    ColorSettings options = form->settings();
    options.Quote = true;
    form->colors().setSettings(options);
    QSignalSpy ran(form->commandButtons(), &CommandButtons::pendingCommandRan);
    QVERIFY(ran.wait(1000));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\"#12ABEF\""));
}

void TestShell::frameToggleKeepsClientSize()
{
    auto form = newForm();
    QVERIFY(!form->mask().isEmpty());
    control<QAction>(*form, "pmFrame")->trigger();
    QVERIFY(form->windowShell()->frameShown());
    QVERIFY(control<QAction>(*form, "pmFrame")->isChecked());
    QVERIFY(form->mask().isEmpty()); // colour key off
    QVERIFY(!(form->windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(form->size(), QSize(320, 120));
    QVERIFY(form->isVisible());
    control<QAction>(*form, "pmFrame")->trigger();
    QVERIFY(!form->windowShell()->frameShown());
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!form->mask().isEmpty());
    QCOMPARE(form->size(), QSize(320, 120));
}

void TestShell::lockStopsBackgroundDrag()
{
    auto form = newForm();
    QTest::mouseClick(control<PictureButton>(*form, "i_Move1"), Qt::LeftButton);
    QVERIFY(!form->windowShell()->moveEnabled());
    QVERIFY(control<PictureButton>(*form, "i_Move1")->isHidden());
    QVERIFY(!control<PictureButton>(*form, "i_Move2")->isHidden());
    QCOMPARE(m_desk->topmostWindow, form->windowHandle());
    m_desk->cursor = QPoint(150, 300);
    QTest::mousePress(control<PictureButton>(*form, "i_Back"), Qt::LeftButton, {},
                      QPoint(150, 112));
    m_desk->cursor = QPoint(250, 350);
    QTest::mouseMove(control<PictureButton>(*form, "i_Back"), QPoint(160, 112));
    QCOMPARE(form->pos(), QPoint(100, 200));
    QTest::mouseRelease(control<PictureButton>(*form, "i_Back"), Qt::LeftButton, {},
                        QPoint(160, 112));
    QTest::mouseClick(control<PictureButton>(*form, "i_Move2"), Qt::LeftButton);
    QVERIFY(form->windowShell()->moveEnabled());
    QCOMPARE(m_desk->topmostWindow, nullptr);
}

void TestShell::backgroundDragMovesWindow()
{
    auto form = newForm();
    // The press on the board at 100, 200 is at 250, 312 on the screen.
    m_desk->cursor = QPoint(250, 312);
    QTest::mousePress(control<PictureButton>(*form, "i_Back"), Qt::LeftButton, {},
                      QPoint(150, 112));
    QCOMPARE(form->windowShell()->moveOffset().x(), 100 - 250);
    QCOMPARE(form->windowShell()->moveOffset().y(), 200 - 312);
    m_desk->cursor = QPoint(280, 322);
    QTest::mouseMove(control<PictureButton>(*form, "i_Back"), QPoint(150, 112));
    QCOMPARE(form->pos(), QPoint(130, 210));
    QTest::mouseRelease(control<PictureButton>(*form, "i_Back"), Qt::LeftButton, {},
                        QPoint(150, 112));
}

void TestShell::menuItemsInOrder()
{
    auto form = newForm();
    const QList<QAction*> items = control<QMenu>(*form, "pMenu")->actions();
    // The board's own items first; the additions come after them.
    QCOMPARE(items.size(), 13);
    QCOMPARE(items[0], control<QAction>(*form, "pm_CopyToClip"));
    QCOMPARE(items[0]->text(), QStringLiteral("カラーコードをコピー"));
    QCOMPARE(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), QStringLiteral("ヘルプを開く(&H)"));
    QCOMPARE(items[3]->text(), QStringLiteral("バージョン情報(&A)"));
    QVERIFY(items[4]->isSeparator());
    QCOMPARE(items[5]->text(), QStringLiteral("フレームを表示"));
    QVERIFY(items[5]->isCheckable() && !items[5]->isChecked());
    QCOMPARE(items[6], control<QAction>(*form, "pmValue"));
    QCOMPARE(items[6]->text(), QStringLiteral("数値入力"));
    QVERIFY(items[7]->isSeparator());
    QCOMPARE(items[8]->text(), QStringLiteral("文字色と背景色を入れ替え(&S)"));
    QCOMPARE(items[9]->text(), QStringLiteral("カラーコードを貼り付け(&V)"));
    QCOMPARE(items[9]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(items[10]->text(), QStringLiteral("コントラストを満たす色に調整(&J)"));
    QVERIFY(items[10]->menu());
    QCOMPARE(items[11]->text(), QStringLiteral("最近の色(&R)"));
    QVERIFY(items[11]->menu());
    QCOMPARE(items[12]->text(), QStringLiteral("形式を選んでコピー(&F)"));
    QVERIFY(items[12]->menu());
    const QList<QAction*> sub = control<QMenu>(*form, "pmValueMenu")->actions();
    QCOMPARE(sub.size(), 2);
    QCOMPARE(sub[0]->text(), QStringLiteral("１０進(&D)"));
    QCOMPARE(sub[1]->text(), QStringLiteral("１６進(&H)"));
    QVERIFY(sub[0]->isCheckable() && sub[1]->isCheckable());
}

void TestShell::helpLooksBesideExecutable()
{
    // No manual lies beside the test program, so the box names the places searched.
    QList<QString> boxes;
    SetMessageBoxHook([&](const QString& text, const QString& caption, MessageBoxStyle style) {
        boxes.append(
            caption + QLatin1Char('|') +
            (style == MessageBoxStyle::Error ? QStringLiteral("error") : QStringLiteral("other")) +
            QLatin1Char('|') + text);
        return MessageBoxAnswer::Ok;
    });
    auto form = newForm();
    control<QAction>(*form, "pmOpenHelp")->trigger();
    QCOMPARE(boxes, QList<QString>{QStringLiteral("Ozmel|error|") +
                                   ManualMissingText(QCoreApplication::applicationDirPath(),
                                                     EnglishInterface())});
    QVERIFY(m_desk->openedFiles.isEmpty());
}

void TestShell::everyControlHasAccessibleName()
{
    auto form = newForm();
    // The value edits exist once numeric entry has been turned on.
    control<QAction>(*form, "pmDecimal")->trigger();
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    QVERIFY(form->findChild<QLineEdit*>(QStringLiteral("ed_R")));
    for (QWidget* w : controls) {
        if (w->objectName() == u"ed_Dummy" || w->isWindow() || w->parentWidget() != form.get())
            continue;
        if (qobject_cast<QLabel*>(w))
            continue; // a label's text is its name
        QVERIFY2(!w->accessibleName().isEmpty(), w->metaObject()->className());
    }
    QCOMPARE(control<PictureButton>(*form, "i_CopyBtn")->accessibleDescription(),
             QStringLiteral("クリップボードへコピー"));
    QCOMPARE(control<AccelLabel>(*form, "lbl_Data")->accessibleName(), QStringLiteral("#000000"));
}

void TestShell::contrastFollowsEveryColourChange()
{
    auto form = newForm();
    QCOMPARE(control<QLabel>(*form, "m_contrast")->text(), QStringLiteral("21.00:1 AAA"));
    // A drag step.
    m_desk->cursor = QPoint(100 + 46, 260);
    form->channelSlider(Channel::Red)->SliderMouseDown(Qt::LeftButton);
    m_desk->cursor.rx() += 0x77;
    trackSliders(*form);
    QCOMPARE(control<QLabel>(*form, "m_contrast")->text(),
             ContrastBoardText(ContrastRatio(Rgb(0x770000), Rgb(0xFFFFFF))));
    form->FormMouseUp();
    // The tooltip, set once the drag ends, tells of the colour it ended on.
    QVERIFY(control<QLabel>(*form, "m_contrast")
                ->toolTip()
                .startsWith(ContrastToolTip(ContrastRatio(Rgb(0x770000), Rgb(0xFFFFFF)))));
    // A typed value.
    control<QAction>(*form, "pmDecimal")->trigger();
    control<QLineEdit>(*form, "ed_G")->selectAll();
    control<QLineEdit>(*form, "ed_G")->insert(QStringLiteral("119"));
    control<QLineEdit>(*form, "ed_B")->selectAll();
    control<QLineEdit>(*form, "ed_B")->insert(QStringLiteral("119"));
    QCOMPARE(control<QLabel>(*form, "m_contrast")->text(), QStringLiteral("4.47:1 AA大"));
    QVERIFY(control<QLabel>(*form, "m_contrast")
                ->toolTip()
                .contains(QStringLiteral("通常の文字: AA (4.5) 不合格")));
    // A switch to the background, then a new colour for it.
    form->i_Sw_ForClick();
    form->SetSliders(Rgb(0x777777));
    form->RecalcColor(false);
    QCOMPARE(control<QLabel>(*form, "m_contrast")->text(), QStringLiteral("1.00:1 ×"));
}

void TestShell::swapExchangesColours()
{
    auto form = newForm();
    form->SetSliders(Rgb(0x12ABEF));
    form->RecalcColor(false);
    control<QAction>(*form, "m_swapColors")->trigger();
    QCOMPARE(form->settings().F_Color, Rgb(0xFFFFFF));
    QCOMPARE(form->settings().F_BakColor, Rgb(0x12ABEF));
    QCOMPARE(control<AccelLabel>(*form, "lbl_Data")->caption(),
             QStringLiteral("#FFFFFF")); // still the text colour
    QCOMPARE(control<PictureButton>(*form, "i_Rbtn")->x(), 40 + 0xFF);
    QCOMPARE(control<QLabel>(*form, "lbl_Sample")->palette().color(QPalette::Window),
             QColor(0x12, 0xAB, 0xEF));
    QCOMPARE(control<QLabel>(*form, "lbl_Sample")->palette().color(QPalette::WindowText),
             QColor(Qt::white));
    QCOMPARE(control<ShapeWidget>(*form, "shp_Dummy")->brushColor(), QColor(0x12, 0xAB, 0xEF));
}

void TestShell::pasteReadsClipboard_data()
{
    QTest::addColumn<int>("outcome"); // what the desktop's clipboard gives
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("code");    // empty: refused with a warning
    QTest::addColumn<QString>("warning"); // how the warning begins
    const int text = int(platform::ClipboardText::Outcome::Text);
    const QString noColour = QStringLiteral("クリップボードの内容はカラーコードとして読めません。");
    QTest::newRow("css rgb") << text << "rgb(18, 171, 239)"
                             << "#12ABEF" << QString();
    QTest::newRow("own code") << text << "#0A0B0C"
                              << "#0A0B0C" << QString();
    QTest::newRow("name") << text << "navy"
                          << "#000080" << QString();
    QTest::newRow("no colour") << text << "hello"
                               << "" << noColour;
    QTest::newRow("empty") << int(platform::ClipboardText::Outcome::NoText) << ""
                           << "" << noColour;
    QTest::newRow("more than a paste takes") << int(platform::ClipboardText::Outcome::TooLong) << ""
                                             << "" << noColour;
    // A hung owner is no reason to call the text no colour.
    QTest::newRow("owner does not answer")
        << int(platform::ClipboardText::Outcome::NoAnswer) << ""
        << "" << QStringLiteral("クリップボードを持つプログラムが応答しません。");
    QTest::newRow("transparent") << text << "transparent"
                                 << "" << QStringLiteral("クリップボードの色は透明で");
}

void TestShell::pasteReadsClipboard()
{
    QFETCH(int, outcome);
    QFETCH(QString, clipboard);
    QFETCH(QString, code);
    QFETCH(QString, warning);
    QList<QString> warnings;
    SetMessageBoxHook([&](const QString& text, const QString& caption, MessageBoxStyle style) {
        warnings.append(caption + QLatin1Char('|') + text);
        return style == MessageBoxStyle::Warning ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
    });
    auto form = newForm();
    form->SetSliders(Rgb(0x445566));
    form->RecalcColor(false);
    m_desk->clipboard = {platform::ClipboardText::Outcome(outcome), clipboard};
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
    if (code.isEmpty()) {
        QTRY_COMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith(QStringLiteral("貼り付けエラー|") + warning),
                 qPrintable(warnings[0]));
        QCOMPARE(control<AccelLabel>(*form, "lbl_Data")->caption(), QStringLiteral("#445566"));
    } else {
        QTRY_COMPARE(control<AccelLabel>(*form, "lbl_Data")->caption(), code);
        QVERIFY(warnings.isEmpty());
    }
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestShell test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell.moc"
