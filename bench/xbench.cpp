#include "settingsofsize.h"
#include "xobserver.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Start-up, memory and picker figures of the real program, measured from
// outside on the X server it runs on, each beside a floor taken in the same
// run: a bare Qt window for start-up and memory, a plain grab of the same
// screen for the picker. Runs on a private X server without a window manager.
//
//   ozmel_xbench startup PROGRAM BAREWINDOW [RUNS]
//   ozmel_xbench pick PROGRAM [PICKS]
//   ozmel_xbench settings PROGRAM [RUNS]
//   ozmel_xbench windows PROGRAM [WINDOWS]

extern char** environ;

namespace {

using Clock = XObserver::Clock;
using namespace std::chrono_literals;

// The backdrop under every window: a pixel of this colour is one no client has
// drawn. Neither the skin nor Qt's default palette uses it.
constexpr std::uint32_t kBackdrop = 0xFF00FF;
// Painted into the backdrop once the picker's snapshot has been taken: where the
// screen shows it, the picker's picture has not arrived yet.
constexpr std::uint32_t kMarker = 0x00FF00;
// A window counts as painted once this share of its pixels is no longer the
// backdrop; the main window's see-through corners (about 0.1 %) keep showing it.
constexpr double kPaintedShare = 0.98;
// Where the pick button lies in the main window.
constexpr QPoint kPickButton(217, 45);

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Stats
{
    double median = 0;
    double min = 0;
    double max = 0;
    qsizetype n = 0;
};

Stats statsOf(QList<double> values)
{
    Stats s;
    s.n = values.size();
    if (values.isEmpty())
        return s;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    s.min = values.front();
    s.max = values.back();
    return s;
}

// A figure of /proc/PID/status in MiB ("VmRSS:", "VmHWM:"), 0 when it cannot be read.
double statusMiB(pid_t pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report no size, so read until the end rather than to it.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The resident set of a process in MiB, 0 when it cannot be read.
double residentMiB(pid_t pid)
{
    return statusMiB(pid, "VmRSS:");
}

void row(const char* what, const QByteArray& value)
{
    std::printf("%-58s %s\n", what, value.constData());
}

QByteArray timeText(const Stats& s)
{
    return QByteArray::number(s.median, 'f', 1) + " ms  (" + QByteArray::number(s.min, 'f', 1) +
           "-" + QByteArray::number(s.max, 'f', 1) + ", n=" + QByteArray::number(s.n) + ")";
}

QByteArray mibText(double v)
{
    return QByteArray::number(v, 'f', 1) + " MiB";
}

QByteArray ratioText(double a, double b)
{
    return b > 0 ? QByteArray::number(a / b, 'f', 2) + " x" : QByteArray("-");
}

// One run of a program under test, started by posix_spawn so that the clock
// starts right before the new process exists.
class Run
{
public:
    explicit Run(const QString& program)
    {
        const QByteArray path = QFile::encodeName(program);
        char* argv[] = {const_cast<char*>(path.constData()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        started = Clock::now();
        if (posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Run() { stop(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void stop()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }

    // Waits for the process to end by itself; false unless it exited with 0.
    bool finish(rusage* usage)
    {
        int status = 0;
        const bool ended = pid > 0 && ::wait4(pid, &status, 0, usage) == pid;
        pid = 0;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    pid_t pid = 0;
    Clock::time_point started;
};

struct Window
{
    xcb_window_t id = XCB_WINDOW_NONE;
    QRect geometry;
    double mappedMs = 0;
    double paintedMs = 0;
};

// Waits for the run's first window to be mapped and then painted.
std::optional<Window> waitForWindow(XObserver& x, const Run& run)
{
    if (run.pid <= 0)
        return std::nullopt;
    const auto deadline = run.started + 20s;
    const auto mapped = x.waitFor(
        [&](const XObserver::WindowEvent& e) {
            return e.type == XCB_MAP_NOTIFY && x.windowPid(e.window) == run.pid;
        },
        deadline);
    if (!mapped)
        return std::nullopt;
    Window w;
    w.id = mapped->window;
    w.mappedMs = ms(mapped->when - run.started);
    w.geometry = x.windowGeometry(w.id);
    // Sampling leaves the server a little room between reads for the client's drawing.
    while (x.shareUnlike(w.geometry, kBackdrop) < kPaintedShare) {
        if (Clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(250us);
    }
    w.paintedMs = ms(Clock::now() - run.started);
    return w;
}

bool waitDestroyed(XObserver& x, xcb_window_t window)
{
    return bool(x.waitFor(
        [&](const XObserver::WindowEvent& e) {
            return e.type == XCB_DESTROY_NOTIFY && e.window == window;
        },
        Clock::now() + 10s));
}

// A copy of a program in a folder of its own, whose settings file is removed
// before every start.
class ProgramCopy
{
public:
    explicit ProgramCopy(const QString& program)
    {
        const QString name = QFileInfo(program).fileName();
        path = m_dir.filePath(name);
        ok = m_dir.isValid() && QFile::copy(program, path);
        m_ini = m_dir.filePath(name + QStringLiteral(".ini"));
    }
    void freshSettings() const { QFile::remove(m_ini); }
    const QString& settingsPath() const { return m_ini; }

    QString path;
    bool ok = false;

private:
    QTemporaryDir m_dir;
    QString m_ini;
};

struct StartFigures
{
    QList<double> mapped;
    QList<double> painted;
    QList<double> resident;
    QList<double> peak;
};

bool startOnce(XObserver& x, const ProgramCopy& program, StartFigures* figures)
{
    program.freshSettings();
    Run run(program.path);
    const auto window = waitForWindow(x, run);
    if (!window) {
        std::fprintf(stderr, "%s: no painted window\n", qPrintable(program.path));
        return false;
    }
    // What the process holds once it sits idle with its window up.
    std::this_thread::sleep_for(500ms);
    const double resident = residentMiB(run.pid);
    const double peak = statusMiB(run.pid, "VmHWM:");
    run.stop();
    // The next instance must not meet this one's window in its instance check.
    waitDestroyed(x, window->id);
    if (figures) {
        figures->mapped.append(window->mappedMs);
        figures->painted.append(window->paintedMs);
        figures->resident.append(resident);
        figures->peak.append(peak);
    }
    return true;
}

// Shows the backdrop, once the server is one the tool can watch.
bool readyToWatch(XObserver& x)
{
    if (!x.ok()) {
        std::fprintf(stderr, "ozmel_xbench: needs an X server with XTEST and 24-bit TrueColor\n");
        return false;
    }
    x.showBackdrop(kBackdrop);
    return true;
}

int startup(const QString& programPath, const QString& barePath, int runs)
{
    XObserver x;
    if (!readyToWatch(x))
        return 1;
    const ProgramCopy program(programPath);
    const ProgramCopy bare(barePath);
    if (!program.ok || !bare.ok)
        return 1;

    // The first start of each fills the page cache; both are measured warm.
    if (!startOnce(x, bare, nullptr) || !startOnce(x, program, nullptr))
        return 1;
    StartFigures ofBare;
    StartFigures ofProgram;
    for (int i = 0; i < runs; ++i) {
        if (!startOnce(x, bare, &ofBare) || !startOnce(x, program, &ofProgram))
            return 1;
    }

    const Stats bareStart = statsOf(ofBare.painted);
    const Stats programStart = statsOf(ofProgram.painted);
    row("start-up to window painted: bare Qt window", timeText(bareStart));
    row("start-up to window painted: ozmel", timeText(programStart));
    row("  ratio ozmel / bare", ratioText(programStart.median, bareStart.median));
    row("  of which to window mapped: bare / ozmel",
        QByteArray::number(statsOf(ofBare.mapped).median, 'f', 1) + " / " +
            QByteArray::number(statsOf(ofProgram.mapped).median, 'f', 1) + " ms");
    const double bareResident = statsOf(ofBare.resident).median;
    const double programResident = statsOf(ofProgram.resident).median;
    row("resident memory after start-up: bare Qt window", mibText(bareResident));
    row("resident memory after start-up: ozmel", mibText(programResident));
    row("  ratio ozmel / bare", ratioText(programResident, bareResident));
    return 0;
}

// The settings file's part of start-up and close with a user's file of 1 KB, 1 MB
// and 100 MB beside the program: from the start to the painted window, and from
// the close request to the process's end, which holds the close's write of the
// file; and the process's peak resident memory beside the file's size.
int settings(const QString& programPath, int runs)
{
    XObserver x;
    if (!readyToWatch(x))
        return 1;
    const ProgramCopy program(programPath);
    if (!program.ok)
        return 1;
    for (const auto& [size, name] :
         {std::pair{qsizetype(1) << 10, "1 KB"}, std::pair{qsizetype(1) << 20, "1 MB"},
          std::pair{qsizetype(100) << 20, "100 MB"}}) {
        const QByteArray bytes = SettingsFileOfSize(size);
        QList<double> start;
        QList<double> close;
        QList<double> peak;
        // The first run fills the page cache and is not counted.
        for (int i = 0; i <= runs; ++i) {
            QFile ini(program.settingsPath());
            if (!ini.open(QIODevice::WriteOnly) || ini.write(bytes) != bytes.size())
                return 1;
            ini.close();
            Run run(program.path);
            const auto window = waitForWindow(x, run);
            if (!window) {
                std::fprintf(stderr, "%s: no painted window\n", qPrintable(program.path));
                return 1;
            }
            std::this_thread::sleep_for(200ms);
            const auto asked = Clock::now();
            x.requestClose(window->id);
            rusage usage{};
            if (!run.finish(&usage)) {
                std::fprintf(stderr, "%s: the close failed\n", qPrintable(program.path));
                return 1;
            }
            const double closeMs = ms(Clock::now() - asked);
            // The close added the keys the file lacked: it really was written.
            if (QFileInfo(program.settingsPath()).size() <= bytes.size()) {
                std::fprintf(stderr, "%s: the close did not write the settings\n",
                             qPrintable(program.path));
                return 1;
            }
            waitDestroyed(x, window->id);
            if (i == 0)
                continue;
            start.append(window->paintedMs);
            close.append(closeMs);
            peak.append(double(usage.ru_maxrss) / 1024.0);
        }
        std::printf("settings file of %s\n", name);
        row("  start-up to window painted", timeText(statsOf(start)));
        row("  close request to process end", timeText(statsOf(close)));
        row("  peak resident memory", mibText(statsOf(peak).median) + "  (file " +
                                          mibText(double(bytes.size()) / (1024.0 * 1024.0)) + ")");
    }
    program.freshSettings();
    return 0;
}

// Windows of another client that the instance check walks past: unmapped, each with
// a title far longer than any the check compares.
class ManyWindows
{
public:
    ManyWindows(int count, qsizetype titleBytes)
        : m_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        xcb_connection_t* c = m_connection.get();
        if (xcb_connection_has_error(c))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto intern = [c](const char* name) {
            const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name),
                                      nullptr),
                &free);
            return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        };
        const xcb_atom_t netWmName = intern("_NET_WM_NAME");
        const xcb_atom_t utf8String = intern("UTF8_STRING");
        const QByteArray title(titleBytes, 'x');
        const QByteArray wmClass("other\0Other\0", 12);
        for (int i = 0; i < count; ++i) {
            const xcb_window_t w = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 10, 10, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                uint32_t(wmClass.size()), wmClass.constData());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmName, utf8String, 8,
                                uint32_t(title.size()), title.constData());
            // A round trip now and then keeps the server's queue for this client short.
            if (i % 256 == 255)
                free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        ok = true;
    }

    bool ok = false;

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
};

int manyWindows(const QString& programPath, int count)
{
    XObserver x;
    if (!readyToWatch(x))
        return 1;
    const ProgramCopy program(programPath);
    if (!program.ok || !startOnce(x, program, nullptr))
        return 1;
    constexpr int kRuns = 5;
    StartFigures alone;
    for (int i = 0; i < kRuns; ++i) {
        if (!startOnce(x, program, &alone))
            return 1;
    }
    constexpr qsizetype kTitleBytes = 64 * 1024;
    const ManyWindows others(count, kTitleBytes);
    if (!others.ok)
        return 1;
    StartFigures among;
    for (int i = 0; i < kRuns; ++i) {
        if (!startOnce(x, program, &among))
            return 1;
    }
    const QByteArray many = QByteArray::number(count) + " windows of 64 KiB titles";
    row("start-up to window painted: no other windows", timeText(statsOf(alone.painted)));
    row(QByteArray("start-up to window painted: " + many).constData(),
        timeText(statsOf(among.painted)));
    row("peak resident memory of the start: no other windows", mibText(statsOf(alone.peak).median));
    row(QByteArray("peak resident memory of the start: " + many).constData(),
        mibText(statsOf(among.peak).median));
    row("resident memory after start-up: no other windows",
        mibText(statsOf(alone.resident).median));
    row(QByteArray("resident memory after start-up: " + many).constData(),
        mibText(statsOf(among.resident).median));
    return 0;
}

struct PickFigures
{
    double setupMs = 0;
    double mappedMs = 0;
    double residentShown = 0;
    double residentAfter = 0;
    bool raceLost = false;
};

// One pick from the click on the pick button to the picker gone again.
std::optional<PickFigures> pickOnce(XObserver& x, const Run& run, QPoint button)
{
    const QSize screen = x.screenSize();
    const QRect probes[] = {QRect(screen.width() / 2, screen.height() / 2, 16, 16),
                            QRect(40, screen.height() - 56, 16, 16),
                            QRect(screen.width() - 56, screen.height() - 56, 16, 16)};
    PickFigures f;

    x.movePointer(button);
    x.sync();
    std::this_thread::sleep_for(50ms);
    x.pressButton();
    x.sync();
    std::this_thread::sleep_for(50ms);
    // What came before the click is no part of this pick.
    x.discardEvents();
    // The button acts on the release.
    const auto clicked = Clock::now();
    x.releaseButton();

    const auto deadline = clicked + 20s;
    // The full-screen windows the program has made since the click, and those of
    // them that are still there.
    QSet<xcb_window_t> made;
    QSet<xcb_window_t> alive;
    const auto see = [&](const XObserver::WindowEvent& e) {
        if (e.type == XCB_CREATE_NOTIFY &&
            e.geometry.width() * e.geometry.height() * 2 >= screen.width() * screen.height()) {
            made.insert(e.window);
            alive.insert(e.window);
        } else if (e.type == XCB_DESTROY_NOTIFY) {
            alive.remove(e.window);
        }
    };
    if (!x.waitFor(
            [&](const XObserver::WindowEvent& e) {
                see(e);
                return e.type == XCB_CREATE_NOTIFY && made.contains(e.window);
            },
            deadline)) {
        std::fprintf(stderr, "ozmel_xbench: no picker window\n");
        return std::nullopt;
    }
    // The snapshot is taken before the picker has a window, so it holds the
    // backdrop; the screen shows the marker until the picture covers it.
    for (const QRect& p : probes)
        x.fillBackdrop(p, kMarker);
    x.sync();
    // A picker mapped before the marker was drawn hides it: its picture could not
    // be told from the screen below, and the time to its arrival is unknown.
    for (const QRect& p : probes)
        f.raceLost = f.raceLost || x.shareUnlike(p, kMarker) != 0;
    const auto mapped = x.waitFor(
        [&](const XObserver::WindowEvent& e) {
            see(e);
            return e.type == XCB_MAP_NOTIFY && made.contains(e.window);
        },
        deadline);
    if (!mapped) {
        std::fprintf(stderr, "ozmel_xbench: picker never mapped\n");
        return std::nullopt;
    }
    f.mappedMs = ms(mapped->when - clicked);
    for (;;) {
        bool shown = true;
        for (const QRect& p : probes)
            shown = shown && x.shareUnlike(p, kBackdrop) == 0;
        if (shown)
            break;
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "ozmel_xbench: the picker never showed the snapshot\n");
            return std::nullopt;
        }
        std::this_thread::sleep_for(250us);
    }
    f.setupMs = ms(Clock::now() - clicked);
    f.residentShown = residentMiB(run.pid);

    // A click on the picture ends the pick. The pick is over once every
    // full-screen window the program has made for it is gone again and stays so.
    x.movePointer(QPoint(screen.width() / 2, screen.height() / 2));
    x.sync();
    x.pressButton();
    x.releaseButton();
    const auto allGone = [&](const XObserver::WindowEvent& e) {
        see(e);
        return alive.isEmpty();
    };
    for (;;) {
        if (!alive.isEmpty() && !x.waitFor(allGone, Clock::now() + 10s)) {
            std::fprintf(stderr, "ozmel_xbench: the picker stayed\n");
            return std::nullopt;
        }
        std::this_thread::sleep_for(300ms);
        // Only what has come in meanwhile, without waiting.
        x.waitFor(
            [&](const XObserver::WindowEvent& e) {
                see(e);
                return false;
            },
            Clock::now());
        if (alive.isEmpty())
            break;
    }
    f.residentAfter = residentMiB(run.pid);
    return f;
}

int pick(int& argc, char** argv, const QString& programPath, int picks)
{
    // Qt only for the floor: the plain grab of the same screen.
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    XObserver x;
    if (!screen || !readyToWatch(x))
        return 1;
    const ProgramCopy program(programPath);
    if (!program.ok)
        return 1;
    program.freshSettings();
    Run run(program.path);
    const auto window = waitForWindow(x, run);
    if (!window)
        return 1;
    std::this_thread::sleep_for(500ms);
    const double before = residentMiB(run.pid);
    const QPoint button = window->geometry.topLeft() + kPickButton;

    // The floor's first grab sets up what later ones reuse, as the program's first pick does.
    screen->grabWindow(0);
    QList<double> setup;
    QList<double> mapped;
    QList<double> shownResident;
    QList<double> grab;
    QList<double> afterEach;
    int raceLost = 0;
    for (int i = 0; i < picks; ++i) {
        const auto f = pickOnce(x, run, button);
        if (!f)
            return 1;
        if (f->raceLost) {
            ++raceLost;
        } else {
            setup.append(f->setupMs);
            mapped.append(f->mappedMs);
        }
        shownResident.append(f->residentShown);
        afterEach.append(f->residentAfter);

        const auto t = Clock::now();
        QPixmap shot = screen->grabWindow(0);
        grab.append(ms(Clock::now() - t));
        if (shot.size() != x.screenSize()) {
            std::fprintf(stderr, "ozmel_xbench: the grab is not the whole screen\n");
            return 1;
        }
    }
    run.stop();

    const QSize size = x.screenSize();
    const QByteArray on =
        QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
    const Stats setupStats = statsOf(setup);
    const Stats grabStats = statsOf(grab);
    const double snapshotMiB = double(size.width()) * size.height() * 4 / (1024.0 * 1024.0);
    std::printf("screen %s, %d picks (one snapshot: %.1f MiB)\n", on.constData(), picks,
                snapshotMiB);
    row("pick set-up, click to picker shown", timeText(setupStats));
    row("  of which click to picker mapped", timeText(statsOf(mapped)));
    if (raceLost)
        row("  picks left out (mapped before the marker landed)", QByteArray::number(raceLost));
    row("QScreen::grabWindow(0), same screen", timeText(grabStats));
    row("  ratio pick set-up / grab", ratioText(setupStats.median, grabStats.median));
    row("resident memory before the first pick", mibText(before));
    row("resident memory while the picker is shown (median)",
        mibText(statsOf(shownResident).median));
    // What stays beyond the start, in snapshots: 0 when every picker has let its go.
    const auto kept = [&](double after) -> QByteArray {
        return mibText(after) + "  (+" + QByteArray::number(after - before, 'f', 1) + " MiB, " +
               QByteArray::number((after - before) / snapshotMiB, 'f', 1) + " snapshots)";
    };
    row("resident memory after the first pick", kept(afterEach.value(0)));
    row(QByteArray("resident memory after " + QByteArray::number(picks) + " picks").constData(),
        kept(afterEach.value(afterEach.size() - 1)));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The programs under test and the floor's grab talk to the X server directly.
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "startup" && argc >= 4)
        return startup(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]),
                       argc > 4 ? std::max(1, atoi(argv[4])) : 15);
    if (mode == "settings" && argc >= 3)
        return settings(QFile::decodeName(argv[2]), argc > 3 ? std::max(1, atoi(argv[3])) : 5);
    if (mode == "pick" && argc >= 3) {
        const QString program = QFile::decodeName(argv[2]);
        const int picks = argc > 3 ? std::max(1, atoi(argv[3])) : 10;
        int qtArgc = 1;
        return pick(qtArgc, argv, program, picks);
    }
    if (mode == "windows" && argc >= 3)
        return manyWindows(QFile::decodeName(argv[2]),
                           argc > 3 ? std::max(1, atoi(argv[3])) : 4000);
    std::fprintf(stderr, "usage: ozmel_xbench startup PROGRAM BAREWINDOW [RUNS]\n"
                         "       ozmel_xbench pick PROGRAM [PICKS]\n"
                         "       ozmel_xbench settings PROGRAM [RUNS]\n"
                         "       ozmel_xbench windows PROGRAM [WINDOWS]\n");
    return 2;
}
