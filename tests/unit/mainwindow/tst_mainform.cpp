#include "accellabel.h"
#include "application.h"
#include "colordebug.h"
#include "controls.h"
#include "cp932lineedit.h"
#include "environform.h"
#include "fakeplatform.h"
#include "mainform.h"
#include "messagebox.h"
#include "picturebutton.h"
#include "settings.h"
#include "shapewidget.h"
#include "testfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(platform::TopLevelWindow)

namespace {

struct Box
{
    QString text;
    QString caption;
    MessageBoxStyle style = MessageBoxStyle::Error;
};

void writeIni(const QByteArray& bytes)
{
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QColor textColor(const QLabel* l)
{
    return l->palette().color(QPalette::WindowText);
}

QColor backColor(const QLabel* l)
{
    return l->palette().color(QPalette::Window);
}

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsWithDefaultsWithoutSettingsFile();
    void startsFromSettingsFile();
    void closeWritesSettingsThatNextStartReads();
    void refusedCloseWriteKeepsWindowOpen();
    void switchLoadsOtherColour();
    void keyColourPaintedWhiteButCodedTrue();
    void recalcStoresIntoEditedColour();
    void instanceCheck_data();
    void instanceCheck();
    void typedValue_data();
    void typedValue();
    void programWritesDoNotComeBack();
    void modeSwitchRewritesEdits();
    void settingsDialogWritesMultiExecAtOnce_data();
    void settingsDialogWritesMultiExecAtOnce();
    void refusedMultiExecWriteStillRefreshes();

private:
    FakePlatform* m_platform = nullptr;
    QList<Box> m_boxes;
    MessageBoxAnswer m_answer = MessageBoxAnswer::Yes;
};

void TestMainForm::init()
{
    QFile::remove(iniPath());
    QDir(iniPath()).removeRecursively();
    m_platform = FakePlatform::install();
    m_boxes.clear();
    m_answer = MessageBoxAnswer::Yes;
    SetMessageBoxHook([this](const QString& text, const QString& caption, MessageBoxStyle style) {
        m_boxes.append({text, caption, style});
        return style == MessageBoxStyle::Question ? m_answer : MessageBoxAnswer::Ok;
    });
}

void TestMainForm::cleanup()
{
    SetMessageBoxHook({});
    QFile::remove(iniPath());
    QDir(iniPath()).removeRecursively();
}

void TestMainForm::startsWithDefaultsWithoutSettingsFile()
{
    TMainForm form;
    QVERIFY(MayStartBesideOthers(form.settings()));
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(form.pos(), QPoint(0, 0));
    QCOMPARE(form.size(), QSize(320, 120));
    QCOMPARE(form.windowTitle(), QStringLiteral("Ozmel"));
    QCOMPARE(control<QLabel>(form, "lbl_Sample")->text(), QStringLiteral("O z m e l"));
    QCOMPARE(textColor(control<QLabel>(form, "lbl_Sample")), QColor(Qt::black));
    QCOMPARE(backColor(control<QLabel>(form, "lbl_Sample")), QColor(Qt::white));
    QCOMPARE(control<ShapeWidget>(form, "shp_Dummy")->brushColor(), QColor(Qt::white));
    QCOMPARE(control<AccelLabel>(form, "lbl_Data")->caption(), QStringLiteral("#000000"));
    QCOMPARE(control<AccelLabel>(form, "lbl_Stat")->caption(), QStringLiteral("16進ＲＧＢ"));
    QCOMPARE(form.copyField()->text(), QStringLiteral("#000000"));
    QVERIFY(!control<PictureButton>(form, "i_Sw_For")->isHidden());
    QVERIFY(control<PictureButton>(form, "i_Sw_Back")->isHidden());
    for (PictureButton* knob :
         {control<PictureButton>(form, "i_Rbtn"), control<PictureButton>(form, "i_Gbtn"),
          control<PictureButton>(form, "i_Bbtn")})
        QCOMPARE(knob->x(), 40);
    QCOMPARE(control<PictureButton>(form, "i_Rbtn")->y(), 64);
    QCOMPARE(control<PictureButton>(form, "i_Gbtn")->y(), 78);
    QCOMPARE(control<PictureButton>(form, "i_Bbtn")->y(), 92);
    // No value edit is shown (none is made) until numeric entry is turned on.
    for (const QLineEdit* edit : form.findChildren<QLineEdit*>())
        QVERIFY2(edit->isHidden(), qPrintable(edit->objectName()));
    QCOMPARE(form.iniFileName(), iniPath());
    // Reading creates nothing.
    QVERIFY(!QFile::exists(iniPath()));
}

void TestMainForm::startsFromSettingsFile()
{
    writeIni("[Quarn]\r\nLeft=-5000\r\nTop=33\r\nPrefix=5\r\nUserPrefix=RGB:\r\n"
             "F_Color=1223663\r\nType=1\r\n");
    TMainForm form;
    // A position off every screen is applied unchanged.
    QCOMPARE(form.pos(), QPoint(-5000, 33));
    QCOMPARE(control<AccelLabel>(form, "lbl_Data")->caption(), QStringLiteral("RGB:12ABEF"));
    QCOMPARE(control<PictureButton>(form, "i_Rbtn")->x(), 40 + 0x12);
    QCOMPARE(control<PictureButton>(form, "i_Gbtn")->x(), 40 + 0xAB);
    QCOMPARE(control<PictureButton>(form, "i_Bbtn")->x(), 40 + 0xEF);
    QCOMPARE(textColor(control<QLabel>(form, "lbl_Sample")), QColor(0x12, 0xAB, 0xEF));
}

void TestMainForm::closeWritesSettingsThatNextStartReads()
{
    {
        TMainForm form;
        ColorSettings options = form.settings();
        options.Quote = true;
        options.Prefix = PrefixChoice::AmpersandH;
        form.colors().setSettings(options);
        form.SetSliders(Rgb(0x12ABEF));
        form.RecalcColor(false);
        form.i_Sw_ForClick(); // now editing the background
        form.SetSliders(Rgb(0x102030));
        form.RecalcColor(false);
        form.move(150, 60);
        form.show();
        QVERIFY(form.close());
    }
    const ColorSettings s = ReadSettings(iniPath());
    QCOMPARE(s.F_Color, Rgb(0x12ABEF));
    QCOMPARE(s.F_BakColor, Rgb(0x102030));
    QCOMPARE(s.Type, false);
    QCOMPARE(s.Quote, true);
    QCOMPARE(s.Left, 150);
    QCOMPARE(s.Top, 60);

    TMainForm again;
    QCOMPARE(again.pos(), QPoint(150, 60));
    QCOMPARE(again.settings().Prefix, PrefixChoice::AmpersandH);
    QVERIFY(control<PictureButton>(again, "i_Sw_For")->isHidden());
    QCOMPARE(control<AccelLabel>(again, "lbl_Data")->caption(), QStringLiteral("&&H102030"));
    QCOMPARE(control<AccelLabel>(again, "lbl_Data")->shownText(), QStringLiteral("&H102030"));
    QCOMPARE(again.copyField()->text(), QStringLiteral("\"&H102030\""));
    QCOMPARE(textColor(control<QLabel>(again, "lbl_Sample")), QColor(0x12, 0xAB, 0xEF));
    QCOMPARE(backColor(control<QLabel>(again, "lbl_Sample")), QColor(0x10, 0x20, 0x30));
}

void TestMainForm::refusedCloseWriteKeepsWindowOpen()
{
    TMainForm form;
    form.show();
    QVERIFY(QDir().mkpath(iniPath())); // a folder where the file should go
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Ozmel"));
    QCOMPARE(m_boxes[0].text, iniPath() + QStringLiteral(" に書き込めません."));
    QCOMPARE(m_boxes[0].style, MessageBoxStyle::Error);
    // The window still works, and the next close after the cause is gone succeeds.
    form.i_Sw_ForClick();
    QCOMPARE(form.settings().Type, false);
    QVERIFY(QDir(iniPath()).removeRecursively());
    QVERIFY(form.close());
    QCOMPARE(ReadSettings(iniPath()).Type, false);
}

void TestMainForm::switchLoadsOtherColour()
{
    writeIni("[Quarn]\r\nF_Color=$0A0B0C\r\nF_BakColor=$102030\r\n");
    TMainForm form;
    QCOMPARE(control<AccelLabel>(form, "lbl_Data")->caption(), QStringLiteral("#0A0B0C"));
    form.i_Sw_ForClick();
    QVERIFY(control<PictureButton>(form, "i_Sw_For")->isHidden());
    QVERIFY(!control<PictureButton>(form, "i_Sw_Back")->isHidden());
    QCOMPARE(control<AccelLabel>(form, "lbl_Data")->caption(), QStringLiteral("#102030"));
    QCOMPARE(control<PictureButton>(form, "i_Rbtn")->x(), 40 + 0x10);
    form.i_Sw_BackClick();
    QCOMPARE(form.settings().Type, true);
    QCOMPARE(control<AccelLabel>(form, "lbl_Data")->caption(), QStringLiteral("#0A0B0C"));
}

void TestMainForm::keyColourPaintedWhiteButCodedTrue()
{
    TMainForm form;
    for (bool text : {true, false}) {
        ColorSettings edited = form.settings();
        edited.Type = text;
        form.colors().setSettings(edited);
        form.SetSliders(Rgb(0xFEFFFF));
        form.RecalcColor(false);
        QCOMPARE(control<AccelLabel>(form, "lbl_Data")->caption(), QStringLiteral("#FEFFFF"));
        QCOMPARE(form.colorState().displayColor(), Bgr(0xFFFFFF));
        const QColor painted = text ? textColor(control<QLabel>(form, "lbl_Sample"))
                                    : backColor(control<QLabel>(form, "lbl_Sample"));
        QCOMPARE(painted, QColor(Qt::white));
    }
    QCOMPARE(control<ShapeWidget>(form, "shp_Dummy")->brushColor(), QColor(Qt::white));
}

void TestMainForm::recalcStoresIntoEditedColour()
{
    TMainForm form;
    form.SetSliders(Rgb(0xFF12ABEF)); // bits above the colour are ignored
    form.RecalcColor(false);
    QCOMPARE(form.colorState().rgbValue(), Rgb(0x12ABEF));
    QCOMPARE(form.colorState().bgrValue(), Bgr(0xEFAB12));
    QCOMPARE(form.settings().F_Color, Rgb(0x12ABEF));
    QCOMPARE(form.settings().F_BakColor, Rgb(0xFFFFFF));
    QCOMPARE(control<ShapeWidget>(form, "shp_R")->brushColor(), QColor(0x12, 0, 0));
    QCOMPARE(control<ShapeWidget>(form, "shp_G")->brushColor(), QColor(0, 0xAB, 0));
    QCOMPARE(control<ShapeWidget>(form, "shp_B")->brushColor(), QColor(0, 0, 0xEF));
}

void TestMainForm::instanceCheck_data()
{
    QTest::addColumn<bool>("multiExec");
    QTest::addColumn<QList<platform::TopLevelWindow>>("windows");
    QTest::addColumn<bool>("asks");

    const qint64 self = QCoreApplication::applicationPid();
    const platform::TopLevelWindow own{1, self, u"Ozmel"_s, u"TMainForm"_s};
    const platform::TopLevelWindow other{2, self + 1, u"Ozmel"_s, u"TMainForm"_s};
    QTest::newRow("alone") << false << QList{own} << false;
    QTest::newRow("other instance") << false << QList{own, other} << true;
    QTest::newRow("other instance seen first") << false << QList{other, own} << true;
    QTest::newRow("allowed") << true << QList{own, other} << false;
    QTest::newRow("two windows of one process") << false << QList{own, own} << false;
    QTest::newRow("other class titled Ozmel")
        << false << QList{own, platform::TopLevelWindow{3, self + 1, u"Ozmel"_s, u"Other"_s}}
        << false;
    QTest::newRow("other title of the class")
        << false << QList{own, platform::TopLevelWindow{3, self + 1, u"Ozmel2"_s, u"TMainForm"_s}}
        << false;
    QTest::newRow("blanks around the title count")
        << false
        << QList{own, platform::TopLevelWindow{3, self + 1, u" \tOzmel  "_s, u"TMainForm"_s}}
        << true;
    QTest::newRow("case matters") << false
                                  << QList{own, platform::TopLevelWindow{3, self + 1, u"ozmel"_s,
                                                                         u"TMainForm"_s}}
                                  << false;
    // Many windows carry no process id; one must not hide the instance after it.
    QTest::newRow("window without pid does not end the walk")
        << false << QList{platform::TopLevelWindow{4, 0, u"Ozmel"_s, u"TMainForm"_s}, own, other}
        << true;
}

void TestMainForm::instanceCheck()
{
    QFETCH(bool, multiExec);
    QFETCH(QList<platform::TopLevelWindow>, windows);
    QFETCH(bool, asks);
    writeIni(multiExec ? "[Quarn]\r\nMultiExec=1\r\n" : "[Quarn]\r\nMultiExec=0\r\n");
    m_platform->windows = windows;

    for (MessageBoxAnswer answer : {MessageBoxAnswer::Yes, MessageBoxAnswer::No}) {
        m_boxes.clear();
        m_answer = answer;
        // The check runs once the board's native window exists, before it shows.
        TMainForm form;
        const bool starts = MayStartBesideOthers(form.settings());
        QCOMPARE(m_boxes.size(), asks ? 1 : 0);
        if (!asks) {
            QVERIFY(starts);
            break;
        }
        QCOMPARE(m_boxes[0].caption, QStringLiteral("警告"));
        QCOMPARE(m_boxes[0].text,
                 QStringLiteral("現在多重起動を禁止しています。\n禁止を無視して起動しますか？"));
        QCOMPARE(m_boxes[0].style, MessageBoxStyle::Question);
        QCOMPARE(starts, answer != MessageBoxAnswer::No);
    }
}

void TestMainForm::typedValue_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the edit's text after typing
    QTest::addColumn<int>("value");     // the red channel after it, -1: unchanged
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");

    const QString number = QStringLiteral("数値エラー");
    const QString range = QStringLiteral("数値範囲エラー");
    const QString decimalChars =
        QStringLiteral("半角数字で指定してください。\n記入できる数字は 0～9 です。");
    const QString hexChars = QStringLiteral("半角数字または１６進数字で指定してください。\n記入でき"
                                            "る数字は 0～9 A～F または a～f です。");
    QTest::newRow("dec 7") << false << "7"
                           << "7" << 7 << ""
                           << "";
    QTest::newRow("dec 007 stays as typed") << false << "007"
                                            << "007" << 7 << ""
                                            << "";
    QTest::newRow("dec 255") << false << "255"
                             << "255" << 255 << ""
                             << "";
    QTest::newRow("dec 256") << false << "256"
                             << "256" << 25 << range
                             << QStringLiteral("数値範囲は 0～255 までです。");
    QTest::newRow("dec 12A") << false << "12A"
                             << "12A" << 12 << number << decimalChars;
    QTest::newRow("dec full-width digit") << false << "１"
                                          << "１" << -1 << number << decimalChars;
    QTest::newRow("dec at most 3 characters") << false << "1234"
                                              << "123" << 123 << ""
                                              << "";
    QTest::newRow("hex FF") << true << "FF"
                            << "FF" << 255 << ""
                            << "";
    QTest::newRow("hex lower case shown upper") << true << "a"
                                                << "A" << 10 << ""
                                                << "";
    QTest::newRow("hex 100") << true << "100"
                             << "100" << 16 << range
                             << QStringLiteral("数値範囲は 00～FF までです。");
    QTest::newRow("hex FFF") << true << "FFF"
                             << "FFF" << 255 << range
                             << QStringLiteral("数値範囲は 00～FF までです。");
    QTest::newRow("hex 1G") << true << "1g"
                            << "1G" << 1 << number << hexChars;
    QTest::newRow("hex full-width") << true << "Ａ"
                                    << "Ａ" << -1 << number << hexChars;
}

void TestMainForm::typedValue()
{
    QFETCH(bool, hex);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, value);
    QFETCH(QString, caption);
    QFETCH(QString, message);

    TMainForm form;
    form.show();
    form.SetSliders(Rgb(0x320000));
    form.RecalcColor(false);
    (hex ? control<QAction>(form, "pmHexDecimal") : control<QAction>(form, "pmDecimal"))->trigger();
    QVERIFY(control<QLineEdit>(form, "ed_R")->isVisible());
    control<QLineEdit>(form, "ed_R")->setFocus();
    control<QLineEdit>(form, "ed_R")->selectAll();
    control<QLineEdit>(form, "ed_R")->del();
    m_boxes.clear();
    // Qt Test types ASCII only; the full-width characters come as an insertion.
    for (QChar c : typed) {
        if (c.unicode() < 0x80)
            QTest::keyClick(control<QLineEdit>(form, "ed_R"), c.toLatin1());
        else
            control<QLineEdit>(form, "ed_R")->insert(QString(c));
    }
    QCOMPARE(control<QLineEdit>(form, "ed_R")->text(), shown);
    QCOMPARE(control<PictureButton>(form, "i_Rbtn")->x() - 40, value < 0 ? 0x32 : value);
    if (caption.isEmpty()) {
        QVERIFY(m_boxes.isEmpty());
    } else {
        QVERIFY(!m_boxes.isEmpty());
        QCOMPARE(m_boxes.last().caption, caption);
        QCOMPARE(m_boxes.last().text, message);
        QCOMPARE(m_boxes.last().style, MessageBoxStyle::Warning);
    }
    // The typed text stays, and the code follows the last accepted value.
    QCOMPARE(control<AccelLabel>(form, "lbl_Data")->caption(),
             QStringLiteral("#%1")
                     .arg(control<PictureButton>(form, "i_Rbtn")->x() - 40, 2, 16, QLatin1Char('0'))
                     .toUpper() +
                 QStringLiteral("0000"));
}

void TestMainForm::programWritesDoNotComeBack()
{
    TMainForm form;
    control<QAction>(form, "pmDecimal")->trigger();
    form.SetSliders(Rgb(0x0A0B0C));
    form.RecalcColor(false);
    QCOMPARE(control<QLineEdit>(form, "ed_R")->text(), QStringLiteral("10"));
    QCOMPARE(control<QLineEdit>(form, "ed_B")->text(), QStringLiteral("12"));
    QVERIFY(!control<QLineEdit>(form, "ed_R")->isModified());
    // Emptying an edit changes nothing and says nothing.
    control<QLineEdit>(form, "ed_G")->selectAll();
    control<QLineEdit>(form, "ed_G")->del();
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(control<PictureButton>(form, "i_Gbtn")->x(), 40 + 0x0B);
}

void TestMainForm::modeSwitchRewritesEdits()
{
    TMainForm form;
    form.SetSliders(Rgb(0xFF0010));
    form.RecalcColor(false);
    control<QAction>(form, "pmDecimal")->trigger();
    QVERIFY(control<QAction>(form, "pmValue")->isChecked());
    QCOMPARE(control<QLineEdit>(form, "ed_R")->text(), QStringLiteral("255"));
    QCOMPARE(control<QLineEdit>(form, "ed_R")->toolTip(), QStringLiteral("赤の輝度(0～255)"));
    control<QAction>(form, "pmHexDecimal")->trigger();
    QVERIFY(!control<QAction>(form, "pmDecimal")->isChecked());
    QCOMPARE(control<QLineEdit>(form, "ed_R")->text(), QStringLiteral("FF"));
    QCOMPARE(control<QLineEdit>(form, "ed_B")->text(), QStringLiteral("10"));
    QCOMPARE(control<QLineEdit>(form, "ed_B")->toolTip(), QStringLiteral("青の輝度(00～FF)"));
    control<QAction>(form, "pmHexDecimal")->trigger(); // the checked one again: entry off
    QVERIFY(!control<QAction>(form, "pmValue")->isChecked());
    QVERIFY(control<QLineEdit>(form, "ed_R")->isHidden());
    form.SetSliders(Rgb(0x010101));
    form.RecalcColor(false);
    QCOMPARE(control<QLineEdit>(form, "ed_R")->text(),
             QStringLiteral("FF")); // not refilled while off
}

void TestMainForm::settingsDialogWritesMultiExecAtOnce_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestMainForm::settingsDialogWritesMultiExecAtOnce()
{
    QFETCH(bool, ok);
    TMainForm form;
    form.show();
    bool buttonHidden = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<TEnvironForm*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        buttonHidden = control<PictureButton>(form, "i_EnvBtn")->isHidden();
        control<QCheckBox>(*dialog, "chk_Mul_Enable")->setChecked(true);
        control<QCheckBox>(*dialog, "chk_Quote")->setChecked(true);
        control<Cp932LineEdit>(*dialog, "ed_SampleStr")->setText(QStringLiteral("見本"));
        ok ? dialog->accept() : dialog->reject();
    });
    form.i_EnvBtnClick();
    QVERIFY(buttonHidden);
    QVERIFY(!control<PictureButton>(form, "i_EnvBtn")->isHidden());
    QCOMPARE(form.settings().MultiExec, ok);
    QCOMPARE(form.settings().Quote, ok);
    QCOMPARE(form.copyField()->text(),
             ok ? QStringLiteral("\"#000000\"") : QStringLiteral("#000000"));
    QCOMPARE(control<QLabel>(form, "lbl_Sample")->text(),
             ok ? QStringLiteral("見本") : QStringLiteral("O z m e l"));
    // Only MultiExec reaches the file now, after Cancel too; the rest at the close.
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), ok ? QByteArray("[Quarn]\r\nMultiExec=1\r\n")
                             : QByteArray("[Quarn]\r\nMultiExec=0\r\n"));
}

void TestMainForm::refusedMultiExecWriteStillRefreshes()
{
    TMainForm form;
    form.show();
    QVERIFY(QDir().mkpath(iniPath()));
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<TEnvironForm*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        control<QCheckBox>(*dialog, "chk_Quote")->setChecked(true);
        dialog->accept();
    });
    form.i_EnvBtnClick();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, iniPath() + QStringLiteral(" に書き込めません."));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Ozmel"));
    QVERIFY(!control<PictureButton>(form, "i_EnvBtn")->isHidden());
    QVERIFY(form.settings().Quote);
    QCOMPARE(form.copyField()->text(), QStringLiteral("\"#000000\""));
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestMainForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainform.moc"
