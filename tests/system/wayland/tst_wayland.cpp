// The program on a real Wayland compositor: a headless sway with XWayland, a
// private session bus, pipewire and the screenshot portal, all started by
// wayland-test.sh. The program runs as it would on such a desktop, an X client of
// XWayland; the test clicks and types through XWayland and takes what the
// compositor shows from grim, which reads the outputs' own pixels.

#include "application.h"
#include "captureform.h"
#include "compositorview.h"
#include "loader.h"
#include "loupe.h"
#include "pictures.h"
#include "portal/portalsnapshot.h"
#include "portal/screenshotportal.h"
#include "programtest.h"
#include "qt/qtsnapshot.h"
#include "snapshotsource.h"
#include "windowsystem.h"
#include "xcbtest.h"
#include "xserverstate.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <signal.h>
#include <utility>

using namespace Qt::StringLiterals;

using platform::PortalFailure;
using platform::ScreenshotPortal;
using platform::TopLevelWindow;

namespace {

// The output's mode: physical pixels, whatever the scale.
const QSize kMode(1280, 800);

// Distinct colours on every physical pixel of the output, none of them the
// program's starting black.
QRgb patternColour(QPoint p)
{
    return qRgb(p.x() & 0xFF, p.y() & 0xFF, 0x40 + ((p.x() >> 8) << 4 | (p.y() >> 8)));
}

QImage pattern()
{
    QImage image(kMode, QImage::Format_RGB32);
    for (int y = 0; y < kMode.height(); ++y)
        for (int x = 0; x < kMode.width(); ++x)
            image.setPixel(x, y, patternColour({x, y}));
    return image;
}

QString code(QRgb rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool swaymsg(const QStringList& args)
{
    return run(QStringLiteral("swaymsg"), args);
}

// The wlroots portal's one picture file, in the suite's private /tmp.
const QString kPortalPicture = QStringLiteral("/tmp/out.png");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kWlrBackend = QStringLiteral("org.freedesktop.impl.portal.desktop.wlr");

// The process that owns a name on the session bus; 0 when none does.
pid_t ownerPid(const QString& name)
{
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(name);
    return pid.isValid() ? pid_t(pid.value()) : 0;
}

// Holds a process stopped while it lives, as a busy backend would be.
class Stopped
{
public:
    explicit Stopped(pid_t pid) : m_pid(pid) { ::kill(m_pid, SIGSTOP); }
    ~Stopped() { resume(); }
    void resume()
    {
        if (m_pid != 0)
            ::kill(std::exchange(m_pid, 0), SIGCONT);
    }

private:
    pid_t m_pid;
};

QSize rootSize()
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(qtConnection())).data;
    xcb_connection_t* c = qtConnection();
    const auto geometry =
        own(xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr));
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

// Another program's window, in one colour, counting the presses it gets.
class Backdrop : public QWidget
{
public:
    static constexpr QRgb kColour = qRgb(0x21, 0x43, 0x65);
    int presses = 0;
    explicit Backdrop(Qt::WindowType type = Qt::Window)
    {
        setWindowFlags(type);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(kColour));
        setPalette(p);
        setAutoFillBackground(true);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void rootHoldsNoPicture();
    void pickKnownColours_data();
    void pickKnownColours();
    void cancelKeepsColour_data();
    void cancelKeepsColour();
    void pickerCoversPanel();
    void secondInstanceAsks();
    void clipboardWithWaylandClients();
    void boardCornersSeeThrough();
    void dialogsOnScreen_data();
    void dialogsOnScreen();
    void frameToggle();
    void positionLock();
    void lateAnswerLeavesNoFile();
    void portalLeavingEndsWait();
    void snapshotNeedsNoPortal();
    void pickCommandTakesNativePixel_data();
    void pickCommandTakesNativePixel();
    // sway keeps an output it was asked to make, and XWayland's root with it:
    // the cases with a second output come last.
    void pickBesideOtherScale_data();
    void pickBesideOtherScale();
    void portalBesideOtherScale_data();
    void portalBesideOtherScale();

private:
    // What the compositor shows now, in physical pixels: the primary output's
    // while a second one is on.
    QImage compositorShot();
    // One output's physical pixels (grim -o), or the whole layout for no name.
    QImage outputShot(const QString& output);
    // Puts HEADLESS-2 beside HEADLESS-1, each at its scale, the first the primary.
    void besideOutput(qreal primaryScale, qreal otherScale);
    void setScale(int scale);
    // Starts the program with its own settings file; returns its main window once
    // it is on the screen.
    xcb_window_t
    startProgram(const QByteArray& settings = "[Quarn]\r\n",
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // Clicks the picker button and waits for the picker to cover the output.
    xcb_window_t openPicker(xcb_window_t mainWindow, std::optional<QRect> cover = std::nullopt);
    void waitGone(xcb_window_t window);
    // A viewable window of the copy started last, by title.
    xcb_window_t waitForOwnWindow(const QString& title);
    // Clicks a place of the board, in its own pixels.
    bool clickBoard(xcb_window_t mainWindow, QPoint at, int button = 1);
    // Copies the main window's code; true when the clipboard then holds expected.
    bool copiedCodeIs(xcb_window_t mainWindow, const QString& expected);

    QTemporaryDir m_dir;
    ProgramCopy m_program;
    QString m_background;
    // Blocks of one colour each, 24 pixels wide.
    QString m_blocks;
    int m_scale = 1;
    // Set while HEADLESS-2 is on.
    QString m_shotOutput;
    bool m_secondMade = false;
    qint64 m_pid = 0; // of the copy started last
};

void TestWayland::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!qEnvironmentVariableIsEmpty("OZMEL_WAYLAND_RUN"), "run by wayland-test.sh");
    QVERIFY(platform::isWaylandSession());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(m_program.isValid(), "OZMEL_EXE names the program");

    // swaybg runs as sway's user: the picture lies where it may read it.
    m_background = QDir(qEnvironmentVariable("OZMEL_WAYLAND_RUN")).filePath(u"background.png"_s);
    QVERIFY(pattern().save(m_background));
    QVERIFY(QFile::setPermissions(m_background, QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(swaymsg({u"output"_s, u"*"_s, u"bg"_s, m_background, u"center"_s}));
    m_blocks = QDir(qEnvironmentVariable("OZMEL_WAYLAND_RUN")).filePath(u"blocks.png"_s);
    QImage blocks(kMode, QImage::Format_RGB32);
    for (int y = 0; y < kMode.height(); ++y)
        for (int x = 0; x < kMode.width(); ++x)
            blocks.setPixel(x, y, patternColour(QPoint(x / 24 * 7, y / 24 * 5)));
    QVERIFY(blocks.save(m_blocks));
    QVERIFY(QFile::setPermissions(m_blocks, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther));
    setScale(1);
}

void TestWayland::cleanup()
{
    m_program.stopAll();
    // A case that failed half-way leaves the panel to the next.
    swaymsg({u"bar"_s, u"panel"_s, u"mode"_s, u"invisible"_s});
}

QImage TestWayland::compositorShot()
{
    return outputShot(m_shotOutput);
}

QImage TestWayland::outputShot(const QString& output)
{
    const QString file = m_dir.filePath(QStringLiteral("shot.png"));
    QStringList args{file};
    if (!output.isEmpty())
        args = QStringList{u"-o"_s, output, file};
    if (!run(QStringLiteral("grim"), args))
        return {};
    QImage shot(file);
    QFile::remove(file);
    return shot.convertToFormat(QImage::Format_RGB32);
}

void TestWayland::setScale(int scale)
{
    QVERIFY(swaymsg({u"output"_s, u"HEADLESS-1"_s, u"scale"_s, QString::number(scale)}));
    m_scale = scale;
    // XWayland's root is the output in logical pixels, and Qt's screen follows it.
    QTRY_COMPARE_WITH_TIMEOUT(rootSize(), kMode / scale, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->geometry(),
                              QRect(QPoint(), kMode / scale), 10000);
    // The background on every physical pixel, as it was drawn.
    const QPoint probes[] = {{0, 0}, {1, 1}, {1279, 799}, {641, 333}, {2, 799}};
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QImage shot = compositorShot();
            if (shot.size() != kMode)
                return false;
            for (const QPoint p : probes)
                if (shot.pixel(p) != patternColour(p))
                    return false;
            return true;
        }(),
        10000);
}

xcb_window_t TestWayland::startProgram(const QByteArray& settings,
                                       const QProcessEnvironment& environment)
{
    m_program.writeSettings(settings);
    m_pid = m_program.start(environment)->processId();
    // sway places the window itself after it is mapped: the board is waited for
    // where XWayland then has it, drawn pixel for pixel.
    return waitForBoardShown(m_pid, {.shot = [this] { return compositorShot(); },
                                     .scale = m_scale,
                                     .onSkin = {160, 84},
                                     .exact = true,
                                     .timeoutMs = 10000});
}

xcb_window_t TestWayland::openPicker(xcb_window_t mainWindow, std::optional<QRect> cover)
{
    if (!cover)
        cover = QRect(QPoint(), rootSize());
    const qint64 pid = m_pid;
    if (!xdotool({u"mousemove"_s, u"--window"_s, QString::number(mainWindow), u"217"_s, u"45"_s,
                  u"click"_s, u"1"_s}))
        return XCB_WINDOW_NONE;
    // The picker has a window on each output: the one over cover.
    const auto isPicker = [pid, cover](const TopLevelWindow& w) {
        return w.pid == pid && w.title == QLatin1String("Screen Capture") &&
               isViewable(xcb_window_t(w.id)) &&
               xserver::rootGeometry(xcb_window_t(w.id)) == *cover;
    };
    xcb_window_t picker = XCB_WINDOW_NONE;
    const bool covers = QTest::qWaitFor(
        [&] {
            const auto found = findWindow(isPicker);
            picker = found ? xcb_window_t(found->id) : xcb_window_t(XCB_WINDOW_NONE);
            return picker != XCB_WINDOW_NONE;
        },
        20000);
    // XWayland has the window before the compositor shows it: the picker is up
    // once its loupe is on the output, beside the cursor on the button.
    const QPoint cursor = (xserver::rootGeometry(mainWindow).topLeft() + QPoint(217, 45)) * m_scale;
    const bool shown =
        covers && QTest::qWaitFor([&] { return loupeNear(compositorShot(), cursor); }, 10000);
    return shown ? picker : xcb_window_t(XCB_WINDOW_NONE);
}

void TestWayland::waitGone(xcb_window_t window)
{
    QTRY_VERIFY_WITH_TIMEOUT(!isViewable(window), 10000);
}

bool TestWayland::copiedCodeIs(xcb_window_t mainWindow, const QString& expected)
{
    const QString text = copiedByBoard(mainWindow);
    if (text != expected)
        qWarning("the clipboard holds %s", qPrintable(text));
    return text == expected;
}

void TestWayland::rootHoldsNoPicture()
{
    // Why the portal: XWayland's root has none of the compositor's pixels.
    const std::optional<QImage> root = platform::DisplayServerSnapshot().grabPrimaryScreen();
    if (root) {
        const QImage& image = *root;
        bool lit = false;
        for (int y = 0; y < image.height() && !lit; y += 7)
            for (int x = 0; x < image.width() && !lit; x += 7)
                lit = (image.pixel(x, y) & 0xFFFFFF) != 0;
        QVERIFY2(!lit, "XWayland's root showed the background");
    }
    // The backend in use gives what the compositor shows.
    const std::optional<QImage> snapshot = platform::snapshotSource().grabPrimaryScreen();
    QVERIFY(snapshot);
    QCOMPARE(snapshot->size(), kMode / m_scale);
    for (const QPoint p : {QPoint(0, 0), QPoint(1279, 799), QPoint(777, 13)})
        QCOMPARE(QColor(snapshot->pixel(p)), QColor(patternColour(p)));
}

void TestWayland::pickKnownColours_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QList<QPoint>>("clicks"); // XWayland's pixels, away from the board
    QTest::addColumn<bool>("sessionVariables");
    QTest::newRow("scale 1") << 1 << QList<QPoint>{{0, 0}, {1279, 799}, {37, 291}, {1000, 3}}
                             << true;
    QTest::newRow("scale 2") << 2 << QList<QPoint>{{0, 0}, {639, 399}, {37, 291}, {501, 3}} << true;
    // Started with a cleaned environment, the program still knows XWayland.
    QTest::newRow("no session variables") << 1 << QList<QPoint>{{37, 291}} << false;
}

void TestWayland::pickKnownColours()
{
    QFETCH(int, scale);
    QFETCH(QList<QPoint>, clicks);
    QFETCH(bool, sessionVariables);
    setScale(scale);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!sessionVariables) {
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("XDG_SESSION_TYPE"));
    }
    const xcb_window_t mainWindow = startProgram("[Quarn]\r\n", environment);
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    const QRect board = xserver::rootGeometry(mainWindow);

    for (const QPoint click : clicks) {
        QVERIFY(!board.contains(click));
        const xcb_window_t picker = openPicker(mainWindow);
        QVERIFY(picker != XCB_WINDOW_NONE);
        // The picker shows the screen as the compositor did, on the whole output: away
        // from the board (where the button looks pressed) and the loupe beside the
        // cursor, every pixel is the background's, one logical pixel showing its
        // top-left physical one.
        const QRect changed = board.adjusted(-200, -200, 200, 200);
        const QImage shown = compositorShot();
        QCOMPARE(shown.size(), kMode);
        for (int y = 0; y < rootSize().height(); y += 23)
            for (int x = 0; x < rootSize().width(); x += 29) {
                if (changed.contains(x, y))
                    continue;
                const QPoint physical = QPoint(x, y) * scale;
                if (shown.pixel(physical) != patternColour(physical))
                    QFAIL(qPrintable(
                        QStringLiteral("picker at (%1, %2) shows %3, not %4")
                            .arg(x)
                            .arg(y)
                            .arg(code(shown.pixel(physical)), code(patternColour(physical)))));
            }
        QVERIFY(xdotool({u"mousemove"_s, QString::number(click.x()), QString::number(click.y()),
                         u"click"_s, u"1"_s}));
        waitGone(picker);
        QVERIFY(copiedCodeIs(mainWindow, code(patternColour(click * scale))));
        // The wlroots portal's picture, written for this pick only, went with it.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/out.png")));
    }
}

xcb_window_t TestWayland::waitForOwnWindow(const QString& title)
{
    const qint64 pid = m_pid;
    xcb_window_t window = XCB_WINDOW_NONE;
    const bool shown = QTest::qWaitFor(
        [&] {
            const auto found = findWindow(
                [&](const TopLevelWindow& w) { return w.pid == pid && w.title == title; });
            window = found ? xcb_window_t(found->id) : xcb_window_t(XCB_WINDOW_NONE);
            return window != XCB_WINDOW_NONE && isViewable(window);
        },
        10000);
    return shown ? window : xcb_window_t(XCB_WINDOW_NONE);
}

bool TestWayland::clickBoard(xcb_window_t mainWindow, QPoint at, int button)
{
    return xdotool({u"mousemove"_s, u"--window"_s, QString::number(mainWindow),
                    QString::number(at.x()), QString::number(at.y()), u"click"_s,
                    QString::number(button)});
}

void TestWayland::pickCommandTakesNativePixel_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QPoint>("click"); // XWayland's pixel
    QTest::newRow("scale 1") << 1 << QPoint(1000, 3);
    QTest::newRow("scale 2") << 2 << QPoint(501, 291);
}

// A pick from the command line, without the board, shows the same picker over
// the compositor's picture and prints the code of the output's own pixel under
// the click (its top-left physical one), as the settings write it.
void TestWayland::pickCommandTakesNativePixel()
{
    QFETCH(int, scale);
    QFETCH(QPoint, click);
    setScale(scale);
    m_program.writeSettings("[Quarn]\r\nCaps=0\r\n");
    QVERIFY(xdotool({u"mousemove"_s, QString::number(click.x()), QString::number(click.y())}));
    QProcess* pick = m_program.start(QProcessEnvironment::systemEnvironment(), {u"--pick"_s});
    m_pid = pick->processId();
    const xcb_window_t picker = waitForOwnWindow(QStringLiteral("Screen Capture"));
    QVERIFY(picker != XCB_WINDOW_NONE);
    QTRY_COMPARE_WITH_TIMEOUT(xserver::rootGeometry(picker), QRect(QPoint(), rootSize()), 10000);
    QVERIFY(QTest::qWaitFor([&] { return loupeNear(compositorShot(), click * scale); }, 10000));
    QVERIFY(xdotool({u"click"_s, u"1"_s}));
    QVERIFY(pick->waitForFinished(20000));
    QCOMPARE(pick->exitCode(), 0);
    QCOMPARE(QString::fromLatin1(pick->readAllStandardOutput()),
             code(patternColour(click * scale)).toLower() + u'\n');
}

void TestWayland::cancelKeepsColour_data()
{
    QTest::addColumn<QStringList>("cancel");
    QTest::newRow("Esc") << QStringList{u"key"_s, u"Escape"_s};
    QTest::newRow("right click") << QStringList{u"mousemove"_s, u"37"_s, u"291"_s, u"click"_s,
                                                u"3"_s};
}

void TestWayland::cancelKeepsColour()
{
    QFETCH(QStringList, cancel);
    setScale(1);
    const xcb_window_t mainWindow = startProgram("[Quarn]\r\nF_Color=5901116\r\n");
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    QVERIFY(copiedCodeIs(mainWindow, QStringLiteral("#5A0B3C")));
    const xcb_window_t picker = openPicker(mainWindow);
    QVERIFY(picker != XCB_WINDOW_NONE);
    QVERIFY(xdotool(cancel));
    waitGone(picker);
    QVERIFY(copiedCodeIs(mainWindow, QStringLiteral("#5A0B3C")));
}

void TestWayland::pickerCoversPanel()
{
    setScale(1);
    QVERIFY(swaymsg({u"bar"_s, u"panel"_s, u"mode"_s, u"dock"_s}));
    const QRect panel(0, 0, kMode.width(), 12);
    const auto panelPixels = [&](const QImage& shot) { return shot.copy(panel); };
    // The panel is up, and its status line moves.
    const QPoint onPanel(kMode.width() / 2, 2);
    QTRY_VERIFY_WITH_TIMEOUT(compositorShot().pixel(onPanel) == qRgb(0xFF, 0x00, 0xFF), 10000);
    const QImage before = panelPixels(compositorShot());
    QTRY_VERIFY_WITH_TIMEOUT(panelPixels(compositorShot()) != before, 10000);

    const xcb_window_t mainWindow = startProgram();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    const QRect board = xserver::rootGeometry(mainWindow);
    const xcb_window_t picker = openPicker(mainWindow);
    QVERIFY(picker != XCB_WINDOW_NONE);
    // XWayland has mapped the picker, but the compositor may not show it yet. Its
    // still picture is the desktop as it was, with the loupe beside the pointer,
    // which reaches out of the board onto the background: that is the picker on
    // the output.
    const auto showsLoupe = [&](const QImage& shot) {
        for (int y = panel.bottom() + 1; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (!board.contains(x, y) && shot.pixel(x, y) != patternColour({x, y}))
                    return true;
        return false;
    };
    QImage first;
    QTRY_VERIFY_WITH_TIMEOUT(showsLoupe(first = compositorShot()), 10000);
    // Over the panel the picker shows the still picture from its first frame on:
    // the status line goes on under it, and no frame shows it.
    QCOMPARE(first.pixel(onPanel), qRgb(0xFF, 0x00, 0xFF));
    const auto statusLines = [] {
        QFile f(QDir(qEnvironmentVariable("OZMEL_WAYLAND_RUN")).filePath(u"status.lines"_s));
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : -1;
    };
    const qsizetype linesAtFirst = statusLines();
    QVERIFY(linesAtFirst >= 0);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return panelPixels(compositorShot()) != panelPixels(first) ||
                   statusLines() >= linesAtFirst + 10;
        },
        20000));
    QVERIFY(panelPixels(compositorShot()) == panelPixels(first));
    QVERIFY(xdotool({u"key"_s, u"Escape"_s}));
    waitGone(picker);
    // The panel is back, moving.
    const QImage after = panelPixels(compositorShot());
    QTRY_VERIFY_WITH_TIMEOUT(panelPixels(compositorShot()) != after, 10000);
    QVERIFY(swaymsg({u"bar"_s, u"panel"_s, u"mode"_s, u"invisible"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(compositorShot().pixel(onPanel) == patternColour(onPanel), 10000);
}

void TestWayland::secondInstanceAsks()
{
    setScale(1);
    QVERIFY(startProgram("[Quarn]\r\nMultiExec=0\r\n") != XCB_WINDOW_NONE);
    QProcess* second = m_program.start();
    m_pid = second->processId();
    const xcb_window_t box = waitForOwnWindow(QStringLiteral("警告"));
    QVERIFY(box != XCB_WINDOW_NONE);
    // The question is on the output, not only on XWayland.
    const QRect onRoot = xserver::rootGeometry(box);
    QVERIFY(QRect(QPoint(), rootSize()).contains(onRoot));
    QVERIFY(compositorShot().pixel(onRoot.center()) != patternColour(onRoot.center()));
    QTRY_VERIFY_WITH_TIMEOUT(xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(box)}), 10000);
    // No: the new copy ends.
    QVERIFY(xdotool({u"key"_s, u"n"_s}));
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
}

void TestWayland::clipboardWithWaylandClients()
{
    setScale(1);
    const xcb_window_t mainWindow = startProgram("[Quarn]\r\nF_Color=1223583\r\n");
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    // A copy reaches native Wayland programs through XWayland.
    QVERIFY(copiedCodeIs(mainWindow, QStringLiteral("#12AB9F")));
    const auto waylandClipboard = [] {
        QProcess paste;
        paste.start(QStringLiteral("wl-paste"), {u"--no-newline"_s});
        return paste.waitForFinished(10000) ? QString::fromUtf8(paste.readAllStandardOutput())
                                            : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(waylandClipboard(), QStringLiteral("#12AB9F"), 10000);
    // And a code a Wayland program copied pastes into the board.
    QVERIFY(run(QStringLiteral("wl-copy"), {u"#C0FFEE"_s}));
    QVERIFY(xdotool(
        {u"windowfocus"_s, u"--sync"_s, QString::number(mainWindow), u"key"_s, u"ctrl+v"_s}));
    QVERIFY(copiedCodeIs(mainWindow, QStringLiteral("#C0FFEE")));
}

void TestWayland::boardCornersSeeThrough()
{
    setScale(1);
    // A window of another program under the board: sway tiles it over the output.
    Backdrop backdrop;
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    QTRY_VERIFY_WITH_TIMEOUT(compositorShot().pixel(3, 3) == Backdrop::kColour, 10000);
    const xcb_window_t mainWindow = startProgram();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    const QRect board = xserver::rootGeometry(mainWindow);
    const QImage skin = LoadPictureImage(QStringLiteral("back"));
    const QPoint onSkin[] = {QPoint(5, 110), QPoint(160, 84), QPoint(230, 100), QPoint(310, 60)};
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            shot = compositorShot();
            return std::ranges::all_of(
                onSkin, [&](QPoint p) { return shot.pixel(board.topLeft() + p) == skin.pixel(p); });
        }(),
        10000);
    // The key-coloured corners show the window below.
    QCOMPARE(shot.pixel(board.topLeft()), Backdrop::kColour);
    QCOMPARE(shot.pixel(board.bottomRight()), Backdrop::kColour);
    // A click on a corner reaches it; one on the board does not.
    // A click on the board stays with it. One on a corner reaches the window below
    // on X11; XWayland hands the compositor the board's whole rectangle for input,
    // so there it may not (the README says so): the outcome is only reported.
    QVERIFY(clickBoard(mainWindow, QPoint(80, 110)));
    QTest::qWait(500);
    QCOMPARE(backdrop.presses, 0);
    QVERIFY(clickBoard(mainWindow, QPoint(0, 0)));
    QTest::qWait(1000);
    qInfo("a click on the board's corner %s",
          backdrop.presses ? "reached the window below" : "stayed with the board");
}

void TestWayland::dialogsOnScreen_data()
{
    QTest::addColumn<QStringList>("open"); // xdotool, after a click on the board
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("closeKey");
    QTest::newRow("settings dialog") << QStringList() << QPoint(219, 21) << 1 << "ツールの設定"
                                     << "Escape";
    QTest::newRow("About box") << QStringList{u"key"_s, u"a"_s} << QPoint(5, 110) << 3
                               << "バージョン情報"
                               << "Return";
}

void TestWayland::dialogsOnScreen()
{
    QFETCH(QStringList, open);
    QFETCH(QPoint, click);
    QFETCH(int, button);
    QFETCH(QString, title);
    setScale(1);
    const xcb_window_t mainWindow = startProgram();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    QVERIFY(clickBoard(mainWindow, click, button));
    if (!open.isEmpty()) {
        QTest::qWait(500);
        QVERIFY(xdotool(open));
    }
    const xcb_window_t dialog = waitForOwnWindow(title);
    QVERIFY(dialog != XCB_WINDOW_NONE);
    const QRect onRoot = xserver::rootGeometry(dialog);
    QVERIFY(QRect(QPoint(), rootSize()).contains(onRoot));
    // Drawn by the compositor where XWayland has it, over the background.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QImage shot = compositorShot();
            return shot.pixel(onRoot.topLeft() + QPoint(2, 2)) !=
                       patternColour(onRoot.topLeft() + QPoint(2, 2)) &&
                   shot.pixel(onRoot.bottomRight() - QPoint(2, 2)) !=
                       patternColour(onRoot.bottomRight() - QPoint(2, 2));
        }(),
        10000);
    QTRY_VERIFY_WITH_TIMEOUT(xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(dialog)}),
                             10000);
    QFETCH(QString, closeKey);
    QVERIFY(xdotool({u"key"_s, closeKey}));
    waitGone(dialog);
}

void TestWayland::frameToggle()
{
    setScale(1);
    xcb_window_t mainWindow = startProgram();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    const QRect board = xserver::rootGeometry(mainWindow);
    const QPoint above = board.topLeft() + QPoint(160, -4);
    QTRY_VERIFY_WITH_TIMEOUT(compositorShot().pixel(above) == patternColour(above), 10000);
    // The menu's frame item: the fourth from the top.
    const auto toggle = [&] {
        QVERIFY(clickBoard(mainWindow, QPoint(5, 110), 3));
        QTest::qWait(500);
        QVERIFY(xdotool({u"key"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Return"_s}));
    };
    toggle();
    // The window may be made anew; the compositor frames the board, whose own area
    // keeps its size.
    QTest::qWait(500);
    mainWindow = waitForOwnWindow(QStringLiteral("Ozmel"));
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    QCOMPARE(xserver::rootGeometry(mainWindow).size(), QSize(320, 120));
    const QPoint framed = xserver::rootGeometry(mainWindow).topLeft() + QPoint(160, -4);
    QTRY_VERIFY_WITH_TIMEOUT(compositorShot().pixel(framed) != patternColour(framed), 10000);
    toggle();
    QTest::qWait(500);
    mainWindow = waitForOwnWindow(QStringLiteral("Ozmel"));
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    const QPoint unframed = xserver::rootGeometry(mainWindow).topLeft() + QPoint(160, -4);
    QTRY_VERIFY_WITH_TIMEOUT(compositorShot().pixel(unframed) == patternColour(unframed), 10000);
}

void TestWayland::positionLock()
{
    setScale(1);
    const xcb_window_t mainWindow = startProgram();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    const QRect board = xserver::rootGeometry(mainWindow);
    const QImage skin = LoadPictureImage(QStringLiteral("back"));
    const auto boardShown = [&] {
        const QPoint at = board.topLeft() + QPoint(160, 84);
        return isViewable(mainWindow) && xserver::rootGeometry(mainWindow) == board &&
               compositorShot().pixel(at) == skin.pixel(QPoint(160, 84));
    };
    // Locked, the board stays on the output where it was, the same window, and a
    // drag leaves it there.
    QVERIFY(clickBoard(mainWindow, QPoint(278, 13)));
    QTest::qWait(500);
    QVERIFY(boardShown());
    QVERIFY(xdotool({u"mousemove"_s, u"--window"_s, QString::number(mainWindow), u"5"_s, u"110"_s,
                     u"mousedown"_s, u"1"_s}));
    QVERIFY(xdotool({u"mousemove_relative"_s, u"--sync"_s, u"40"_s, u"30"_s}));
    QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
    QTest::qWait(500);
    QVERIFY(boardShown());

    // sway keeps no X window above the others: a newer window goes over the locked
    // board (the README says so). Reported, as it is the compositor's choice.
    Backdrop other(Qt::Dialog);
    other.resize(200, 200);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTest::qWait(1000);
    const QRect overlap = xserver::rootGeometry(other.winId()).intersected(board);
    if (!overlap.isEmpty())
        qInfo("over a locked board the compositor shows %s",
              compositorShot().pixel(overlap.center()) == Backdrop::kColour ? "a newer window"
                                                                            : "the board");
    other.hide();

    // Unlocked again, still the same board in the same place.
    QVERIFY(clickBoard(mainWindow, QPoint(278, 13)));
    QTest::qWait(500);
    QVERIFY(boardShown());
}

void TestWayland::lateAnswerLeavesNoFile()
{
    QVERIFY(!QFile::exists(kPortalPicture));
    const pid_t backend = ownerPid(kWlrBackend);
    QVERIFY(backend != 0);
    QFileSystemWatcher tmp({QFileInfo(kPortalPicture).path()});
    int changes = 0;
    connect(&tmp, &QFileSystemWatcher::directoryChanged, this, [&] { ++changes; });
    {
        // The backend answers only once the program stopped waiting.
        Stopped busy(backend);
        ScreenshotPortal portal(QDBusConnection::sessionBus(), std::chrono::milliseconds(1000));
        QVERIFY(!portal.takeDesktop());
        QCOMPARE(portal.lastFailure(), PortalFailure::NoAnswer);
    }
    // It then writes its picture, and the program removes it on the late answer.
    QTRY_VERIFY_WITH_TIMEOUT(changes > 0 && !QFile::exists(kPortalPicture), 15000);
}

void TestWayland::portalLeavingEndsWait()
{
    const pid_t backend = ownerPid(kWlrBackend);
    const pid_t portal = ownerPid(kPortal);
    QVERIFY(backend != 0 && portal != 0);
    {
        // The portal is killed while its backend still works on the request.
        Stopped busy(backend);
        QTimer::singleShot(300, this, [portal] { ::kill(portal, SIGKILL); });
        QElapsedTimer clock;
        clock.start();
        ScreenshotPortal direct(QDBusConnection::sessionBus());
        QVERIFY(!direct.takeDesktop());
        const qint64 took = clock.elapsed();
        QCOMPARE(direct.lastFailure(), PortalFailure::PortalLeft);
        QVERIFY2(took < 2000, qPrintable(QStringLiteral("gave up after %1 ms").arg(took)));
    }
    // The bus starts the portal again. The backend takes its requests in turn:
    // whatever it wrote for the dead portal's lies under the next picture, which
    // goes once read.
    QDBusConnection::sessionBus().interface()->startService(kPortal);
    QTRY_VERIFY_WITH_TIMEOUT(ownerPid(kPortal) != 0, 10000);
    ScreenshotPortal again(QDBusConnection::sessionBus());
    QVERIFY(again.takeDesktop());
    QVERIFY(!QFile::exists(kPortalPicture));
}

// The logical size sway gives an output: its mode divided by the scale, cut.
QSize logicalSize(qreal scale)
{
    return QSize(int(kMode.width() / scale), int(kMode.height() / scale));
}

void TestWayland::besideOutput(qreal primaryScale, qreal otherScale)
{
    if (!m_secondMade) {
        QVERIFY(swaymsg({u"create_output"_s}));
        m_secondMade = true;
    }
    m_shotOutput = QStringLiteral("HEADLESS-1");
    m_scale = int(primaryScale);
    const QSize primary = logicalSize(primaryScale);
    const QSize other = logicalSize(otherScale);
    QVERIFY(swaymsg({u"output"_s, u"HEADLESS-1"_s, u"scale"_s, QString::number(primaryScale),
                     u"position"_s, u"0"_s, u"0"_s}));
    QVERIFY(swaymsg({u"output"_s, u"HEADLESS-2"_s, u"enable"_s, u"resolution"_s, u"1280x800"_s,
                     u"scale"_s, QString::number(otherScale), u"position"_s,
                     QString::number(primary.width()), u"0"_s}));
    QTRY_COMPARE_WITH_TIMEOUT(
        rootSize(), QSize(primary.width() + other.width(), qMax(primary.height(), other.height())),
        10000);
    // Qt's first screen, the primary where XWayland names none, is HEADLESS-1.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::screens().size(), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->geometry(),
                              QRect(QPoint(), primary), 10000);
    // Both outputs show their background: at a whole scale the pattern on every
    // physical pixel, at a fractional one blocks of one colour.
    const auto showsBackground = [&](const QString& output, qreal scale) {
        const QImage shot = outputShot(output);
        const QPoint probes[] = {{0, 0}, {1, 1}, {641, 333}, {1000, 700}, {100, 600}};
        int matching = 0;
        for (const QPoint p : probes) {
            if (!shot.rect().contains(p + QPoint(1, 1)))
                return false;
            if (scale == int(scale))
                matching += shot.pixel(p) == patternColour(p);
            else
                matching += shot.pixel(p) == shot.pixel(p + QPoint(1, 0)) &&
                            shot.pixel(p) == shot.pixel(p + QPoint(0, 1));
        }
        return scale == int(scale) ? matching == int(std::size(probes)) : matching >= 3;
    };
    QTRY_VERIFY_WITH_TIMEOUT(showsBackground(QStringLiteral("HEADLESS-1"), primaryScale), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(showsBackground(QStringLiteral("HEADLESS-2"), otherScale), 20000);
}

void TestWayland::pickBesideOtherScale_data()
{
    QTest::addColumn<qreal>("primaryScale");
    QTest::addColumn<qreal>("otherScale");
    // A laptop's panel beside a monitor of another density, both ways round.
    QTest::newRow("scale 1 primary beside scale 2") << 1.0 << 2.0;
    QTest::newRow("scale 2 primary beside scale 1") << 2.0 << 1.0;
    QTest::newRow("scale 1 primary beside scale 1.5") << 1.0 << 1.5;
}

void TestWayland::pickBesideOtherScale()
{
    QFETCH(qreal, primaryScale);
    QFETCH(qreal, otherScale);
    // A fractional scale resamples the background, and grim resamples its picture
    // of such an output once more: there, blocks of one colour, picked inside.
    const bool fractional = otherScale != int(otherScale);
    if (fractional)
        QVERIFY(swaymsg({u"output"_s, u"HEADLESS-2"_s, u"bg"_s, m_blocks, u"center"_s}));
    besideOutput(primaryScale, otherScale);
    const QSize primary = logicalSize(primaryScale);
    const QRect other(QPoint(primary.width(), 0), logicalSize(otherScale));
    const xcb_window_t mainWindow = startProgram();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    const QRect board = xserver::rootGeometry(mainWindow).adjusted(-2, -2, 2, 2);
    // Each output's own pixels, as the compositor shows them before the pick.
    struct Output
    {
        QRect logical;
        qreal scale;
        QImage shown;
    };
    const Output outputs[] = {
        {QRect(QPoint(), primary), primaryScale, outputShot(QStringLiteral("HEADLESS-1"))},
        {other, otherScale, outputShot(QStringLiteral("HEADLESS-2"))}};
    const auto uniformAround = [](const QImage& image, QPoint p) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (!image.rect().contains(p + QPoint(dx, dy)) ||
                    image.pixel(p + QPoint(dx, dy)) != image.pixel(p))
                    return false;
        return true;
    };
    for (const Output& output : outputs) {
        const QRect r = output.logical;
        const bool blocks = output.scale != int(output.scale);
        QList<QPoint> clicks{r.topLeft(), r.bottomRight(), r.topLeft() + QPoint(37, 291),
                             QPoint(r.right() - 1, r.top() + 3),
                             QPoint(r.left() + 5, r.bottom() - 5)};
        if (blocks) {
            clicks.clear();
            for (int y = r.top() + 11; y < r.bottom(); y += 97)
                for (int x = r.left() + 13; x < r.right(); x += 89)
                    clicks.append({x, y});
        }
        int picked = 0;
        for (const QPoint click : clicks) {
            // The physical pixel under the logical pixel's top-left corner.
            const QPoint physical(int((click.x() - r.x()) * output.scale),
                                  int((click.y() - r.y()) * output.scale));
            if (board.contains(click) || (blocks && !uniformAround(output.shown, physical)))
                continue;
            const xcb_window_t picker = openPicker(mainWindow, QRect(QPoint(), primary));
            QVERIFY(picker != XCB_WINDOW_NONE);
            QVERIFY(xdotool({u"mousemove"_s, QString::number(click.x()), QString::number(click.y()),
                             u"click"_s, u"1"_s}));
            waitGone(picker);
            QVERIFY2(copiedCodeIs(mainWindow, code(output.shown.pixel(physical))),
                     qPrintable(QStringLiteral("at (%1, %2)").arg(click.x()).arg(click.y())));
            if (++picked == 5)
                break;
        }
        QVERIFY(picked >= 3);
    }
    // Taken from the compositor's copy: the portal wrote no picture.
    QVERIFY(!QFile::exists(kPortalPicture));
    if (fractional)
        QVERIFY(swaymsg({u"output"_s, u"HEADLESS-2"_s, u"bg"_s, m_background, u"center"_s}));
}

void TestWayland::portalBesideOtherScale_data()
{
    QTest::addColumn<qreal>("primaryScale");
    QTest::addColumn<qreal>("otherScale");
    QTest::newRow("scale 1 primary beside scale 2") << 1.0 << 2.0;
    QTest::newRow("scale 2 primary beside scale 1") << 2.0 << 1.0;
}

void TestWayland::portalBesideOtherScale()
{
    QFETCH(qreal, primaryScale);
    QFETCH(qreal, otherScale);
    besideOutput(primaryScale, otherScale);
    // The portal in place of the compositor's copy: its one picture of the desktop
    // is composed at scale 2, the scale-1 output upscaled with smoothing.
    const auto before = platform::Backend<platform::SnapshotSource>::install(
        std::make_shared<platform::PortalSnapshot>());
    const auto restore =
        qScopeGuard([&] { platform::Backend<platform::SnapshotSource>::install(before); });
    const std::optional<std::vector<Snapshot>> shots = TakeDesktopSnapshot();
    QVERIFY(shots);
    QCOMPARE(shots->size(), size_t(2));
    struct Output
    {
        QString name;
        qreal scale;
    };
    const Output outputs[] = {{u"HEADLESS-1"_s, primaryScale}, {u"HEADLESS-2"_s, otherScale}};
    int upscaled = -1;
    for (int i = 0; i < 2; ++i) {
        const Snapshot& shot = (*shots)[size_t(i)];
        const bool resampled = outputs[i].scale < 2;
        QCOMPARE(shot.frozen->resampled(), resampled);
        if (resampled) {
            upscaled = i;
            continue;
        }
        // The other output's own pixels, the top-left physical one of each logical one.
        const QImage shown = outputShot(outputs[i].name);
        const QSize logical = logicalSize(outputs[i].scale);
        for (const QPoint p : {QPoint(0, 0), QPoint(logical.width() - 1, logical.height() - 1),
                               QPoint(37, 291), QPoint(501, 3)})
            QCOMPARE(QColor(shot.frozen->pixel(p)), QColor(shown.pixel(p * 2)));
    }
    const int exact = 1 - upscaled;

    // On the upscaled output the loupe says that no colour there is true, and a
    // click picks nothing; on the other the pick is exact.
    TCaptureForm picker(*shots, ColorSettings{});
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    const auto moveTo = [](QPoint at) {
        return xdotool({u"mousemove"_s, QString::number(at.x()), QString::number(at.y())});
    };
    const QRect upscaledScreen = (*shots)[size_t(upscaled)].screen->geometry();
    const QRect exactScreen = (*shots)[size_t(exact)].screen->geometry();
    QVERIFY(moveTo(upscaledScreen.topLeft() + QPoint(37, 291)));
    QTRY_COMPARE_WITH_TIMEOUT(picker.loupe().text(), TCaptureForm::tr("正しい色が取れません"),
                              10000);
    const int zoom = picker.loupe().zoom();
    // A notch of the wheel after the click, over the same pixel: once the loupe
    // zooms, the click was handled.
    QVERIFY(xdotool({u"click"_s, u"1"_s, u"click"_s, u"4"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(picker.loupe().zoom() != zoom, 10000);
    QVERIFY(picker.isVisible());
    QVERIFY(!picker.pickedColor());
    const QPoint target = exactScreen.topLeft() + QPoint(37, 291);
    QVERIFY(moveTo(target));
    QTRY_VERIFY_WITH_TIMEOUT(picker.loupe().text().startsWith(u'#'), 10000);
    QCOMPARE(picker.loupe().pixel(), QPoint(37, 291));
    QVERIFY(xdotool({u"click"_s, u"1"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(!picker.isVisible(), 10000);
    QVERIFY(picker.pickedColor());
    const QImage shown = outputShot(outputs[exact].name);
    QCOMPARE(QColor(ToQColor(*picker.pickedColor())), QColor(shown.pixel(QPoint(37, 291) * 2)));
}

void TestWayland::snapshotNeedsNoPortal()
{
    // With the portal and its backend stopped, the snapshot still comes, exact,
    // from the compositor itself.
    setScale(2);
    Stopped portal(ownerPid(kPortal));
    Stopped backend(ownerPid(kWlrBackend));
    QElapsedTimer clock;
    clock.start();
    const std::optional<QImage> snapshot = platform::snapshotSource().grabPrimaryScreen();
    QVERIFY(snapshot);
    QVERIFY(clock.elapsed() < ScreenshotPortal::kAnswerBound.count());
    QCOMPARE(snapshot->size(), kMode / 2);
    for (const QPoint p : {QPoint(0, 0), QPoint(639, 399), QPoint(377, 13)})
        QCOMPARE(QColor(snapshot->pixel(p)), QColor(patternColour(p * 2)));
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestWayland test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
