// The program on a real Wayland compositor: a headless sway with XWayland, a
// private session bus, pipewire and the screenshot portal, all started by
// wayland-test.sh. The program runs as it would on such a desktop, an X client of
// XWayland; the test clicks and types through XWayland and takes what the
// compositor shows from grim, which reads the outputs' own pixels.

#include "application.h"
#include "platform.h"
#include "programcopy.h"
#include "snapshotsource.h"
#include "xcbtest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

using platform::Platform;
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

bool xdotool(const QStringList& args)
{
    return run(QStringLiteral("xdotool"), args);
}

bool swaymsg(const QStringList& args)
{
    return run(QStringLiteral("swaymsg"), args);
}

QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    if (!xclip.waitForFinished(10000) || xclip.exitCode() != 0)
        return QString();
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

std::optional<TopLevelWindow> findWindow(const std::function<bool(const TopLevelWindow&)>& match)
{
    std::optional<TopLevelWindow> found;
    Platform::instance().enumWindows([&](const TopLevelWindow& w) {
        if (match(w))
            found = w;
        return !found;
    });
    return found;
}

bool isViewable(xcb_window_t window)
{
    xcb_connection_t* c = qtConnection();
    const auto attributes =
        own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

QSize rootSize()
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(qtConnection())).data;
    xcb_connection_t* c = qtConnection();
    const auto geometry =
        own(xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr));
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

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

private:
    // What the compositor shows now, in physical pixels.
    QImage compositorShot();
    void setScale(int scale);
    // Starts the program with its own settings file; returns its main window once
    // it is on the screen.
    xcb_window_t startProgram(const QByteArray& settings = "[Quarn]\r\n");
    // Clicks the picker button and waits for the picker to cover the output.
    xcb_window_t openPicker(xcb_window_t mainWindow);
    void waitGone(xcb_window_t window);
    // Copies the main window's code; true when the clipboard then holds expected.
    bool copiedCodeIs(xcb_window_t mainWindow, const QString& expected);

    QTemporaryDir m_dir;
    ProgramCopy m_program;
    QString m_background;
    int m_scale = 1;
    qint64 m_pid = 0; // of the copy started last
};

void TestWayland::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!qEnvironmentVariableIsEmpty("OZMEL_WAYLAND_RUN"), "run by wayland-test.sh");
    QVERIFY(platform::isWaylandSession());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_program.prepare();

    // swaybg runs as sway's user: the picture lies where it may read it.
    m_background = QDir(qEnvironmentVariable("OZMEL_WAYLAND_RUN")).filePath("background.png");
    QVERIFY(pattern().save(m_background));
    QVERIFY(QFile::setPermissions(m_background, QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(swaymsg({"output", "*", "bg", m_background, "center"}));
    setScale(1);
}

void TestWayland::cleanup()
{
    m_program.stopAll();
}

QImage TestWayland::compositorShot()
{
    const QString file = m_dir.filePath(QStringLiteral("shot.png"));
    if (!run(QStringLiteral("grim"), {file}))
        return {};
    QImage shot(file);
    QFile::remove(file);
    return shot.convertToFormat(QImage::Format_RGB32);
}

void TestWayland::setScale(int scale)
{
    QVERIFY(swaymsg({"output", "*", "scale", QString::number(scale)}));
    m_scale = scale;
    // XWayland's root is the output in logical pixels.
    QTRY_COMPARE_WITH_TIMEOUT(rootSize(), kMode / scale, 10000);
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

xcb_window_t TestWayland::startProgram(const QByteArray& settings)
{
    m_pid = m_program.start(settings)->processId();
    const qint64 pid = m_pid;
    const auto isMain = [pid](const TopLevelWindow& w) {
        return w.pid == pid && w.title == QLatin1String("Ozmel");
    };
    if (!QTest::qWaitFor([&] { return findWindow(isMain).has_value(); }, 10000))
        return XCB_WINDOW_NONE;
    const auto window = xcb_window_t(findWindow(isMain)->id);
    if (!QTest::qWaitFor([&] { return isViewable(window); }, 10000))
        return XCB_WINDOW_NONE;
    return window;
}

xcb_window_t TestWayland::openPicker(xcb_window_t mainWindow)
{
    const qint64 pid = m_pid;
    if (!xdotool({"mousemove", "--window", QString::number(mainWindow), "217", "45", "click", "1"}))
        return XCB_WINDOW_NONE;
    const auto isPicker = [pid](const TopLevelWindow& w) {
        return w.pid == pid && w.title == QLatin1String("Screen Capture");
    };
    xcb_window_t picker = XCB_WINDOW_NONE;
    const bool covers = QTest::qWaitFor(
        [&] {
            const auto found = findWindow(isPicker);
            picker = found ? xcb_window_t(found->id) : xcb_window_t(XCB_WINDOW_NONE);
            return picker != XCB_WINDOW_NONE && isViewable(picker) &&
                   deviceGeometry(picker) == QRect(QPoint(), rootSize());
        },
        20000);
    return covers ? picker : xcb_window_t(XCB_WINDOW_NONE);
}

void TestWayland::waitGone(xcb_window_t window)
{
    QTRY_VERIFY_WITH_TIMEOUT(!isViewable(window), 10000);
}

bool TestWayland::copiedCodeIs(xcb_window_t mainWindow, const QString& expected)
{
    if (!xdotool({"windowfocus", "--sync", QString::number(mainWindow), "key", "ctrl+c"}))
        return false;
    // The clipboard may still hold the code of the pick before.
    QString text;
    const bool same = QTest::qWaitFor(
        [&] {
            text = clipboardText();
            return text == expected;
        },
        5000);
    if (!same)
        qWarning("the clipboard holds %s", qPrintable(text));
    return same;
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
    const std::optional<QImage> snapshot = Platform::instance().grabPrimaryScreen();
    QVERIFY(snapshot);
    QCOMPARE(snapshot->size(), kMode / m_scale);
    for (const QPoint p : {QPoint(0, 0), QPoint(1279, 799), QPoint(777, 13)})
        QCOMPARE(QColor(snapshot->pixel(p)), QColor(patternColour(p)));
}

void TestWayland::pickKnownColours_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QList<QPoint>>("clicks"); // XWayland's pixels, away from the board
    QTest::newRow("scale 1") << 1 << QList<QPoint>{{0, 0}, {1279, 799}, {37, 291}, {1000, 3}};
    QTest::newRow("scale 2") << 2 << QList<QPoint>{{0, 0}, {639, 399}, {37, 291}, {501, 3}};
}

void TestWayland::pickKnownColours()
{
    QFETCH(int, scale);
    QFETCH(QList<QPoint>, clicks);
    setScale(scale);
    const xcb_window_t mainWindow = startProgram();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    const QRect board = deviceGeometry(mainWindow);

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
        QVERIFY(xdotool(
            {"mousemove", QString::number(click.x()), QString::number(click.y()), "click", "1"}));
        waitGone(picker);
        QVERIFY(copiedCodeIs(mainWindow, code(patternColour(click * scale))));
        // The wlroots portal's picture, written for this pick only, went with it.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/out.png")));
    }
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestWayland test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
