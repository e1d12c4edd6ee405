#pragma once

#include "xobserver.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <sys/resource.h>
#include <sys/types.h>

// What the outside benchmarks share: starting a program under test, watching
// its first window arrive on the screen, reading its memory and CPU time from
// /proc, and printing the rows of the benchmark table.

namespace xbench {

using Clock = XObserver::Clock;

// The backdrop under every window: a pixel of this colour is one no client has
// drawn. Neither the skin nor Qt's default palette uses it.
inline constexpr std::uint32_t kBackdrop = 0xFF00FF;

double ms(Clock::duration d);

// Whether the observer can watch and drive this server; if so the backdrop is
// shown, else the reason is printed.
bool readyForWatching(XObserver& x);

// A click as a user gives it, with time between the press and the release, which
// is when a button acts. The events that came before it are dropped, so that a
// wait that follows sees only what the click brought. Returns the release's time.
Clock::time_point click(XObserver& x, QPoint at);

struct Stats
{
    double median = 0;
    double min = 0;
    double max = 0;
    qsizetype n = 0;
};
Stats statsOf(QList<double> values);

// A figure of /proc/PID/status in MiB ("VmRSS:", "VmHWM:"), 0 when it cannot be read.
double statusMiB(pid_t pid, const QByteArray& field);
// The resident set of a process in MiB, 0 when it cannot be read.
double residentMiB(pid_t pid);
// The CPU time all threads of a process have used so far, in seconds; -1 when it
// cannot be read.
double cpuSeconds(pid_t pid);

// One run of a program, started by posix_spawn so that the clock starts right
// before the new process exists. Its standard output goes to /dev/null.
class Run
{
public:
    explicit Run(const QString& program, const QStringList& arguments = {});
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Ends the process (SIGTERM) and waits for it.
    void stop();
    // Waits until the process has ended by itself; false when it is still there
    // at the deadline.
    bool waitExited(Clock::time_point deadline);

    pid_t pid = 0;
    Clock::time_point started;
    // Once ended: when, its wait status and what it used.
    Clock::time_point exited;
    int status = 0;
    rusage usage{};
};

// A copy of a program in a folder of its own, whose settings file is removed
// before every start.
class ProgramCopy
{
public:
    explicit ProgramCopy(const QString& program);
    void freshSettings() const;
    QString settingsPath() const { return m_ini; }
    QString folder() const { return m_dir.path(); }

    QString path;
    bool ok = false;

private:
    QTemporaryDir m_dir;
    QString m_ini;
};

struct Window
{
    xcb_window_t id = XCB_WINDOW_NONE;
    QRect geometry;
    double mappedMs = 0;
    double paintedMs = 0;
};

// Waits for the run's first window to be mapped and then painted: until this
// share of its pixels is no longer the backdrop. Qt's windows have no background
// of their own, so before the first paint the screen shows the backdrop there.
std::optional<Window> waitForWindow(XObserver& x, const Run& run, Clock::duration timeout);
bool waitDestroyed(XObserver& x, xcb_window_t window);

// One row of the benchmark table, tab-separated on standard output after the
// word "row", for scripts/bench.sh to line up with the rest. goal is empty for
// a figure without one; met tells whether it is reached.
struct Row
{
    QByteArray figure;
    QByteArray value;
    QByteArray reference;
    QByteArray referenceValue;
    QByteArray ratio;
    QByteArray goal;
    std::optional<bool> met;
};
void printRow(const Row& row);

QByteArray msText(const Stats& s);
QByteArray mibText(double v);
QByteArray ratioText(double a, double b);

} // namespace xbench
