// The colour code that the user copies must still be on the clipboard after the
// program has ended. On X11 the clipboard is only a promise of its owner, so the
// text survives only when, at exit, the program hands it to the desktop's
// clipboard manager (the owner of the CLIPBOARD_MANAGER selection) with a
// SAVE_TARGETS request. Qt's xcb plugin does that when the application object is
// destroyed while it still owns the clipboard; these tests run the real program
// with a real manager and read the clipboard after the process is gone.

#include "programtest.h"
#include "windowsystem.h"
#include "xcbtest.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

xcb_connection_t* connection()
{
    return qtConnection();
}

xcb_atom_t atom(const char* name)
{
    return ::atom(connection(), name);
}

xcb_window_t selectionOwner(const char* selection)
{
    auto cookie = xcb_get_selection_owner(connection(), atom(selection));
    const auto r = own(xcb_get_selection_owner_reply(connection(), cookie, nullptr));
    return r ? r->owner : XCB_NONE;
}

} // namespace

class TestClipboardX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void copiedCodeOutlivesTheProgram_data();
    void copiedCodeOutlivesTheProgram();

private:
    void startManager();

    QTemporaryDir m_dir;
    QString m_managerPath;
    std::unique_ptr<QProcess> m_manager;
    std::unique_ptr<QProcess> m_program;
};

void TestClipboardX11::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString exe = qEnvironmentVariable("OZMEL_EXE");
    QVERIFY2(QFile::exists(exe), "OZMEL_EXE names the program");
    // A copy of its own, so that its settings file is this test's.
    QVERIFY(QFile::copy(exe, m_dir.filePath(QStringLiteral("ozmel"))));
    // A stand-alone manager that answers SAVE_TARGETS as the freedesktop
    // clipboard manager convention asks.
    m_managerPath = QStandardPaths::findExecutable(QStringLiteral("csd-clipboard"));
    QVERIFY2(!m_managerPath.isEmpty(),
             "csd-clipboard (Debian package cinnamon-settings-daemon) is not installed");
}

void TestClipboardX11::init()
{
    // Text left from an earlier case would pass for a saved copy.
    QCOMPARE(selectionOwner("CLIPBOARD"), xcb_window_t(XCB_NONE));
    QCOMPARE(selectionOwner("CLIPBOARD_MANAGER"), xcb_window_t(XCB_NONE));
}

void TestClipboardX11::cleanup()
{
    stopProcess(m_program);
    // The manager holds the saved text: ending it empties the clipboard again.
    stopProcess(m_manager);
    QTRY_COMPARE_WITH_TIMEOUT(selectionOwner("CLIPBOARD"), xcb_window_t(XCB_NONE), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(selectionOwner("CLIPBOARD_MANAGER"), xcb_window_t(XCB_NONE), 10000);
}

void TestClipboardX11::startManager()
{
    m_manager = std::make_unique<QProcess>();
    m_manager->setProgram(m_managerPath);
    m_manager->setProcessChannelMode(QProcess::ForwardedChannels);
    m_manager->start();
    QVERIFY(m_manager->waitForStarted());
    // Qt asks for the hand-over only if it finds the manager at exit.
    QTRY_VERIFY_WITH_TIMEOUT(selectionOwner("CLIPBOARD_MANAGER") != XCB_NONE, 10000);
}

void TestClipboardX11::copiedCodeOutlivesTheProgram_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("withManager");

    QTest::newRow("Ctrl+C") << "key" << 0x12AB9Fu << "#12AB9F" << true;
    QTest::newRow("copy button") << "button" << 0xC0FFEEu << "#C0FFEE" << true;
    QTest::newRow("popup menu") << "menu" << 0x5A0B3Cu << "#5A0B3C" << true;
    // Without a manager the text goes with its owner: what the other rows read
    // after the exit can only have come from the hand-over.
    QTest::newRow("no manager") << "key" << 0x123456u << "#123456" << false;
}

void TestClipboardX11::copiedCodeOutlivesTheProgram()
{
    QFETCH(QString, route);
    QFETCH(quint32, colour);
    QFETCH(QString, code);
    QFETCH(bool, withManager);

    if (withManager) {
        startManager();
        if (QTest::currentTestFailed())
            return;
    }

    QFile ini(m_dir.filePath(QStringLiteral("ozmel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Quarn]\r\nLeft=40\r\nTop=40\r\nF_Color=" + QByteArray::number(colour) + "\r\n");
    ini.close();

    m_program = std::make_unique<QProcess>();
    m_program->setProgram(m_dir.filePath(QStringLiteral("ozmel")));
    m_program->start();
    QVERIFY(m_program->waitForStarted());
    const qint64 pid = m_program->processId();
    const auto isMain = [pid](const platform::TopLevelWindow& w) {
        return w.pid == pid && w.title == QLatin1String("Ozmel");
    };
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(isMain), 10000);
    const auto mainWindow = xcb_window_t(findWindow(isMain)->id);
    // The window exists before it is shown; a click before that goes nowhere.
    QTRY_VERIFY_WITH_TIMEOUT(isViewable(mainWindow), 10000);
    const QString window = QString::number(mainWindow);

    if (route == QLatin1String("key")) {
        QVERIFY(xdotool({u"windowfocus"_s, u"--sync"_s, window, u"key"_s, u"ctrl+c"_s}));
    } else if (route == QLatin1String("button")) {
        QVERIFY(xdotool(
            {u"mousemove"_s, u"--window"_s, window, u"200"_s, u"23"_s, u"click"_s, u"1"_s}));
    } else {
        // A right click on the board opens the menu; its first item is the copy.
        QVERIFY(
            xdotool({u"mousemove"_s, u"--window"_s, window, u"5"_s, u"110"_s, u"click"_s, u"3"_s}));
        const auto isMenu = [pid](const platform::TopLevelWindow& w) {
            return w.pid == pid && w.title != QLatin1String("Ozmel");
        };
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(isMenu), 10000);
        const auto menu = xcb_window_t(findWindow(isMenu)->id);
        QTRY_VERIFY_WITH_TIMEOUT(isViewable(menu), 10000);
        QVERIFY(xdotool({u"key"_s, u"Down"_s, u"Return"_s}));
    }
    QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), code, 10000);

    sendDeleteWindow(mainWindow);
    QVERIFY(m_program->waitForFinished(30000));
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);
    // Qt says so when the manager did not confirm the hand-over; it then has
    // held up the exit for seconds.
    const QByteArray errors = m_program->readAllStandardError();
    QVERIFY2(!errors.contains("clipboard manager"), errors.constData());

    QCOMPARE(clipboardText(), withManager ? code : QString());
}

QTEST_MAIN(TestClipboardX11)

#include "tst_clipboard_x11.moc"
