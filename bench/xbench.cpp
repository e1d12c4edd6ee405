#include "xcbtest.h"
#include "xmodes.h"
#include "xrun.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

// The real program measured from outside on the X server it runs on, each
// figure beside a reference taken in the same run: start-up and memory beside
// bare Qt windows, and among many windows of another client beside the same
// start without them; the picker beside plain grabs of the same screen; a knob
// drag beside a plain Qt window's and the same program hovering; start-up and close with settings
// files of three sizes, the close beside a plain write of the file. Runs on a
// private X server without a window manager. Prints rows of the benchmark
// table (see printRow).
//
//   ozmel_xbench startup PROGRAM BAREWINDOW FONTWINDOW [RUNS]
//   ozmel_xbench pick PROGRAM [PICKS]
//   ozmel_xbench desktop-pick PROGRAM [PICKS]
//   ozmel_xbench windows PROGRAM [WINDOWS]
//   ozmel_xbench drag PROGRAM DRAGWINDOW [RUNS]
//   ozmel_xbench settings PROGRAM [RUNS]

using namespace xbench;

namespace {

using namespace std::chrono_literals;

// Painted into the backdrop once the picker's snapshot has been taken: where the
// screen shows it, the picker's picture has not arrived yet.
constexpr std::uint32_t kMarker = 0x00FF00;
// Where the pick button lies in the main window.
constexpr QPoint kPickButton(217, 45);

struct StartFigures
{
    QList<double> mapped;
    QList<double> painted;
    // The process's CPU time (all threads) by the time the window is painted: on a
    // busy machine steadier than the wall time.
    QList<double> cpuMs;
    QList<double> resident;
    QList<double> peak;
};

bool startOnce(XObserver& x, const ProgramCopy& program, StartFigures* figures)
{
    program.freshSettings();
    Run run(program.path);
    const auto window = waitForWindow(x, run, 20s);
    if (!window) {
        std::fprintf(stderr, "%s: no painted window\n", qPrintable(program.path));
        return false;
    }
    const double cpuMs = 1000 * cpuSeconds(run.pid);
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
        figures->cpuMs.append(cpuMs);
        figures->resident.append(resident);
        figures->peak.append(peak);
    }
    return true;
}

int startup(const QString& programPath, const QString& barePath, const QString& fontsPath, int runs)
{
    XObserver x;
    if (!readyForWatching(x))
        return 1;
    const ProgramCopy program(programPath);
    const ProgramCopy bare(barePath);
    const ProgramCopy fonts(fontsPath);
    if (!program.ok || !bare.ok || !fonts.ok)
        return 1;

    // The first start of each fills the page cache; all are measured warm, in turn.
    if (!startOnce(x, bare, nullptr) || !startOnce(x, fonts, nullptr) ||
        !startOnce(x, program, nullptr))
        return 1;
    StartFigures ofBare;
    StartFigures ofFonts;
    StartFigures ofProgram;
    for (int i = 0; i < runs; ++i) {
        if (!startOnce(x, bare, &ofBare) || !startOnce(x, fonts, &ofFonts) ||
            !startOnce(x, program, &ofProgram))
            return 1;
    }

    const Stats programStart = statsOf(ofProgram.painted);
    const Stats fontsStart = statsOf(ofFonts.painted);
    const Stats bareStart = statsOf(ofBare.painted);
    const auto mapped = [](const StartFigures& f) -> QByteArray {
        return " mapped at " + QByteArray::number(statsOf(f.mapped).median, 'f', 1) + " ms";
    };
    const double ratio = programStart.median / fontsStart.median;
    printRow({"start-up to the window painted", msText(programStart) + mapped(ofProgram),
              "bare window drawing the same fonts", msText(fontsStart) + mapped(ofFonts),
              ratioText(programStart.median, fontsStart.median), "<= 1.15 x", ratio <= 1.15});
    printRow({"start-up to the window painted", msText(programStart), "bare window",
              msText(bareStart) + mapped(ofBare), ratioText(programStart.median, bareStart.median),
              "", std::nullopt});
    const Stats programCpu = statsOf(ofProgram.cpuMs);
    const Stats fontsCpu = statsOf(ofFonts.cpuMs);
    printRow({"  its CPU time (all threads) to the window painted", msText(programCpu),
              "bare window drawing the same fonts", msText(fontsCpu),
              ratioText(programCpu.median, fontsCpu.median), "", std::nullopt});
    const double programResident = statsOf(ofProgram.resident).median;
    const double fontsResident = statsOf(ofFonts.resident).median;
    const double bareResident = statsOf(ofBare.resident).median;
    printRow({"resident memory after start-up", mibText(programResident),
              "bare window drawing the same fonts", mibText(fontsResident),
              ratioText(programResident, fontsResident), "<= 1.1 x",
              programResident <= 1.1 * fontsResident});
    printRow({"resident memory after start-up", mibText(programResident), "bare window",
              mibText(bareResident), ratioText(programResident, bareResident), "", std::nullopt});
    return 0;
}

// Windows of another client that the instance check walks past: unmapped, each with
// a title far longer than any the check compares.
class ManyWindows
{
public:
    ManyWindows(int count, qsizetype titleBytes) : m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_connection_t* c = m_connection.get();
        if (xcb_connection_has_error(c))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
        const xcb_atom_t utf8String = atom(c, "UTF8_STRING");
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
                roundTrip(c);
        }
        roundTrip(c);
        ok = true;
    }

    bool ok = false;

private:
    platform::Connection m_connection;
};

int manyWindows(const QString& programPath, int count)
{
    XObserver x;
    if (!readyForWatching(x))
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
    const QByteArray many = QByteArray::number(count) + " unmapped windows of 64 KiB titles";
    const Stats alonePainted = statsOf(alone.painted);
    const Stats amongPainted = statsOf(among.painted);
    printRow({"start-up to the window painted, among " + many, msText(amongPainted),
              "no other windows", msText(alonePainted),
              ratioText(amongPainted.median, alonePainted.median), "", std::nullopt});
    const double alonePeak = statsOf(alone.peak).median;
    const double amongPeak = statsOf(among.peak).median;
    printRow({"peak resident memory of the start, among " + many, mibText(amongPeak),
              "no other windows", mibText(alonePeak), ratioText(amongPeak, alonePeak), "",
              std::nullopt});
    const double aloneResident = statsOf(alone.resident).median;
    const double amongResident = statsOf(among.resident).median;
    printRow({"resident memory after start-up, among " + many, mibText(amongResident),
              "no other windows", mibText(aloneResident), ratioText(amongResident, aloneResident),
              "", std::nullopt});
    return 0;
}

struct PickFigures
{
    double setupMs = 0;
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

    const auto clicked = click(x, button);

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

// How long xwd takes for a dump of the whole screen into a file.
std::optional<double> xwdGrab(const QString& xwd, const QString& into)
{
    Run run(xwd,
            {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"), into});
    if (run.pid <= 0 || !run.waitExited(Clock::now() + 20s) || run.status != 0)
        return std::nullopt;
    return ms(run.exited - run.started);
}

int pick(int& argc, char** argv, const QString& programPath, int picks)
{
    // Qt only for one of the references: QScreen's grab of the same screen.
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    XObserver x;
    if (!screen || !readyForWatching(x))
        return 1;
    const QString xwd = QStandardPaths::findExecutable(QStringLiteral("xwd"));
    if (xwd.isEmpty()) {
        std::fprintf(stderr, "ozmel_xbench: needs xwd (x11-apps)\n");
        return 1;
    }
    const ProgramCopy program(programPath);
    if (!program.ok)
        return 1;
    const QString dump = program.folder() + QStringLiteral("/screen.xwd");
    program.freshSettings();
    Run run(program.path);
    const auto window = waitForWindow(x, run, 20s);
    if (!window)
        return 1;
    std::this_thread::sleep_for(500ms);
    const double before = residentMiB(run.pid);
    const QPoint button = window->geometry.topLeft() + kPickButton;

    // The references' first grabs set up what later ones reuse, as the program's
    // first pick does.
    screen->grabWindow(0);
    xwdGrab(xwd, dump);
    QList<double> setup;
    QList<double> shownResident;
    QList<double> grab;
    QList<double> xwdTimes;
    QList<double> afterEach;
    int raceLost = 0;
    for (int i = 0; i < picks; ++i) {
        const auto f = pickOnce(x, run, button);
        if (!f)
            return 1;
        if (f->raceLost)
            ++raceLost;
        else
            setup.append(f->setupMs);
        shownResident.append(f->residentShown);
        afterEach.append(f->residentAfter);

        const auto t = Clock::now();
        QPixmap shot = screen->grabWindow(0);
        grab.append(ms(Clock::now() - t));
        if (shot.size() != x.screenSize()) {
            std::fprintf(stderr, "ozmel_xbench: the grab is not the whole screen\n");
            return 1;
        }
        shot = QPixmap();
        const std::optional<double> xwdTime = xwdGrab(xwd, dump);
        if (!xwdTime) {
            std::fprintf(stderr, "ozmel_xbench: xwd failed\n");
            return 1;
        }
        xwdTimes.append(*xwdTime);
    }
    run.stop();
    QFile::remove(dump);
    if (raceLost)
        std::fprintf(stderr, "ozmel_xbench: %d picks left out, mapped before the marker landed\n",
                     raceLost);

    const QSize size = x.screenSize();
    const QByteArray on =
        QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
    // The goals are set for a 4K screen, where a snapshot is 32 MiB.
    const bool large = size.width() * size.height() >= 3840 * 2160;
    const Stats setupStats = statsOf(setup);
    const Stats xwdStats = statsOf(xwdTimes);
    const double toXwd = setupStats.median / xwdStats.median;
    printRow({"pick, click to the picker shown, " + on, msText(setupStats),
              "xwd -root into a file, same screen", msText(xwdStats),
              ratioText(setupStats.median, xwdStats.median), large ? "<= 0.15 x" : "",
              large ? std::optional<bool>(toXwd <= 0.15) : std::nullopt});
    printRow({"pick, click to the picker shown, " + on, msText(setupStats),
              "QScreen::grabWindow(0) in process", msText(statsOf(grab)),
              ratioText(setupStats.median, statsOf(grab).median), "", std::nullopt});

    // One snapshot and one window buffer of the screen's size, and the same room
    // for the loupe and the picker's other small parts as after the picks.
    const double snapshotMiB = double(size.width()) * size.height() * 4 / (1024.0 * 1024.0);
    const double shown = statsOf(shownResident).median;
    const double allowed = before + 2 * snapshotMiB;
    printRow({"resident memory while the picker is shown, " + on, mibText(shown),
              "before + snapshot + window buffer", mibText(allowed), ratioText(shown, allowed),
              large ? "<= +2 MiB" : "",
              large ? std::optional<bool>(shown - allowed <= 2) : std::nullopt});
    const auto kept = [&](double after) -> QByteArray {
        return mibText(after) + " (+" + QByteArray::number(after - before, 'f', 1) + " MiB)";
    };
    const double afterAll = afterEach.value(afterEach.size() - 1);
    printRow({"resident memory after the first pick, " + on, kept(afterEach.value(0)),
              "before the first pick", mibText(before), ratioText(afterEach.value(0), before), "",
              std::nullopt});
    printRow({"resident memory after " + QByteArray::number(picks) + " picks, " + on,
              kept(afterAll), "before the first pick", mibText(before), ratioText(afterAll, before),
              large ? "<= +2 MiB" : "",
              large ? std::optional<bool>(afterAll - before <= 2) : std::nullopt});
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The programs under test and the reference's grab talk to the X server directly.
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const auto count = [&](int at, int fallback) {
        return argc > at ? std::max(1, atoi(argv[at])) : fallback;
    };
    if (mode == "startup" && argc >= 5)
        return startup(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]),
                       QFile::decodeName(argv[4]), count(5, 15));
    if (mode == "pick" && argc >= 3) {
        int qtArgc = 1;
        return pick(qtArgc, argv, QFile::decodeName(argv[2]), count(3, 10));
    }
    if (mode == "desktop-pick" && argc >= 3) {
        int qtArgc = 1;
        return desktopPickBenchmark(qtArgc, argv, QFile::decodeName(argv[2]), count(3, 10));
    }
    if (mode == "windows" && argc >= 3)
        return manyWindows(QFile::decodeName(argv[2]), count(3, 4000));
    if (mode == "drag" && argc >= 4)
        return dragBenchmark(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), count(4, 7));
    if (mode == "settings" && argc >= 3)
        return settingsBenchmark(QFile::decodeName(argv[2]), count(3, 5));
    std::fprintf(stderr, "usage: ozmel_xbench startup PROGRAM BAREWINDOW FONTWINDOW [RUNS]\n"
                         "       ozmel_xbench pick PROGRAM [PICKS]\n"
                         "       ozmel_xbench desktop-pick PROGRAM [PICKS]\n"
                         "       ozmel_xbench windows PROGRAM [WINDOWS]\n"
                         "       ozmel_xbench drag PROGRAM DRAGWINDOW [RUNS]\n"
                         "       ozmel_xbench settings PROGRAM [RUNS]\n");
    return 2;
}
