#include "desktoppattern.h"
#include "loader.h"
#include "programtest.h"
#include "xcbtest.h"
#include "xmodes.h"
#include "xrun.h"
#include "xserverstate.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <thread>

// The pick on a whole Wayland desktop, as the user meets it: the real program an
// X client of XWayland, its picker button clicked through the X server, until the
// picker's window holds the desktop's picture, which the test pattern of every
// physical pixel tells from anything else. The X server's pixels are the end, as
// on the plain X server the X11 path is measured on; the compositor's
// presentation of the window is left out of both.

using namespace xbench;
using namespace std::chrono_literals;

namespace {

// Where the pick button lies in the main window.
constexpr QPoint kPickButton(217, 45);

// Whether the window shows the desktop's picture over the area (root coordinates):
// each device pixel the top-left physical pixel of its own.
bool showsDesktop(xcb_window_t window, const QRect& area, int scale)
{
    const QRect geometry = xserver::rootGeometry(window);
    const QImage pixels = xserver::windowPixels(window, area.translated(-geometry.topLeft()));
    if (pixels.isNull())
        return false;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if ((pixels.pixel(x, y) & 0xFFFFFF) !=
                (desktopPatternColour((area.topLeft() + QPoint(x, y)) * scale) & 0xFFFFFF))
                return false;
    return true;
}

template <typename Condition>
bool pollUntil(Condition condition, Clock::time_point deadline, Clock::duration step = 500us)
{
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

// One pick: from the click's release to the picker's window holding the picture,
// then a click on the picture ends it. nullopt when it failed, with the reason.
std::optional<double> pickOnce(XObserver& x, pid_t pid, QPoint button, int scale)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Away from the board, which the picture holds too, and from the loupe at the pointer.
    const QRect probes[] = {QRect(40, screen.height() - 56, 16, 16),
                            QRect(screen.width() - 56, screen.height() - 56, 16, 16),
                            QRect(screen.width() - 56, 40, 16, 16)};
    const auto clicked = click(x, button);
    x.sync();
    const auto deadline = clicked + 20s;

    xcb_window_t picker = XCB_WINDOW_NONE;
    if (!pollUntil(
            [&] {
                const auto found = findWindow(pid, QStringLiteral("Screen Capture"));
                picker = found ? xcb_window_t(found->id) : xcb_window_t(XCB_WINDOW_NONE);
                return picker != XCB_WINDOW_NONE;
            },
            deadline)) {
        std::fprintf(stderr, "ozmel_xbench: no picker window\n");
        return std::nullopt;
    }
    if (!pollUntil(
            [&] {
                for (const QRect& p : probes)
                    if (!showsDesktop(picker, p, scale))
                        return false;
                return true;
            },
            deadline, 250us)) {
        std::fprintf(stderr, "ozmel_xbench: the picker never showed the desktop's picture\n");
        return std::nullopt;
    }
    const double setupMs = ms(Clock::now() - clicked);

    x.movePointer(QPoint(screen.width() / 2, screen.height() / 2));
    x.sync();
    x.pressButton();
    x.releaseButton();
    x.sync();
    if (!pollUntil([&] { return !isViewable(picker); }, Clock::now() + 10s, 2ms)) {
        std::fprintf(stderr, "ozmel_xbench: the picker stayed\n");
        return std::nullopt;
    }
    // The board takes the colour and shows its button again.
    std::this_thread::sleep_for(300ms);
    return setupMs;
}

// On a plain X server, the pattern as the root's background, where the X11 path
// finds it as the desktop.
void showPatternOnRoot()
{
    xcb_connection_t* c = qtConnection();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const QImage pattern = desktopPattern(QSize(screen->width_in_pixels, screen->height_in_pixels));
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, screen->width_in_pixels,
                      screen->height_in_pixels);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // In bands that fit a request without the big-requests extension.
    const int band = std::max(1, int(256 * 1024 / pattern.bytesPerLine()));
    for (int y = 0; y < pattern.height(); y += band) {
        const int rows = std::min(band, pattern.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(pattern.width()),
                      uint16_t(rows), 0, int16_t(y), 0, screen->root_depth,
                      uint32_t(pattern.bytesPerLine() * rows), pattern.constScanLine(y));
    }
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    roundTrip(c);
}

} // namespace

int desktopPickBenchmark(int& argc, char** argv, const QString& programPath, int picks)
{
    QGuiApplication app(argc, argv);
    XObserver x;
    if (!x.ok()) {
        std::fprintf(stderr, "ozmel_xbench: needs an X server with XTEST\n");
        return 1;
    }
    const int scale = std::max(1, qEnvironmentVariableIntValue("OZMEL_DESKTOP_SCALE"));
    if (!platform::isWaylandSession())
        showPatternOnRoot();
    // The desktop lends its own screenshot service only to the file its entry names.
    const QString named = qEnvironmentVariable("OZMEL_DESKTOP_PROGRAM");
    if (!named.isEmpty()) {
        QFile::remove(named);
        if (!QFile::copy(programPath, named)) {
            std::fprintf(stderr, "ozmel_xbench: cannot copy the program to %s\n",
                         qPrintable(named));
            return 1;
        }
    }
    const QString program = named.isEmpty() ? programPath : named;
    // Settings of its own beside the copy, so that the one beside the build stays.
    QFile::remove(program + QStringLiteral(".ini"));
    Run run(program);
    const auto isMain = [&](const platform::TopLevelWindow& w) {
        return w.pid == run.pid && w.title == QLatin1String("Ozmel");
    };
    std::optional<platform::TopLevelWindow> main;
    if (!pollUntil(
            [&] {
                main = findWindow(isMain);
                return main && isViewable(xcb_window_t(main->id));
            },
            Clock::now() + 20s, 5ms)) {
        std::fprintf(stderr, "ozmel_xbench: no board\n");
        return 1;
    }
    // What the compositor does when a window first maps is no part of a pick.
    std::this_thread::sleep_for(1s);
    const QPoint button = xserver::rootGeometry(xcb_window_t(main->id)).topLeft() + kPickButton;

    QList<double> setup;
    // The first pick sets up what later ones reuse (the bus, the image plugins).
    for (int i = 0; i <= picks; ++i) {
        const auto f = pickOnce(x, run.pid, button, scale);
        if (!f)
            return 1;
        if (i > 0)
            setup.append(*f);
    }
    run.stop();
    QFile::remove(program + QStringLiteral(".ini"));
    const QSize size = QGuiApplication::primaryScreen()->geometry().size() * scale;
    const Stats s = statsOf(setup);
    std::printf("%.1f %.1f %.1f %dx%d\n", s.median, s.min, s.max, size.width(), size.height());
    return 0;
}
