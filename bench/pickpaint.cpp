// One pick's set-up in process, from the start of the pick to the picker's picture
// painted and in the X server's hands, through either snapshot source: the X
// server's own screen, or the screenshot portal of a Wayland compositor. Through
// the portal the time is split into the portal's own (request to answer, which the
// program does not control) and the program's (answer to painted: reading and
// decoding the portal's file, cutting the screen out, showing it). Left out: the
// click on the pick button's own dispatch, and the compositor's presentation of
// the X window.
//
// Also through a wlroots compositor's own copy of its outputs (screencopy), and
// through KWin's own screenshot service (kwin, split like the portal into KWin's
// time and the program's), each with no fallback, so that a failed copy shows as
// one. KWin answers only a program that an installed desktop file names. x11
// reads the screen through Qt's grab into the program; x11root is the program's
// own X11 source, which keeps the picture in the server.
//
// Usage (on the X display to measure; the portal needs the session's bus, the
// screen copy the compositor's WAYLAND_DISPLAY):
//   ozmel_pickpaint x11|x11root|portal|screencopy|kwin [PICKS]
// Prints one line: "SOURCE WxH WHOLE PORTAL PROGRAM CPU MAP", medians in
// milliseconds over the picks: the portal's and the program's parts each of the
// same pick; the CPU time all the program's threads spent on the whole pick,
// which the desktop's own work on a shared machine does not lengthen; and of the
// program's part, the wait from the picture's show to its window's first expose.

#include "application.h"
#include "captureform.h"
#include "kwin/kwinscreenshot.h"
#include "portal/portalsnapshot.h"
#include "qt/qtsnapshot.h"
#include "settings.h"
#include "snapshotsource.h"
#include "x11/x11display.h"
#include "x11/x11sharedscreen.h"
#include "x11/x11snapshot.h"
#include "x11/xcbreply.h"

#if OZMEL_HAVE_WAYLAND_CLIENT
#include "wayland/screencopysnapshot.h"
#endif

#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <time.h>
#include <vector>

namespace {

// Set once the picture's first paint is over, or, where the X server shows the
// picture as the window's background and the program paints none of it, once the
// window is on the screen.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The paint event comes before the backing store goes to the server; the flush
        // is done when the event loop next runs.
        const auto* window = qobject_cast<const QWindow*>(watched);
        const bool shown =
            event->type() == QEvent::Paint || (window && event->type() == QEvent::Expose &&
                                               window->isExposed() && !window->isTopLevel());
        if (shown && !painted)
            QTimer::singleShot(0, this, [this] { painted = true; });
        return false;
    }
};

// From the picture's show to its window's first expose: on a desktop the window
// manager's mapping of the new window, which is no work of the program's.
class ExposeWatch : public QObject
{
public:
    explicit ExposeWatch(const QElapsedTimer& clock) : m_clock(clock) {}

    double shownAt = 0;
    double exposedAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && exposedAt < 0 &&
            static_cast<QWindow*>(watched)->isExposed())
            exposedAt = m_clock.nsecsElapsed() / 1e6;
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

void waitForServer()
{
    platform::roundTrip(platform::qtX11Connection());
}

#if OZMEL_HAVE_WAYLAND_CLIENT
std::shared_ptr<platform::SnapshotSource> screenCopy()
{
    return std::make_shared<platform::ScreencopySnapshot>(nullptr);
}
#else
std::shared_ptr<platform::SnapshotSource> screenCopy()
{
    return nullptr;
}
#endif

// Stands in for the fallback where only one source is measured.
class NoSnapshot : public platform::SnapshotSource
{
public:
    std::optional<QImage> grabPrimaryScreen() override { return std::nullopt; }
};

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own choice on a Wayland desktop: an X client of XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    Application app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const int picks = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    if (mode != "x11" && mode != "x11root" && mode != "portal" && mode != "screencopy" &&
        mode != "kwin") {
        std::fprintf(stderr, "usage: ozmel_pickpaint x11|x11root|portal|screencopy|kwin [PICKS]\n");
        return 2;
    }
    // The snapshot source under test in place of the loader's choice; the rest stays
    // the program's X11 backends.
    std::shared_ptr<platform::PortalSnapshot> portal;
    std::shared_ptr<platform::KWinSnapshot> kwin;
    if (mode == "portal") {
        portal = std::make_shared<platform::PortalSnapshot>();
        platform::Backend<platform::SnapshotSource>::install(portal);
    } else if (mode == "screencopy") {
        const auto source = screenCopy();
        if (!source) {
            std::fprintf(stderr, "ozmel_pickpaint: built without the Wayland client\n");
            return 2;
        }
        platform::Backend<platform::SnapshotSource>::install(source);
    } else if (mode == "x11root") {
        platform::Backend<platform::SnapshotSource>::install(
            std::make_shared<platform::X11RootSnapshot>(platform::qtX11Connection()));
    } else if (mode == "kwin") {
        // Kept as the program keeps it there: shown by XWayland from shared memory.
        kwin = std::make_shared<platform::KWinSnapshot>(
            QDBusConnection::sessionBus(), std::make_shared<NoSnapshot>(), [](QImage picture) {
                return std::make_shared<platform::X11SharedScreen>(std::move(picture),
                                                                   platform::UniqueFd());
            });
        platform::Backend<platform::SnapshotSource>::install(kwin);
    } else {
        platform::Backend<platform::SnapshotSource>::install(
            std::make_shared<platform::DisplayServerSnapshot>());
    }

    std::vector<double> whole;
    std::vector<double> portalPart;
    std::vector<double> programPart;
    std::vector<double> cpu;
    std::vector<double> mapping;
    const ColorSettings settings;
    // The first pick sets up what later ones reuse (the bus, the image plugins).
    for (int i = 0; i <= picks; ++i) {
        QElapsedTimer clock;
        const double cpuBefore = cpuMs();
        clock.start();
        const std::optional<Snapshot> snapshot = TakeSnapshot();
        if (!snapshot) {
            std::fprintf(stderr, "ozmel_pickpaint: no snapshot\n");
            return 1;
        }
        TCaptureForm picker(*snapshot, settings);
        PaintWatch watch;
        QWidget* picture = picker.findChild<QWidget*>(QStringLiteral("img_Captuer"));
        picture->installEventFilter(&watch);
        ExposeWatch exposed(clock);
        picker.winId();
        picker.windowHandle()->installEventFilter(&exposed);
        exposed.shownAt = clock.nsecsElapsed() / 1e6;
        picker.show();
        // A picture with a window of its own is shown by the server.
        if (QWindow* own = picture->windowHandle(); own && own != picker.windowHandle())
            own->installEventFilter(&watch);
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        waitForServer();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (i > 0) {
            const double portalMs = portal ? portal->portal().lastAnswerTime().count() / 1e6
                                    : kwin ? kwin->lastAnswerTime().count() / 1e6
                                           : 0.0;
            whole.push_back(ms);
            portalPart.push_back(portalMs);
            programPart.push_back(ms - portalMs);
            cpu.push_back(cpuMs() - cpuBefore);
            mapping.push_back(std::max(0.0, exposed.exposedAt - exposed.shownAt));
        }
        picker.close();
        QCoreApplication::processEvents();
        malloc_trim(0);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    std::printf("%s %dx%d %.1f %.1f %.1f %.1f %.1f\n", mode.constData(), screen->geometry().width(),
                screen->geometry().height(), median(whole), median(portalPart), median(programPart),
                median(cpu), median(mapping));
    return 0;
}
