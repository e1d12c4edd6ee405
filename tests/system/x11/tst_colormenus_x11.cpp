// The colour menus as a user reaches them: the real window on an X server, the
// menu opened with a right click and worked with keys through the server's test
// input, the results read from the screen and from the settings file the window
// writes at its close.
#include "apca.h"
#include "application.h"
#include "colordebug.h"
#include "colormenus.h"
#include "contrast.h"
#include "contrastadjust.h"
#include "controls.h"
#include "interfacelanguage.h"
#include "mainform.h"
#include "messagebox.h"
#include "programtest.h"
#include "snapshotsource.h"
#include "testfiles.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QPoint kWindow(100, 100);

void writeIni(const QByteArray& bytes)
{
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray settingsWith(std::uint32_t text, std::uint32_t back, bool editText,
                        const QByteArray& more = {})
{
    return "[Quarn]\r\nF_Color=" + QByteArray::number(text) +
           "\r\nF_BakColor=" + QByteArray::number(back) + "\r\nType=" + (editText ? "1" : "0") +
           "\r\nLeft=100\r\nTop=100\r\n" + more;
}

// The key value of a section of the file the window wrote.
QByteArray valueIn(const QByteArray& file, const QByteArray& section, const QByteArray& key)
{
    const qsizetype start = file.indexOf(QByteArray("[" + section + "]"));
    if (start < 0)
        return {};
    const qsizetype end = file.indexOf("\r\n[", start + 1);
    const QByteArray body = file.mid(start, end < 0 ? -1 : end - start);
    const QByteArray prefix = QByteArray("\r\n" + key + "=");
    const qsizetype at = body.indexOf(prefix);
    if (at < 0)
        return {};
    const qsizetype from = at + prefix.size();
    return body.mid(from, body.indexOf("\r\n", from) - from);
}

QColor screenPixel(QPoint p)
{
    const auto shot = platform::snapshotSource().grabPrimaryScreen();
    return shot ? shot->pixelColor(p) : QColor();
}

} // namespace

class TestColorMenusX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void adjustThroughTheMenu_data();
    void adjustThroughTheMenu();
    void adjustImpossibleSaysSo();
    void recentEntryTakenAndCleared();
    void pasteAndCopyRecorded();
    void pasteReadsCss_data();
    void pasteReadsCss();
    void typedValueRecordedWhenLeft();
    void apcaInTheTooltip();
    void copyAsThroughTheMenu_data();
    void copyAsThroughTheMenu();

private:
    TMainForm* showForm(const QByteArray& settings);
    // Opens the board's menu with a right click and one of its submenus by its
    // mnemonic, and chooses the item `down` steps below the first.
    void chooseFromSubmenu(const QString& mnemonic, QMenu* submenu, int down);
    QByteArray closeForm();

    std::unique_ptr<TMainForm> m_form;
};

void TestColorMenusX11::cleanup()
{
    m_form.reset();
    SetMessageBoxHook({});
    QFile::remove(iniPath());
}

TMainForm* TestColorMenusX11::showForm(const QByteArray& settings)
{
    writeIni(settings);
    m_form = std::make_unique<TMainForm>();
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        return nullptr;
    // The window takes keys only once it has the focus.
    m_form->activateWindow();
    if (!QTest::qWaitForWindowActive(m_form.get()))
        return nullptr;
    return m_form.get();
}

void TestColorMenusX11::chooseFromSubmenu(const QString& mnemonic, QMenu* submenu, int down)
{
    auto* menu = control<QMenu>(*m_form, "pMenu");
    // A spot of the board's background, clear of every control.
    const QPoint spot = kWindow + QPoint(100, 112);
    QVERIFY(xdotool({u"mousemove"_s, QString::number(spot.x()), QString::number(spot.y())}));
    // Two presses closer in time and place than a double click are one, and a
    // double click opens no menu: the keys above take less time than that.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    QVERIFY(xdotool({u"click"_s, u"3"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible() && QApplication::activePopupWidget() == menu, 10000);
    QVERIFY(xdotool({u"key"_s, mnemonic}));
    QTRY_VERIFY_WITH_TIMEOUT(submenu->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == submenu, 10000);
    // A submenu opened by its mnemonic has its first item active.
    QTRY_VERIFY_WITH_TIMEOUT(submenu->activeAction() != nullptr, 10000);
    for (int i = 0; i < down; ++i)
        QVERIFY(xdotool({u"key"_s, u"Down"_s}));
    const QList<QAction*> items = submenu->actions();
    QTRY_VERIFY_WITH_TIMEOUT(
        submenu->activeAction() ==
            [&] {
                int k = 0;
                for (QAction* a : items)
                    if (!a->isSeparator() && k++ == down)
                        return a;
                return static_cast<QAction*>(nullptr);
            }(),
        10000);
    QVERIFY(xdotool({u"key"_s, u"Return"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 10000);
}

void TestColorMenusX11::copyAsThroughTheMenu_data()
{
    QTest::addColumn<bool>("editText");
    QTest::addColumn<int>("down");

    QTest::newRow("hex of the text colour") << true << 0;
    QTest::newRow("rgb() of the background colour") << false << 1;
    QTest::newRow("hsl()") << true << 2;
    QTest::newRow("oklch()") << false << 3;
}

// Each item shows what it copies for the edited colour, whichever of the two
// that is; another program reads the chosen one from the clipboard, and the
// colour comes first among the recent ones. Run in both faces.
void TestColorMenusX11::copyAsThroughTheMenu()
{
    QFETCH(bool, editText);
    QFETCH(int, down);
    const std::uint32_t edited = 0x12ABEF, other = 0x336699;
    TMainForm* form =
        showForm(editText ? settingsWith(edited, other, true, "[Recent]\r\nC0=255\r\n")
                          : settingsWith(other, edited, false, "[Recent]\r\nC0=255\r\n"));
    QVERIFY(form);
    auto* copyAs = control<QMenu>(*form, "m_copyAsMenu");
    const bool english = EnglishInterface();
    QCOMPARE(copyAs->title(),
             english ? QStringLiteral("&Copy As") : QStringLiteral("形式を選んでコピー(&F)"));
    // The submenu follows the board's own items.
    const QList<QAction*> items = control<QMenu>(*form, "pMenu")->actions();
    QCOMPARE(items.last(), copyAs->menuAction());

    chooseFromSubmenu(english ? QStringLiteral("c") : QStringLiteral("f"), copyAs, down);
    const QStringList expected = {u"#12abef"_s, u"rgb(18 171 239)"_s, u"hsl(198.5 87.4% 50.4%)"_s,
                                  u"oklch(70.2% 0.1492 236.56)"_s};
    QStringList shown;
    for (QAction* a : copyAs->actions())
        shown << a->text();
    QCOMPARE(shown, expected);
    QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), expected[down], 10000);
    QCOMPARE(form->recentColors().Colors(), (std::vector<Rgb>{Rgb(edited), Rgb(0x0000FF)}));
    QCOMPARE(form->colorState().rgbValue(), Rgb(edited));
}

QByteArray TestColorMenusX11::closeForm()
{
    m_form->close();
    m_form.reset();
    return readAll(iniPath());
}

void TestColorMenusX11::adjustThroughTheMenu_data()
{
    QTest::addColumn<bool>("editText");
    QTest::addColumn<uint>("text");
    QTest::addColumn<uint>("back");
    QTest::addColumn<int>("item"); // AA, AAA, AA large
    QTest::addColumn<double>("level");

    QTest::newRow("grey text to AA") << true << 0x777777u << 0xFFFFFFu << 0 << kLevelAA;
    QTest::newRow("blue text to AAA") << true << 0x12ABEFu << 0xFFFFFFu << 1 << kLevelAAA;
    QTest::newRow("background under dark text to AAA")
        << false << 0x202020u << 0x807000u << 1 << kLevelAAA;
    QTest::newRow("background under white text to large AA")
        << false << 0xFFFFFFu << 0xA0C0E0u << 2 << kLevelLargeAA;
}

void TestColorMenusX11::adjustThroughTheMenu()
{
    QFETCH(bool, editText);
    QFETCH(uint, text);
    QFETCH(uint, back);
    QFETCH(int, item);
    QFETCH(double, level);
    TMainForm* form = showForm(settingsWith(text, back, editText));
    QVERIFY(form);
    const Rgb edited(editText ? text : back);
    const Rgb other(editText ? back : text);
    const ContrastAdjustment expected = NearestPassingColor(edited, other, level);
    QCOMPARE(expected.kind, ContrastAdjustment::Kind::Adjusted);

    chooseFromSubmenu(QStringLiteral("j"), control<QMenu>(*form, "m_adjustMenu"), item);
    QTRY_COMPARE(form->colorState().rgbValue(), expected.color);
    if (!editText) {
        // The sample's background on the screen.
        const QColor want = ToQColor(expected.color);
        QTRY_COMPARE_WITH_TIMEOUT(screenPixel(kWindow + QPoint(20, 18)), want, 10000);
    }
    const QByteArray file = closeForm();
    const QByteArray key = editText ? "F_Color" : "F_BakColor";
    QCOMPARE(Rgb(valueIn(file, "Quarn", key).toUInt()), expected.color);
    QVERIFY(ContrastRatio(expected.color, other) >= level);
}

void TestColorMenusX11::adjustImpossibleSaysSo()
{
    QStringList boxes;
    SetMessageBoxHook([&](const QString& text, const QString& caption, MessageBoxStyle) {
        boxes << caption + u'|' + text;
        return MessageBoxAnswer::Ok;
    });
    TMainForm* form = showForm(settingsWith(0x2040FF, 0x777777, true));
    QVERIFY(form);
    chooseFromSubmenu(QStringLiteral("j"), control<QMenu>(*form, "m_adjustMenu"), 1);
    QTRY_COMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0], QStringLiteral("コントラストを満たす色に調整|") +
                           NoPassingLightnessText(QStringLiteral("7:1")));
    QCOMPARE(form->colorState().rgbValue(), Rgb(0x2040FF));
}

void TestColorMenusX11::recentEntryTakenAndCleared()
{
    TMainForm* form = showForm(
        settingsWith(0, 0xFFFFFF, true, "[Recent]\r\nC0=1223663\r\nC1=255\r\nC2=65280\r\n"));
    QVERIFY(form);
    auto* recent = control<QMenu>(*form, "m_recentMenu");
    // The second entry: #0000FF.
    chooseFromSubmenu(QStringLiteral("r"), recent, 1);
    QTRY_COMPARE(form->colorState().rgbValue(), Rgb(0x0000FF));
    QStringList shown;
    for (QAction* a : recent->actions())
        shown << a->text();
    QCOMPARE(shown,
             (QStringList{u"#12ABEF"_s, u"#0000FF"_s, u"#00FF00"_s, u""_s, u"履歴を消去"_s}));
    QCOMPARE(recent->actions()[0]->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
             QColor(0x12, 0xAB, 0xEF));

    // The last item, below the three colours.
    chooseFromSubmenu(QStringLiteral("r"), recent, 3);
    QTRY_VERIFY(form->recentColors().Colors().empty());
    const QByteArray file = closeForm();
    QVERIFY(file.contains("[Recent]"));
    QCOMPARE(valueIn(file, "Recent", "C0"), QByteArray());
    QCOMPARE(valueIn(file, "Quarn", "F_Color").toUInt(), 0x0000FFu);
}

void TestColorMenusX11::pasteAndCopyRecorded()
{
    TMainForm* form = showForm(settingsWith(0, 0xFFFFFF, true, "[Recent]\r\nC0=255\r\n"));
    QVERIFY(form);
    QGuiApplication::clipboard()->setText(QStringLiteral("#336699"));
    QVERIFY(xdotool({u"key"_s, u"ctrl+v"_s}));
    QTRY_COMPARE(form->colorState().rgbValue(), Rgb(0x336699));
    QCOMPARE(form->recentColors().Colors(), (std::vector<Rgb>{Rgb(0x336699), Rgb(0x0000FF)}));

    // A copy of a colour already first changes nothing; of another, puts it first.
    chooseFromSubmenu(QStringLiteral("r"), control<QMenu>(*form, "m_recentMenu"), 1);
    QTRY_COMPARE(form->colorState().rgbValue(), Rgb(0x0000FF));
    QCOMPARE(form->recentColors().Colors(), (std::vector<Rgb>{Rgb(0x336699), Rgb(0x0000FF)}));
    QVERIFY(xdotool({u"key"_s, u"ctrl+c"_s}));
    QTRY_COMPARE(form->recentColors().Colors(), (std::vector<Rgb>{Rgb(0x0000FF), Rgb(0x336699)}));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#0000FF"));

    const QByteArray file = closeForm();
    QCOMPARE(valueIn(file, "Recent", "C0"), QByteArray("255"));
    QCOMPARE(valueIn(file, "Recent", "C1"), QByteArray("3368601"));
}

void TestColorMenusX11::pasteReadsCss_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("color");

    QTest::newRow("declaration with hsl()") << "color: hsl(200deg 88% 50%);" << 0x0FA5F0u;
    QTest::newRow("rgb() percentages") << "rgb(10%, 20%, 30%)" << 0x1A334Du;
    QTest::newRow("full-width code") << "＃１２ＡＢＥＦ" << 0x12ABEFu;
    QTest::newRow("oklch() of the CSS sample") << "oklch(40.101% 0.12332 21.555)" << 0x7D2329u;
}

// Another program holds the clipboard, as when the code was copied from a
// browser's style panel.
void TestColorMenusX11::pasteReadsCss()
{
    QFETCH(QString, text);
    QFETCH(uint, color);
    TMainForm* form = showForm(settingsWith(0, 0xFFFFFF, true));
    QVERIFY(form);
    QProcess owner;
    owner.start(QStringLiteral("xclip"), {u"-quiet"_s, u"-selection"_s, u"clipboard"_s, u"-i"_s});
    QVERIFY(owner.waitForStarted());
    owner.write(text.toUtf8());
    owner.closeWriteChannel();
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), text);
    QVERIFY(xdotool({u"key"_s, u"ctrl+v"_s}));
    QTRY_COMPARE(form->colorState().rgbValue(), Rgb(color));
    QCOMPARE(form->recentColors().Colors(), std::vector<Rgb>{Rgb(color)});
    owner.kill();
    owner.waitForFinished();
}

void TestColorMenusX11::typedValueRecordedWhenLeft()
{
    TMainForm* form = showForm(settingsWith(0x000000, 0xFFFFFF, true));
    QVERIFY(form);
    control<QAction>(*form, "pmDecimal")->trigger();
    auto* red = control<QLineEdit>(*form, "ed_R");
    QTRY_VERIFY(red->isVisible());
    const QPoint at = kWindow + red->geometry().center();
    QVERIFY(xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y())}));
    QVERIFY(xdotool({u"click"_s, u"1"_s}));
    QTRY_VERIFY(red->hasFocus());
    QVERIFY(xdotool({u"key"_s, u"ctrl+a"_s}));
    QVERIFY(xdotool({u"type"_s, u"200"_s}));
    QTRY_COMPARE(form->colorState().rgbValue(), Rgb(0xC80000));
    // Each keystroke changed the colour; none is taken until the edit is left.
    QVERIFY(form->recentColors().Colors().empty());
    QVERIFY(xdotool({u"key"_s, u"Tab"_s}));
    QTRY_COMPARE(form->recentColors().Colors(), (std::vector<Rgb>{Rgb(0xC80000)}));
}

void TestColorMenusX11::apcaInTheTooltip()
{
    TMainForm* form = showForm(settingsWith(0x888888, 0xFFFFFF, true));
    QVERIFY(form);
    auto* figure = control<QWidget>(*form, "m_contrast");
    const QPoint at = kWindow + figure->geometry().center();
    QVERIFY(xdotool({u"mousemove"_s, QString::number(at.x() - 3), QString::number(at.y())}));
    QVERIFY(xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y())}));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
    const QString tip = QToolTip::text();
    QVERIFY2(tip.contains(QStringLiteral("APCA Lc 63.0 (明度コントラスト)")), qPrintable(tip));
    QVERIFY(tip.startsWith(ContrastToolTip(ContrastRatio(Rgb(0x888888), Rgb(0xFFFFFF)))));
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestColorMenusX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_colormenus_x11.moc"
