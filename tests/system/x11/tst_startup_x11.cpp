// The real program started as a user would start it: with arguments it must
// ignore, and without a display it could open.

#include "programtest.h"
#include "windowsystem.h"
#include "xcbtest.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void qtOptionsAreIgnored();
    void qtOptionsDoNotHideAnotherInstance();
    void environmentStillActs();
    void noDisplay_data();
    void noDisplay();

private:
    std::unique_ptr<QProcess>
    start(const QStringList& arguments,
          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    QTemporaryDir m_dir;
    QString m_exe;
    std::unique_ptr<QProcess> m_first;
    std::unique_ptr<QProcess> m_second;
};

// Options that Qt itself would act on, each changing something the user or the
// instance check sees.
const QStringList kQtOptions = {
    u"-qwindowtitle"_s, u"Foo"_s,         u"-name"_s,       u"Bar"_s,          u"-platform"_s,
    u"offscreen"_s,     u"-display"_s,    u":4711"_s,       u"-session"_s,     u"s1"_s,
    u"-reverse"_s,      u"-stylesheet"_s, u"missing.qss"_s, u"-widgetcount"_s,
};

void TestStartup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString exe = qEnvironmentVariable("OZMEL_EXE");
    QVERIFY2(QFile::exists(exe), "OZMEL_EXE names the program");
    // A copy of its own, so that its settings file is this test's.
    m_exe = m_dir.filePath(QStringLiteral("ozmel"));
    QVERIFY(QFile::copy(exe, m_exe));
}

void TestStartup::cleanup()
{
    stopProcess(m_second);
    stopProcess(m_first);
}

std::unique_ptr<QProcess> TestStartup::start(const QStringList& arguments,
                                             const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(m_exe);
    process->setProcessEnvironment(environment);
    process->setArguments(arguments);
    process->start();
    if (!process->waitForStarted())
        return nullptr;
    return process;
}

void TestStartup::qtOptionsAreIgnored()
{
    m_first = start(kQtOptions);
    QVERIFY(m_first);
    const qint64 pid = m_first->processId();
    // Qt names the window's class and its title in separate requests: the window
    // is judged once the server holds both.
    const auto ofProgram = [pid](const platform::TopLevelWindow& w) {
        return w.pid == pid && !w.className.isEmpty() && !w.title.isEmpty();
    };
    // On this display, not offscreen nor on the display named, with its own title
    // and class.
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(ofProgram), 10000);
    const platform::TopLevelWindow board = *findWindow(ofProgram);
    QCOMPARE(board.title, QStringLiteral("Ozmel"));
    QCOMPARE(board.className, QStringLiteral("TMainForm"));
    QCOMPARE(m_first->state(), QProcess::Running);
}

// A second instance started with Qt's options still finds the first one and asks.
void TestStartup::qtOptionsDoNotHideAnotherInstance()
{
    m_first = start({});
    QVERIFY(m_first);
    const qint64 firstPid = m_first->processId();
    QTRY_VERIFY_WITH_TIMEOUT(findWindow([firstPid](const platform::TopLevelWindow& w) {
                                 return w.pid == firstPid && w.title == u"Ozmel";
                             }),
                             10000);
    m_second = start(kQtOptions);
    QVERIFY(m_second);
    const qint64 secondPid = m_second->processId();
    QTRY_VERIFY_WITH_TIMEOUT(findWindow([secondPid](const platform::TopLevelWindow& w) {
                                 return w.pid == secondPid && w.title == u"警告";
                             }),
                             10000);
}

// What the user sets in the environment still reaches Qt: the scale factor here.
void TestStartup::environmentStillActs()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    m_first = start(kQtOptions, env);
    QVERIFY(m_first);
    const qint64 pid = m_first->processId();
    const auto board = [pid](const platform::TopLevelWindow& w) {
        return w.pid == pid && w.title == u"Ozmel";
    };
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(board), 10000);
    xcb_connection_t* c = qtConnection();
    const auto window = xcb_window_t(findWindow(board)->id);
    // The board is 320 x 120 logical pixels.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto g = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
            return g && g->width == 640 && g->height == 240;
        }(),
        10000);
}

void TestStartup::noDisplay_data()
{
    QTest::addColumn<QStringList>("environment"); // set over the test's, "NAME=" unsets
    QTest::addColumn<QString>("missing");         // what the line names
    QTest::newRow("DISPLAY unset")
        << QStringList{u"DISPLAY="_s, u"QT_QPA_PLATFORM="_s} << "DISPLAY is not set";
    QTest::newRow("DISPLAY names no server")
        << QStringList{u"DISPLAY=:4711"_s, u"QT_QPA_PLATFORM="_s} << "\":4711\" cannot be opened";
    QTest::newRow("Wayland without a compositor")
        << QStringList{u"QT_QPA_PLATFORM=wayland"_s, u"WAYLAND_DISPLAY=no-compositor"_s,
                       u"DISPLAY="_s}
        << "\"no-compositor\" cannot be opened";
}

void TestStartup::noDisplay()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, missing);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A runtime folder of its own, in which no compositor has a socket.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QString& setting : environment) {
        const QString name = setting.section(u'=', 0, 0);
        const QString value = setting.section(u'=', 1);
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    QProcess process;
    process.setProgram(m_exe);
    process.setProcessEnvironment(env);
    process.start();
    QVERIFY(process.waitForFinished(30000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // No abort, so no core dump either.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(errors.count(u'\n'), 1);
    QVERIFY2(errors.endsWith(u'\n'), qPrintable(errors));
    QVERIFY2(errors.contains(missing), qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("start it inside a desktop session")),
             qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("XWayland")), qPrintable(errors));
}

QTEST_MAIN(TestStartup)

#include "tst_startup_x11.moc"
