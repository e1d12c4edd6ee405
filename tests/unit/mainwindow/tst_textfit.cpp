// Every text of the main window, the settings dialog, the About box and the
// typed values' message boxes against the room its control gives it, on the
// real windows in the language of the run: a label's
// text, wrapped where the label wraps, within its rectangle; a check box's or
// radio button's mark and text within its width; a group box's title within
// its frame; each of them inside its parent; the direct format's warning for
// every kind of fault; and the usage box showing only whole lines wherever it
// is scrolled. CTest runs it in Japanese and in English.
#include "aboutform.h"
#include "accellabel.h"
#include "application.h"
#include "controls.h"
#include "environform.h"
#include "mainform.h"
#include "testfiles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString where(const QWidget* w)
{
    return QStringLiteral("%1 \"%2\"").arg(w->objectName(), w->property("fitText").toString());
}

// Where each text of window's visible controls does not fit, or its control
// does not lie inside its parent.
QStringList misfitsOf(const QWidget& window)
{
    QStringList out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        QString text;
        bool fits = true;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            text = l->text();
            fits = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                 : l->sizeHint().width() <= l->width();
        } else if (auto* a = qobject_cast<AccelLabel*>(w); a && !a->caption().isEmpty()) {
            text = a->shownText();
            fits = a->fontMetrics().horizontalAdvance(text) <= a->width();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w);
                   b && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
            text = b->text();
            fits = b->sizeHint().width() <= b->width();
        } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            text = g->title();
            QStyleOptionGroupBox option;
            option.initFrom(g);
            option.text = g->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, g);
            fits = title.right() < g->width() &&
                   title.width() >= g->fontMetrics().horizontalAdvance(QString(text).remove(u'&'));
        } else {
            continue;
        }
        w->setProperty("fitText", text);
        if (!fits)
            out << where(w) +
                       QStringLiteral(" does not fit its %1x%2").arg(w->width()).arg(w->height());
        if (w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry()))
            out << where(w) +
                       QStringLiteral(" reaches out of %1").arg(w->parentWidget()->objectName());
    }
    return out;
}

// Lines of the memo that show only in part, at its top and at its bottom.
QStringList cutLines(QPlainTextEdit* memo)
{
    QStringList out;
    QScrollBar* bar = memo->verticalScrollBar();
    for (const int position : {bar->minimum(), bar->maximum()}) {
        bar->setValue(position);
        QCoreApplication::processEvents();
        const QRect shown = memo->viewport()->rect();
        for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next()) {
            const QTextLayout* layout = b.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                QTextCursor c(b);
                c.setPosition(b.position() + layout->lineAt(i).textStart());
                const QRect line = memo->cursorRect(c);
                if (line.intersects(shown) && !shown.contains(line))
                    out << QStringLiteral("mem_Explain shows only part of line %1 (\"%2\") at %3")
                               .arg(b.blockNumber() + 1)
                               .arg(b.text().trimmed())
                               .arg(position == bar->minimum() ? u"the top"_s : u"the bottom"_s);
            }
        }
    }
    return out;
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QFile::remove(iniPath()); }
    void cleanup() { QFile::remove(iniPath()); }
    void textsFitTheirControls();
};

void TestTextFit::textsFitTheirControls()
{
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList misfits = misfitsOf(form);

    // The message boxes of typed values, read as they show.
    QTimer poll;
    poll.setInterval(20);
    int boxes = 0;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!b || !b->isVisible())
            return;
        misfits << misfitsOf(*b);
        ++boxes;
        b->buttons().first()->click();
    });
    poll.start();
    control<QAction>(form, "pmDecimal")->trigger();
    auto* red = control<QLineEdit>(form, "ed_R");
    for (const char* typed : {"999", "1x"}) {
        const int before = boxes;
        red->setFocus();
        red->selectAll();
        QTest::keyClicks(red, QString::fromLatin1(typed));
        QTRY_VERIFY(boxes > before);
    }
    poll.stop();

    TAboutForm about(&form);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    misfits << misfitsOf(about);

    TEnvironForm dialog(form.settings(), form.colorState().rgbValue(), &form);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    misfits << misfitsOf(dialog);
    control<QCheckBox>(dialog, "chk_DirectSet")->click();
    auto* format = control<QLineEdit>(dialog, "ed_DirectText");
    for (const char* f : {"no conversion", "%s", "%lc", "%1$X", "%*X", "%99999X", "%X %X"}) {
        format->setText(QString::fromLatin1(f));
        QCoreApplication::processEvents();
        QVERIFY(control<QWidget>(dialog, "m_directWarning")->isVisible());
        for (const QString& m : misfitsOf(dialog))
            if (!misfits.contains(m))
                misfits << QStringLiteral("with the format %1: %2").arg(QString::fromLatin1(f), m);
    }
    misfits << cutLines(control<QPlainTextEdit>(dialog, "mem_Explain"));
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(u'\n')));
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestTextFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textfit.moc"
