// Every text the program shows, collected from the main window with its menus,
// the settings dialog and a message box, against the table of the language the
// run is in: the Japanese texts exactly as they have always been, or their
// English translations. CTest runs this once per table with the environment
// that chooses the language.
#include "accellabel.h"
#include "application.h"
#include "controls.h"
#include "environform.h"
#include "mainform.h"
#include "testfiles.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {

QString escaped(QString s)
{
    return s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}

void addText(QStringList& out, const QString& kind, const QString& text)
{
    if (!text.isEmpty())
        out << kind + QStringLiteral(": ") + escaped(text);
}

void addMenu(QStringList& out, const QMenu* menu, const QString& path)
{
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        addText(out, QStringLiteral("menu ") + path, a->text());
        if (a->menu())
            addMenu(out, a->menu(), path + u'/' + a->text());
    }
}

// The texts of a window and its controls, in the order the controls were made.
QStringList textsOf(const QWidget& window)
{
    QStringList out;
    addText(out, QStringLiteral("title"), window.windowTitle());
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const QString name = w->objectName().isEmpty() ? QString() : w->objectName() + u' ';
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            addText(out, name + QStringLiteral("text"), b->text());
        if (const auto* l = qobject_cast<const QLabel*>(w))
            addText(out, name + QStringLiteral("text"), l->text());
        if (const auto* g = qobject_cast<const QGroupBox*>(w))
            addText(out, name + QStringLiteral("title"), g->title());
        if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
            addText(out, name + QStringLiteral("text"), e->toPlainText());
        if (const auto* a = qobject_cast<const AccelLabel*>(w))
            addText(out, name + QStringLiteral("caption"), a->caption());
        addText(out, name + QStringLiteral("tooltip"), w->toolTip());
        addText(out, name + QStringLiteral("name"), w->accessibleName());
        addText(out, name + QStringLiteral("description"), w->accessibleDescription());
    }
    return out;
}

} // namespace

class TestUiTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void textsMatchTheTable();
};

void TestUiTexts::init()
{
    QFile::remove(iniPath());
}

void TestUiTexts::cleanup()
{
    QFile::remove(iniPath());
}

void TestUiTexts::textsMatchTheTable()
{
    QStringList shown;
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        shown << QStringLiteral("[main window]") << textsOf(form);
        addMenu(shown, control<QMenu>(form, "pMenu"), QString());
        // The value edits, made once numeric entry is on, and their hints.
        control<QAction>(form, "pmDecimal")->trigger();
        for (const char* name : {"ed_R", "ed_G", "ed_B"}) {
            const auto* edit = control<QLineEdit>(form, name);
            const QString prefix = QLatin1StringView(name) + u' ';
            addText(shown, prefix + QStringLiteral("tooltip"), edit->toolTip());
            addText(shown, prefix + QStringLiteral("name"), edit->accessibleName());
            addText(shown, prefix + QStringLiteral("description"), edit->accessibleDescription());
        }

        // A typed value out of range: the real box, read as it shows.
        QStringList box;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b || !b->isVisible())
                return;
            poll.stop();
            box << QStringLiteral("[message box]");
            addText(box, QStringLiteral("title"), b->windowTitle());
            addText(box, QStringLiteral("text"), b->text());
            for (QAbstractButton* button : b->buttons())
                addText(box, QStringLiteral("button"), button->text());
            b->buttons().first()->click();
        });
        poll.start();
        auto* red = control<QLineEdit>(form, "ed_R");
        red->setFocus();
        red->selectAll();
        QTest::keyClicks(red, QStringLiteral("999"));
        QTRY_VERIFY(!box.isEmpty());
        shown << box;

        TEnvironForm dialog(form.settings(), form.colorState().rgbValue(), &form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        shown << QStringLiteral("[settings dialog]") << textsOf(dialog);
    }

    const QString table = qEnvironmentVariable("OZMEL_UI_TABLE");
    if (qEnvironmentVariableIsSet("OZMEL_PRINT_TEXTS")) {
        QFile out(table);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Text));
        out.write(shown.join(u'\n').toUtf8() + '\n');
        return;
    }
    QFile file(table);
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(table));
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::max(expected.size(), shown.size()); ++i)
        QCOMPARE(shown.value(i), expected.value(i));
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestUiTexts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uitexts.moc"
