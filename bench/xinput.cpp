#include "settingsofsize.h"
#include "xmodes.h"
#include "xrun.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <thread>

using namespace xbench;
using namespace std::chrono_literals;

namespace {

// The green knob's middle and the green swatch beside its track, in the main
// window; the swatch shows the channel's value as pure green.
constexpr QPoint kGreenKnob(46, 86);
constexpr QRect kGreenSwatch(19, 83, 11, 5);

// A mouse that reports 125 times a second, a common USB rate.
constexpr auto kMoveInterval = 8ms;
// Two pixels a report, 200 pixels along the track and back, three times.
constexpr int kStep = 2;
constexpr int kReach = 200;
constexpr int kMovesPerRun = 3 * 2 * kReach / kStep;

QPoint pathPoint(QPoint start, int move)
{
    const int cycle = 2 * kReach / kStep;
    const int at = move % cycle;
    const int out = at <= cycle / 2 ? at : cycle - at;
    return start + QPoint(out * kStep, 0);
}

// Moves the pointer along the path at the mouse's rate; returns the program's CPU
// seconds spent from the first move until a little after the last, which takes
// in the work the last moves caused.
double moveAlongPath(XObserver& x, pid_t pid, QPoint start, int moves)
{
    const double before = cpuSeconds(pid);
    const auto t0 = Clock::now();
    for (int i = 1; i <= moves; ++i) {
        std::this_thread::sleep_until(t0 + i * kMoveInterval);
        x.movePointer(pathPoint(start, i));
    }
    x.sync();
    std::this_thread::sleep_for(100ms);
    return cpuSeconds(pid) - before;
}

void settle(XObserver& x)
{
    x.sync();
    std::this_thread::sleep_for(150ms);
}

} // namespace

namespace {

// One window whose green knob is dragged: the program's or the reference's.
struct DragTarget
{
    const char* name;
    std::unique_ptr<Run> run;
    QPoint origin;
    QList<double> hover;
    QList<double> drag;

    QPoint knob() const { return origin + kGreenKnob; }
};

// The drag has to be a real one: with the knob held at the far end of the path,
// the swatch shows its value.
bool followsDrag(XObserver& x, const DragTarget& target)
{
    const QPoint start = target.knob();
    x.movePointer(start);
    settle(x);
    x.pressButton();
    settle(x);
    for (int i = 1; i <= kReach / kStep; ++i) {
        std::this_thread::sleep_for(kMoveInterval);
        x.movePointer(pathPoint(start, i));
    }
    settle(x);
    const std::uint32_t farGreen = std::uint32_t(kReach) << 8;
    const bool dragged = x.shareUnlike(kGreenSwatch.translated(target.origin), farGreen) == 0;
    x.movePointer(start);
    settle(x);
    x.releaseButton();
    settle(x);
    if (!dragged)
        std::fprintf(stderr, "ozmel_xbench: the knob of the %s did not follow the drag\n",
                     target.name);
    return dragged;
}

void measureDrag(XObserver& x, DragTarget& target)
{
    const QPoint start = target.knob();
    x.movePointer(start);
    settle(x);
    target.hover.append(moveAlongPath(x, target.run->pid, start, kMovesPerRun));
    x.movePointer(start);
    settle(x);
    x.pressButton();
    settle(x);
    target.drag.append(moveAlongPath(x, target.run->pid, start, kMovesPerRun));
    x.releaseButton();
    settle(x);
}

} // namespace

int dragBenchmark(const QString& programPath, const QString& referencePath, int runs)
{
    XObserver x;
    const ProgramCopy program(programPath);
    if (!readyForWatching(x) || !program.ok)
        return 1;
    program.freshSettings();
    DragTarget ofProgram{"program", std::make_unique<Run>(program.path), {}, {}, {}};
    const auto window = waitForWindow(x, *ofProgram.run, 20s);
    if (!window)
        return 1;
    ofProgram.origin = window->geometry.topLeft();
    // The reference's window lies above or below the program's, clear of it and
    // of the path, so each gets the pointer's events only while measured.
    const int gap = window->geometry.height() + 40;
    const QPoint referenceAt(ofProgram.origin.x(), ofProgram.origin.y() >= gap
                                                       ? ofProgram.origin.y() - gap
                                                       : ofProgram.origin.y() + gap);
    DragTarget ofReference{
        "reference window",
        std::make_unique<Run>(referencePath, QStringList{QString::number(referenceAt.x()),
                                                         QString::number(referenceAt.y())}),
        {},
        {},
        {}};
    const auto referenceWindow = waitForWindow(x, *ofReference.run, 20s);
    if (!referenceWindow)
        return 1;
    ofReference.origin = referenceWindow->geometry.topLeft();
    if (!followsDrag(x, ofProgram) || !followsDrag(x, ofReference))
        return 1;

    for (int r = 0; r < runs; ++r) {
        measureDrag(x, ofProgram);
        measureDrag(x, ofReference);
    }
    ofProgram.run->stop();
    ofReference.run->stop();

    const double seconds = kMovesPerRun * std::chrono::duration<double>(kMoveInterval).count();
    const auto text = [&](double cpu) -> QByteArray {
        return QByteArray::number(cpu / kMovesPerRun * 1e6, 'f', 0) + " us a move (" +
               QByteArray::number(100 * cpu / seconds, 'f', 2) + " % of a core)";
    };
    const double dragCpu = statsOf(ofProgram.drag).median;
    const double hoverCpu = statsOf(ofProgram.hover).median;
    const double referenceDragCpu = statsOf(ofReference.drag).median;
    const double referenceHoverCpu = statsOf(ofReference.hover).median;
    const QByteArray of = " (median of " + QByteArray::number(runs) + " runs)";
    printRow({"knob drag at 125 moves/s, program CPU" + of, text(dragCpu),
              "plain Qt window doing the same work, same pacing", text(referenceDragCpu),
              ratioText(dragCpu, referenceDragCpu), "<= 1.0 x", dragCpu <= referenceDragCpu});
    printRow({"knob drag at 125 moves/s, program CPU", text(dragCpu), "the same path hovering",
              text(hoverCpu), ratioText(dragCpu, hoverCpu), "", std::nullopt});
    printRow({"  the plain Qt window's drag", text(referenceDragCpu), "its hovering",
              text(referenceHoverCpu), ratioText(referenceDragCpu, referenceHoverCpu), "",
              std::nullopt});
    return 0;
}

int settingsBenchmark(const QString& programPath, int runs)
{
    XObserver x;
    if (!readyForWatching(x))
        return 1;
    const ProgramCopy program(programPath);
    if (!program.ok)
        return 1;
    std::optional<double> smallStart;
    double smallPeak = 0;
    struct Shape
    {
        qsizetype size;
        const char* name;
        QByteArray (*make)(qsizetype);
    };
    for (const auto& [size, name, make] :
         {Shape{qsizetype(1) << 10, "1 KB", SettingsFileOfSize},
          Shape{qsizetype(1) << 20, "1 MB", SettingsFileOfSize},
          Shape{qsizetype(100) << 20, "100 MB", SettingsFileOfSize},
          Shape{qsizetype(100) << 20, "100 MB of 33 million a= lines", ShortKeysFileOfSize}}) {
        const QByteArray bytes = make(size);
        QList<double> start;
        QList<double> close;
        QList<double> write;
        QList<double> peak;
        // The first run fills the page cache and is not counted.
        for (int i = 0; i <= runs; ++i) {
            // The reference: one durable write of the same bytes in the same folder,
            // a new file written, flushed to the disk and put in the old one's place.
            const auto writing = Clock::now();
            QSaveFile ini(program.settingsPath());
            if (!ini.open(QIODevice::WriteOnly) || ini.write(bytes) != bytes.size() ||
                !ini.commit()) {
                std::fprintf(stderr, "ozmel_xbench: cannot write %s\n",
                             qPrintable(program.settingsPath()));
                return 1;
            }
            const double writeMs = ms(Clock::now() - writing);
            Run run(program.path);
            const auto window = waitForWindow(x, run, 120s);
            if (!window) {
                std::fprintf(stderr, "%s: no painted window\n", qPrintable(program.path));
                return 1;
            }
            std::this_thread::sleep_for(200ms);
            const auto asked = Clock::now();
            x.requestClose(window->id);
            if (!run.waitExited(asked + 120s) || !WIFEXITED(run.status) ||
                WEXITSTATUS(run.status) != 0) {
                std::fprintf(stderr, "%s: the close failed\n", qPrintable(program.path));
                return 1;
            }
            const double closeMs = ms(run.exited - asked);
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
            write.append(writeMs);
            peak.append(double(run.usage.ru_maxrss) / 1024.0);
        }
        const QByteArray of = QByteArray(", settings file of ") + name;
        const bool large = size >= qsizetype(100) << 20;
        const Stats closeStats = statsOf(close);
        const Stats writeStats = statsOf(write);
        printRow({"close request to process end" + of, msText(closeStats),
                  "one durable write of the same bytes", msText(writeStats),
                  ratioText(closeStats.median, writeStats.median), large ? "< 1000 ms" : "",
                  large ? std::optional<bool>(closeStats.median < 1000) : std::nullopt});
        // The smallest file is the others' reference: the program with next to no file.
        const Stats startStats = statsOf(start);
        const double peakMiB = statsOf(peak).median;
        const double fileMiB = double(bytes.size()) / (1024.0 * 1024.0);
        if (!smallStart) {
            smallStart = startStats.median;
            smallPeak = peakMiB;
            printRow({"start-up to the window painted" + of, msText(startStats), "", "", "", "",
                      std::nullopt});
            printRow({"peak resident memory" + of, mibText(peakMiB), "", "", "", "", std::nullopt});
            continue;
        }
        printRow({"start-up to the window painted" + of, msText(startStats),
                  "the same with the 1 KB file", QByteArray::number(*smallStart, 'f', 1) + " ms",
                  ratioText(startStats.median, *smallStart), "", std::nullopt});
        printRow({"peak resident memory" + of, mibText(peakMiB),
                  "with the 1 KB file, plus this file's size", mibText(smallPeak + fileMiB),
                  ratioText(peakMiB, smallPeak + fileMiB), large ? "<= 2 x the file" : "",
                  large ? std::optional<bool>(peakMiB - smallPeak <= 2 * fileMiB) : std::nullopt});
    }
    program.freshSettings();
    return 0;
}
