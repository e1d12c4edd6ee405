#include "colordebug.h"
#include "controls.h"
#include "cp932lineedit.h"
#include "environform.h"
#include "fonts.h"
#include "radiogroup.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr Rgb kColor{0x12ABEF};

// "<font color="#%06X">文字</font>" as the settings hold it, in CP932.
const QByteArray kDefaultFormat =
    QByteArrayLiteral("<font color=\"#%06X\">\x95\xB6\x8E\x9A</font>");

QRect inDialog(const QWidget* w, const QWidget* dialog)
{
    return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
}

// What a tooltip shows of its text, rich or plain, lines joined.
QString shownToolTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return QString(tip).remove(u'\n');
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText().remove(u'\n');
}

} // namespace

class TestDirectPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void preview_data();
    void preview();
    void previewFollowsEveryKeystroke();
    void previewFollowsByteOrder();
    void recordNamesTheEditedColorWhenNoneIsGiven_data();
    void recordNamesTheEditedColorWhenNoneIsGiven();
    void longResultCutOnTheLabelOnly();
    void longResultToolTipWraps();
    void toolTipShowsMarkupLiterally();

    void warning_data();
    void warning();
    void greyedWithTheDirectPanel();
    void okWithWarningCopiesFormatUnchanged();

    void clearOfTheDialogsOwnControls();

private:
    TEnvironForm* show(const ColorSettings& s, Rgb color = kColor);

    ColorSettings m_settings;
    std::unique_ptr<TEnvironForm> m_form;
};

void TestDirectPreview::initTestCase()
{
    InstallFontSubstitutions();
}

void TestDirectPreview::cleanup()
{
    m_form.reset();
}

TEnvironForm* TestDirectPreview::show(const ColorSettings& s, Rgb color)
{
    m_settings = s;
    m_form = std::make_unique<TEnvironForm>(m_settings, color);
    m_form->show();
    return m_form.get();
}

void TestDirectPreview::preview_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("rgb");
    QTest::addColumn<Rgb>("color");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("shown");

    QTest::newRow("default format, RGB")
        << kDefaultFormat << 0 << kColor << "<font color=\"#12ABEF\">文字</font>"
        << "<font color=\"#12ABEF\">文字</font>";
    QTest::newRow("default format, BGR")
        << kDefaultFormat << 1 << kColor << "<font color=\"#EFAB12\">文字</font>"
        << "<font color=\"#EFAB12\">文字</font>";
    QTest::newRow("%06X, RGB") << QByteArray("%06X") << 0 << kColor << "12ABEF"
                               << "12ABEF";
    QTest::newRow("%06X, BGR") << QByteArray("%06X") << 1 << kColor << "EFAB12"
                               << "EFAB12";
    QTest::newRow("%06X zero-filled") << QByteArray("%06X") << 0 << Rgb(0x00AB12) << "00AB12"
                                      << "00AB12";
    QTest::newRow("byte order out of range codes in RGB order")
        << QByteArray("%06X") << -1 << kColor << "12ABEF"
        << "12ABEF";
    QTest::newRow("%d") << QByteArray("%d") << 0 << kColor << "1223663"
                        << "1223663";
    QTest::newRow("100%%") << QByteArray("100%%") << 0 << kColor << "100%"
                           << "100%";
    QTest::newRow("empty") << QByteArray() << 0 << kColor << QString() << QString();
    // The NUL byte of %c goes to the copy; on the label it must leave a mark.
    QTest::newRow("control character marked on the label")
        << QByteArray("[%c]") << 0 << Rgb(0x12AB00) << u'[' + QString(QChar(0)) + u']'
        << QStringLiteral("[\uFFFD]");
}

void TestDirectPreview::preview()
{
    QFETCH(QByteArray, format);
    QFETCH(int, rgb);
    QFETCH(Rgb, color);
    QFETCH(QString, result);
    QFETCH(QString, shown);

    ColorSettings s;
    s.UseDirect = true;
    s.Direct = format;
    s.RGB = ByteOrder(rgb);
    TEnvironForm* f = show(s, color);
    QCOMPARE(f->directPreviewText(), result);
    QCOMPARE(control<QLabel>(*f, "m_directPreview")->text(), shown);
}

void TestDirectPreview::previewFollowsEveryKeystroke()
{
    ColorSettings s;
    s.UseDirect = true;
    s.Direct = "";
    TEnvironForm* f = show(s);
    auto* ed_DirectText = control<Cp932LineEdit>(*f, "ed_DirectText");
    auto* m_directPreview = control<QLabel>(*f, "m_directPreview");
    ed_DirectText->setFocus();

    const QList<QPair<char, QString>> steps = {{'#', u"#"_s},       {'%', u"#%"_s},
                                               {'0', u"#%0"_s},     {'6', u"#%06"_s},
                                               {'x', u"#12abef"_s}, {'!', u"#12abef!"_s}};
    for (const auto& [key, expected] : steps) {
        QTest::keyClicks(ed_DirectText, QString(QLatin1Char(key)));
        QCOMPARE(m_directPreview->text(), expected);
    }
    QTest::keyClick(ed_DirectText, Qt::Key_Backspace);
    QCOMPARE(m_directPreview->text(), QStringLiteral("#12abef"));
    QTest::keyClick(ed_DirectText, Qt::Key_Backspace);
    QCOMPARE(m_directPreview->text(), QStringLiteral("#%06"));
    QVERIFY(!control<QLabel>(*f, "m_warningText")->text().isEmpty());
}

void TestDirectPreview::previewFollowsByteOrder()
{
    ColorSettings s;
    s.UseDirect = true;
    s.Direct = "%06X";
    TEnvironForm* f = show(s);
    auto* rg_RGB = control<RadioGroup>(*f, "rg_RGB");
    QCOMPARE(f->directPreviewText(), QStringLiteral("12ABEF"));
    rg_RGB->button(1)->click();
    QCOMPARE(f->directPreviewText(), QStringLiteral("EFAB12"));
    rg_RGB->button(0)->click();
    QCOMPARE(f->directPreviewText(), QStringLiteral("12ABEF"));
}

void TestDirectPreview::recordNamesTheEditedColorWhenNoneIsGiven_data()
{
    QTest::addColumn<bool>("type");
    QTest::addColumn<QString>("result");
    QTest::newRow("text colour") << true << "123456";
    QTest::newRow("background colour") << false << "ABCDEF";
}

void TestDirectPreview::recordNamesTheEditedColorWhenNoneIsGiven()
{
    QFETCH(bool, type);
    QFETCH(QString, result);
    ColorSettings s;
    s.Direct = "%06X";
    s.Type = type;
    s.F_Color = Rgb(0x123456);
    s.F_BakColor = Rgb(0xABCDEF);
    TEnvironForm f(s);
    f.show();
    QCOMPARE(f.directPreviewText(), result);
}

void TestDirectPreview::longResultCutOnTheLabelOnly()
{
    ColorSettings s;
    s.UseDirect = true;
    s.Direct = QByteArray(200, 'a') + "%06X";
    TEnvironForm* f = show(s);
    auto* m_directPreview = control<QLabel>(*f, "m_directPreview");
    const QString whole = QString(200, u'a') + QStringLiteral("12ABEF");
    QCOMPARE(f->directPreviewText(), whole);
    const QString shown = m_directPreview->text();
    QVERIFY(shown.endsWith(u'…'));
    QVERIFY(m_directPreview->fontMetrics().horizontalAdvance(shown) <= m_directPreview->width());
    QVERIFY(shownToolTip(m_directPreview->toolTip()).contains(whole));
}

void TestDirectPreview::longResultToolTipWraps()
{
    ColorSettings s;
    s.UseDirect = true;
    s.Direct = "%.2000d";
    TEnvironForm* f = show(s);
    auto* m_directPreview = control<QLabel>(*f, "m_directPreview");
    QToolTip::showText(m_directPreview->mapToGlobal(QPoint(2, 2)), m_directPreview->toolTip(),
                       m_directPreview);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    QVERIFY(tip);
    const int width = tip->width();
    QToolTip::hideText();
    QVERIFY2(width <= f->screen()->geometry().width(), qPrintable(QString::number(width)));
}

void TestDirectPreview::toolTipShowsMarkupLiterally()
{
    // The default format is markup itself; a tooltip that rendered it would
    // show a coloured word instead of the text that is copied.
    ColorSettings s;
    s.UseDirect = true;
    s.Direct = QByteArray(60, ' ') + kDefaultFormat;
    TEnvironForm* f = show(s);
    const QString tip = shownToolTip(control<QLabel>(*f, "m_directPreview")->toolTip());
    QVERIFY2(tip.contains(QStringLiteral("<font color=\"#12ABEF\">文字</font>")), qPrintable(tip));
    QVERIFY(tip.contains(QStringLiteral("#12ABEF")));
}

void TestDirectPreview::warning_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("warning");

    const QString none = QStringLiteral("書式に色の値の指定がありません");
    const QString several =
        QStringLiteral("色の値の指定が複数あります（2つ目以降はそのまま出力されます）");

    QTest::newRow("default format") << kDefaultFormat << QString();
    QTest::newRow("%06X") << QByteArray("%06X") << QString();
    QTest::newRow("%d with text around") << QByteArray("rgb(%d) 100%%") << QString();
    QTest::newRow("unknown conversion beside a good one") << QByteArray("%y %X") << QString();

    QTest::newRow("empty") << QByteArray() << none;
    QTest::newRow("plain text") << QByteArray("abc") << none;
    QTest::newRow("percent pair only") << QByteArray("100%%") << none;
    QTest::newRow("cut conversion") << QByteArray("%06") << none;

    QTest::newRow("two") << QByteArray("%X-%X") << several;
    QTest::newRow("three") << QByteArray("%d %d %d") << several;

    QTest::newRow("string") << QByteArray("%s")
                            << QStringLiteral("「%s」は使えません（整数以外の指定）");
    QTest::newRow("float before a good one")
        << QByteArray("%.2f %X") << QStringLiteral("「%.2f」は使えません（整数以外の指定）");
    QTest::newRow("wide char") << QByteArray("%lc")
                               << QStringLiteral("「%lc」は使えません（長さの指定）");
    QTest::newRow("star") << QByteArray("%*d")
                          << QStringLiteral("「%*d」は使えません（「*」の指定）");
    QTest::newRow("positional") << QByteArray("%1$X")
                                << QStringLiteral("「%1$X」は使えません（位置の指定）");
    QTest::newRow("wider than the bound")
        << QByteArray("%4097X")
        << QStringLiteral("「%4097X」は使えません（幅や精度が大きすぎます）");
    QTest::newRow("long conversion shortened")
        << QByteArray("%.99999999999d")
        << QStringLiteral("「%.9999…99d」は使えません（幅や精度が大きすぎます）");
}

void TestDirectPreview::warning()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, warning);

    ColorSettings s;
    s.UseDirect = true;
    s.Direct = format;
    TEnvironForm* f = show(s);
    auto* m_directWarning = control<QWidget>(*f, "m_directWarning");
    QCOMPARE(control<QLabel>(*f, "m_warningText")->text(), warning);
    QCOMPARE(m_directWarning->isVisible(), !warning.isEmpty());
    if (!warning.isEmpty())
        QVERIFY(!m_directWarning->toolTip().isEmpty());
}

void TestDirectPreview::greyedWithTheDirectPanel()
{
    ColorSettings s;
    s.UseDirect = false;
    s.Direct = "%s";
    TEnvironForm* f = show(s);
    auto* m_directWarning = control<QWidget>(*f, "m_directWarning");
    auto* m_warningText = control<QLabel>(*f, "m_warningText");
    auto* m_directPreview = control<QLabel>(*f, "m_directPreview");
    auto* chk_DirectSet = control<QCheckBox>(*f, "chk_DirectSet");
    QVERIFY(m_directWarning->isVisible());
    QVERIFY(!m_directWarning->isEnabled());
    QVERIFY(!m_warningText->isEnabled());
    QVERIFY(!m_directPreview->isEnabled());

    chk_DirectSet->click();
    QVERIFY(m_directWarning->isEnabled());
    QVERIFY(m_warningText->isEnabled());
    QVERIFY(m_directPreview->isEnabled());

    chk_DirectSet->click();
    QVERIFY(!m_directWarning->isEnabled());
    QVERIFY(!m_directPreview->isEnabled());
}

void TestDirectPreview::okWithWarningCopiesFormatUnchanged()
{
    ColorSettings s;
    s.UseDirect = true;
    s.Direct = "%X";
    TEnvironForm* f = show(s);
    auto* ed_DirectText = control<Cp932LineEdit>(*f, "ed_DirectText");
    auto* btn_OK = control<QPushButton>(*f, "btn_OK");
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    ed_DirectText->setFocus();
    ed_DirectText->end(false);
    QTest::keyClicks(ed_DirectText, u" %s"_s);
    QVERIFY(!control<QLabel>(*f, "m_warningText")->text().isEmpty());
    QVERIFY(btn_OK->isEnabled());

    QTest::mouseClick(btn_OK, Qt::LeftButton);
    QCOMPARE(f->result(), int(QDialog::Accepted));
    ColorSettings out;
    f->CopyTo(out);
    QCOMPARE(out.Direct, QByteArray("%X %s"));
    QVERIFY(out.UseDirect);
}

void TestDirectPreview::clearOfTheDialogsOwnControls()
{
    ColorSettings s;
    s.UseDirect = true;
    s.Direct = "%X %X";
    TEnvironForm* f = show(s);
    auto* m_previewCaption = control<QLabel>(*f, "m_previewCaption");
    auto* m_directPreview = control<QLabel>(*f, "m_directPreview");
    auto* m_directWarning = control<QWidget>(*f, "m_directWarning");
    auto* pnl_DirectSet = control<QFrame>(*f, "pnl_DirectSet");
    auto* m_warningText = control<QLabel>(*f, "m_warningText");
    QCOMPARE(f->size(), QSize(414, 429));
    const QRect client = f->rect();

    const QList<QWidget*> added = {m_previewCaption, m_directPreview, m_directWarning};
    const QList<QWidget*> own = {
        control<RadioGroup>(*f, "rg_RGB"),          control<QGroupBox>(*f, "gb_Env"),
        control<QLabel>(*f, "m_heading"),           control<QCheckBox>(*f, "chk_Quote"),
        control<QCheckBox>(*f, "chk_UseHex"),       control<QFrame>(*f, "pnl_16"),
        control<QCheckBox>(*f, "chk_DirectSet"),    control<Cp932LineEdit>(*f, "ed_DirectText"),
        control<QPlainTextEdit>(*f, "mem_Explain"), control<QPushButton>(*f, "btn_OK"),
        control<QPushButton>(*f, "btn_Cancesl")};
    for (QWidget* a : added) {
        const QRect r = inDialog(a, f);
        QVERIFY2(client.contains(r), a->metaObject()->className());
        for (QWidget* w : own)
            QVERIFY2(!r.intersects(inDialog(w, f)), qPrintable(w->objectName()));
    }
    // The preview lies inside the panel's frame, the warning outside the panel.
    const QRect inner =
        pnl_DirectSet->contentsRect().translated(inDialog(pnl_DirectSet, f).topLeft());
    QVERIFY(inner.contains(inDialog(m_previewCaption, f)));
    QVERIFY(inner.contains(inDialog(m_directPreview, f)));
    QVERIFY(!inDialog(m_directWarning, f).intersects(inDialog(pnl_DirectSet, f)));
    // Both lines of a long warning fit.
    QVERIFY(m_warningText->heightForWidth(m_warningText->width()) <= m_warningText->height());
}

QTEST_MAIN(TestDirectPreview)
#include "tst_directpreview.moc"
