// The real program's command line: what it prints, what it returns, and what it
// leaves alone.

#include "cp932.h"
#include "csscolor.h"
#include "programtest.h"
#include "recentcolors.h"
#include "windowmanager.h"
#include "xcbtest.h"
#include "xserverstate.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestCommandLineProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void helpAndVersion_data();
    void helpAndVersion();
    void wrongCommandLine_data();
    void wrongCommandLine();
    void pickPrintsCode_data();
    void pickPrintsCode();
    void pickEndedWithoutColour_data();
    void pickEndedWithoutColour();
    void pickBesideRunningBoard();
    void boardClosedAfterPick();

private:
    std::unique_ptr<WindowManager> m_windowManager;
    std::unique_ptr<QProcess> m_clipboardManager;
};

namespace {

// Each file of the folder with its bytes and modification time.
QStringList FolderState(const QString& path)
{
    QStringList state;
    const QDir dir(path);
    for (const QFileInfo& f :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(f.filePath());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        state << f.fileName() + u' ' + QString::number(f.lastModified().toMSecsSinceEpoch()) +
                     u' ' + QString::fromLatin1(bytes.toBase64());
    }
    return state;
}

QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

struct Finished
{
    int exitCode = -1;
    QByteArray out, err;
};

Finished Run(ProgramCopy& program, const QProcessEnvironment& env, const QStringList& arguments)
{
    QProcess* p = program.start(env, arguments, QProcess::SeparateChannels);
    Finished f;
    if (!p->waitForFinished(10000))
        return f;
    f.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    f.out = p->readAllStandardOutput();
    f.err = p->readAllStandardError();
    return f;
}

// The colour every pick takes: its channels differ, so a byte order shows.
constexpr QRgb kScreenColour = 0x12ABEF;

xcb_window_t SelectionOwner(const char* selection)
{
    xcb_connection_t* c = qtConnection();
    auto cookie = xcb_get_selection_owner(c, atom(c, selection));
    const auto r = own(xcb_get_selection_owner_reply(c, cookie, nullptr));
    return r ? r->owner : XCB_NONE;
}

// The pointer stands here while the picker comes up, and the pick clicks here.
const QPoint kPointer(400, 300);

// Until the process's picker covers the screen and shows its loupe, which it
// draws beside the pointer.
bool WaitForPicker(qint64 pid)
{
    const QRect screen(QPoint(), QGuiApplication::primaryScreen()->geometry().size());
    return QTest::qWaitFor(
        [&] {
            const std::optional<platform::TopLevelWindow> picker =
                findWindow(pid, QStringLiteral("Screen Capture"));
            if (!picker || !isViewable(xcb_window_t(picker->id)) ||
                xserver::rootGeometry(xcb_window_t(picker->id)) != screen)
                return false;
            const QImage around = xserver::rootPixels(QRect(kPointer, QSize(300, 300)));
            for (int y = 0; y < around.height(); y += 2)
                for (int x = 0; x < around.width(); x += 2)
                    if ((around.pixel(x, y) & 0xFFFFFF) != kScreenColour)
                        return true;
            return false;
        },
        20000);
}

QByteArray QuarnSection(const QByteArray& rows)
{
    return "[Quarn]\r\n" + rows;
}

} // namespace

void TestCommandLineProgram::initTestCase()
{
    m_windowManager = std::make_unique<WindowManager>();
    QVERIFY(m_windowManager->waitUntilRunning());
    xserver::setRootColor(kScreenColour);
    // A manager that takes the clipboard over when its owner ends.
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("csd-clipboard"));
    QVERIFY2(!manager.isEmpty(),
             "csd-clipboard (Debian package cinnamon-settings-daemon) is not installed");
    m_clipboardManager = std::make_unique<QProcess>();
    m_clipboardManager->setProcessChannelMode(QProcess::ForwardedChannels);
    m_clipboardManager->start(manager, QStringList());
    QVERIFY(m_clipboardManager->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(SelectionOwner("CLIPBOARD_MANAGER") != XCB_NONE, 10000);
}

void TestCommandLineProgram::cleanupTestCase()
{
    stopProcess(m_clipboardManager);
    m_windowManager.reset();
}

void TestCommandLineProgram::cleanup()
{
    xdotool({u"mousemove"_s, QString::number(kPointer.x()), QString::number(kPointer.y())});
}

void TestCommandLineProgram::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QByteArray>("starts");

    const QByteArray version = "ozmel " OZMEL_TEST_VERSION "\n";
    QTest::newRow("help without a display")
        << QStringList{u"--help"_s} << false << QByteArray("使い方: ozmel");
    QTest::newRow("help on a display")
        << QStringList{u"--help"_s} << true << QByteArray("使い方: ozmel");
    QTest::newRow("help after Qt's options") << QStringList{u"-display"_s, u":4711"_s, u"--help"_s}
                                             << false << QByteArray("使い方: ozmel");
    QTest::newRow("version without a display") << QStringList{u"--version"_s} << false << version;
    QTest::newRow("version on a display") << QStringList{u"--version"_s} << true << version;
}

// Nothing of the settings folder is read into a window, written or created,
// however the file stands: help and version do not need it.
void TestCommandLineProgram::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(QByteArray, starts);

    ProgramCopy program;
    QVERIFY(program.isValid());
    program.writeSettings("[Quarn]\nLeft=10\nTop=20\n");
    QVERIFY(QFile::setPermissions(program.settingsPath(), QFileDevice::ReadOwner));
    QVERIFY(::chmod(QFile::encodeName(program.folder()).constData(), 0555) == 0);
    const QStringList before = FolderState(program.folder());

    QProcessEnvironment env = display ? QProcessEnvironment::systemEnvironment() : WithoutDisplay();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ja"));
    const Finished f = Run(program, env, arguments);
    QVERIFY(::chmod(QFile::encodeName(program.folder()).constData(), 0755) == 0);
    QCOMPARE(f.exitCode, 0);
    QVERIFY2(f.out.startsWith(starts), f.out.constData());
    QVERIFY(f.out.endsWith('\n'));
    QCOMPARE(f.err, QByteArray());
    QCOMPARE(FolderState(program.folder()), before);
    if (arguments.contains(u"--help"))
        QVERIFY(f.out.contains(
            QByteArray("\n設定ファイル: " + QFile::encodeName(program.settingsPath()) + "\n")));
}

void TestCommandLineProgram::wrongCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("unknown option")
        << QStringList{u"--bogus"_s} << QByteArray("ozmel: unrecognized option '--bogus'");
    QTest::newRow("an operand") << QStringList{u"red"_s}
                                << QByteArray("ozmel: extra operand 'red'");
    QTest::newRow("a wrong form")
        << QStringList{u"--pick"_s, u"--format=cmyk"_s}
        << QByteArray("ozmel: invalid argument 'cmyk' for '--format' (valid: hex, rgb, hsl, "
                      "oklch, direct:TEXT)");
}

// One line of error, the usage and where help is, on standard error; no window,
// nothing on standard output, status 2, also with a display at hand.
void TestCommandLineProgram::wrongCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);

    ProgramCopy program;
    QVERIFY(program.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    const Finished f = Run(program, env, arguments);
    QCOMPARE(f.exitCode, 2);
    QCOMPARE(f.out, QByteArray());
    const QList<QByteArray> lines = f.err.split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], error);
    QVERIFY(lines[1].startsWith("Usage: ozmel "));
    QCOMPARE(lines[2], QByteArray("Try 'ozmel --help' for more information."));
    QVERIFY(!QFile::exists(program.settingsPath()));
}

void TestCommandLineProgram::pickPrintsCode_data()
{
    QTest::addColumn<QByteArray>("settings"); // the rows of [Quarn], CP932
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");

    const QStringList pick = {u"--pick"_s};
    QTest::newRow("defaults") << QByteArray() << pick << "#12ABEF";
    QTest::newRow("0x prefix, lower case")
        << QByteArray("Prefix=2\r\nCaps=0\r\n") << pick << "0x12abef";
    QTest::newRow("BGR order") << QByteArray("RGB=1\r\n") << pick << "#EFAB12";
    QTest::newRow("&H prefix as it is copied") << QByteArray("Prefix=3\r\n") << pick << "&H12ABEF";
    QTest::newRow("user prefix, eight digits")
        << QByteArray("Prefix=5\r\nUserPrefix=ABCD\r\nOutSize=1\r\n") << pick << "ABCD0012ABEF";
    QTest::newRow("decimal") << QByteArray("Mode=0\r\n") << pick << "1223663";
    QTest::newRow("decimal, BGR, quoted")
        << QByteArray("Mode=0\r\nRGB=1\r\nQuote=1\r\n") << pick << "\"15706898\"";
    QTest::newRow("direct format")
        << QByteArray("UseDirect=1\r\nDirect=" +
                      cp932::encode(u"<font color=\"#%06X\">文字</font>").value() + "\r\n")
        << pick << "<font color=\"#12ABEF\">文字</font>";
    QTest::newRow("direct format in BGR order")
        << QByteArray("UseDirect=1\r\nRGB=1\r\nQuote=1\r\nDirect=%06x\r\n") << pick << "efab12";

    // The one-off forms leave the settings' code aside.
    const QByteArray decimal = "Mode=0\r\nRGB=1\r\nQuote=1\r\n";
    QTest::newRow("hex") << decimal << QStringList{u"--pick"_s, u"--format=hex"_s} << "#12abef";
    QTest::newRow("rgb") << decimal << QStringList{u"--pick"_s, u"--format"_s, u"rgb"_s}
                         << "rgb(18 171 239)";
    QTest::newRow("hsl") << decimal << QStringList{u"--format=hsl"_s, u"--pick"_s}
                         << "hsl(198.5 87.4% 50.4%)";
    QTest::newRow("oklch") << decimal << QStringList{u"--pick"_s, u"--format=oklch"_s}
                           << "oklch(70.2% 0.1492 236.56)";
    QTest::newRow("direct text, the settings' byte order")
        << QByteArray("RGB=1\r\n") << QStringList{u"--pick"_s, u"--format=direct:色 %d"_s}
        << "色 15706898";
}

// A click on the screen prints the code the copy button would give, with a
// line end; the clipboard still holds it once the program has ended; the
// colour comes first among the recent ones, and nothing else of the file
// changes.
void TestCommandLineProgram::pickPrintsCode()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);

    ProgramCopy program;
    QVERIFY(program.isValid());
    const QByteArray before = QuarnSection(settings);
    program.writeSettings(before);
    QVERIFY(
        xdotool({u"mousemove"_s, QString::number(kPointer.x()), QString::number(kPointer.y())}));
    QProcess* p = program.start(QProcessEnvironment::systemEnvironment(), arguments);
    QVERIFY(WaitForPicker(p->processId()));
    QVERIFY(xdotool({u"click"_s, u"1"_s}));
    QVERIFY(p->waitForFinished(20000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(p->readAllStandardOutput()), printed + u'\n');
    QCOMPARE(clipboardText(), printed);

    const QString form = arguments.filter(QStringLiteral("format")).value(0);
    if (!form.isEmpty() && !form.contains(u"direct")) {
        const CssColor read = ParseCssColor(printed);
        QCOMPARE(read.kind, CssColor::Kind::Color);
        QCOMPARE(read.code(), Rgb(kScreenColour));
    }

    const QByteArray after = program.readSettings();
    QVERIFY2(after.startsWith(before), after.constData());
    const RecentColors recent = ReadRecentColors(program.settingsPath());
    QCOMPARE(recent.Colors().size(), std::size_t(1));
    QCOMPARE(recent.Colors().front(), Rgb(kScreenColour));
}

void TestCommandLineProgram::pickEndedWithoutColour_data()
{
    QTest::addColumn<QStringList>("input"); // xdotool's arguments

    QTest::newRow("Esc") << QStringList{u"key"_s, u"Escape"_s};
    QTest::newRow("right click") << QStringList{u"click"_s, u"3"_s};
}

// Nothing printed, status 1, the clipboard and the file as they were.
void TestCommandLineProgram::pickEndedWithoutColour()
{
    QFETCH(QStringList, input);

    ProgramCopy program;
    QVERIFY(program.isValid());
    const QByteArray before = QuarnSection("Mode=0\r\n");
    program.writeSettings(before);
    const QString clipboardBefore = clipboardText();
    QProcess* p = program.start(QProcessEnvironment::systemEnvironment(), {u"--pick"_s});
    QVERIFY(WaitForPicker(p->processId()));
    QVERIFY(xdotool(input));
    QVERIFY(p->waitForFinished(20000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 1);
    QCOMPARE(p->readAllStandardOutput(), QByteArray());
    QCOMPARE(program.readSettings(), before);
    QCOMPARE(clipboardText(), clipboardBefore);
}

// The board changes its place while a pick runs beside it and closes first,
// writing its settings; the pick, which read the file before, adds its colour
// and leaves the board's keys as the board wrote them. The pick asks nothing
// although a second instance is not allowed.
void TestCommandLineProgram::pickBesideRunningBoard()
{
    ProgramCopy program;
    QVERIFY(program.isValid());
    program.writeSettings(QuarnSection("Left=40\r\nTop=50\r\nMultiExec=0\r\nMode=0\r\n"));
    QProcess* board = program.start();
    QVERIFY(waitForWindow(board->processId(), QStringLiteral("Ozmel")));
    const auto boardWindow =
        xcb_window_t(findWindow(board->processId(), QStringLiteral("Ozmel"))->id);
    QTRY_VERIFY_WITH_TIMEOUT(isViewable(boardWindow), 10000);
    QVERIFY(
        xdotool({u"windowmove"_s, u"--sync"_s, QString::number(boardWindow), u"700"_s, u"600"_s}));
    QTRY_COMPARE_WITH_TIMEOUT(xserver::rootGeometry(boardWindow).topLeft(), QPoint(700, 600),
                              10000);

    QVERIFY(
        xdotool({u"mousemove"_s, QString::number(kPointer.x()), QString::number(kPointer.y())}));
    QProcess* pick = program.start(QProcessEnvironment::systemEnvironment(), {u"--pick"_s});
    QVERIFY(WaitForPicker(pick->processId()));
    sendDeleteWindow(boardWindow);
    QVERIFY(board->waitForFinished(20000));
    QCOMPARE(board->exitCode(), 0);
    const QByteArray written = program.readSettings();
    QVERIFY2(written.contains("Left=700\r\n") && written.contains("Top=600\r\n"),
             written.constData());

    QVERIFY(xdotool({u"click"_s, u"1"_s}));
    QVERIFY(pick->waitForFinished(20000));
    QCOMPARE(pick->exitCode(), 0);
    QCOMPARE(pick->readAllStandardOutput(), QByteArray("1223663\n"));
    const QByteArray after = program.readSettings();
    // The board's own section, all of the file before the recent colours.
    const qsizetype recentAt = written.indexOf("[Recent]");
    const QByteArray boardKeys = recentAt < 0 ? written : written.left(recentAt);
    QVERIFY(boardKeys.contains("MultiExec=0\r\n"));
    QVERIFY(after.startsWith(boardKeys));
    QCOMPARE(ReadRecentColors(program.settingsPath()).Colors().front(), Rgb(kScreenColour));
}

// A pick ends while the board runs beside it, and the board, which took a
// colour of its own meanwhile, closes after it: both colours stay among the
// recent ones, before those the board read at its start.
void TestCommandLineProgram::boardClosedAfterPick()
{
    ProgramCopy program;
    QVERIFY(program.isValid());
    program.writeSettings(QuarnSection("F_Color=3368601\r\nMode=1\r\nMultiExec=0\r\n") +
                          "[Recent]\r\nC0=255\r\n");
    QProcess* board = program.start();
    QVERIFY(waitForWindow(board->processId(), QStringLiteral("Ozmel")));
    const auto boardWindow =
        xcb_window_t(findWindow(board->processId(), QStringLiteral("Ozmel"))->id);
    QTRY_VERIFY_WITH_TIMEOUT(isViewable(boardWindow), 10000);
    QVERIFY(xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(boardWindow)}));
    QVERIFY(xdotool({u"key"_s, u"--window"_s, QString::number(boardWindow), u"ctrl+c"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(clipboardText().contains(u"336699"_s, Qt::CaseInsensitive), 10000);

    QVERIFY(
        xdotool({u"mousemove"_s, QString::number(kPointer.x()), QString::number(kPointer.y())}));
    QProcess* pick = program.start(QProcessEnvironment::systemEnvironment(), {u"--pick"_s});
    QVERIFY(WaitForPicker(pick->processId()));
    QVERIFY(xdotool({u"click"_s, u"1"_s}));
    QVERIFY(pick->waitForFinished(20000));
    QCOMPARE(pick->exitCode(), 0);
    QCOMPARE(ReadRecentColors(program.settingsPath()).Colors(),
             (std::vector<Rgb>{Rgb(kScreenColour), Rgb(0x0000FF)}));

    QVERIFY(isViewable(boardWindow));
    sendDeleteWindow(boardWindow);
    QVERIFY(board->waitForFinished(20000));
    QCOMPARE(board->exitCode(), 0);
    QCOMPARE(ReadRecentColors(program.settingsPath()).Colors(),
             (std::vector<Rgb>{Rgb(kScreenColour), Rgb(0x336699), Rgb(0x0000FF)}));
}

QTEST_MAIN(TestCommandLineProgram)
#include "tst_commandline_x11.moc"
