#include "xrun.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace xbench {

using namespace std::chrono_literals;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

bool readyForWatching(XObserver& x)
{
    if (!x.ok()) {
        std::fprintf(stderr, "ozmel_xbench: needs an X server with XTEST and 24-bit TrueColor\n");
        return false;
    }
    x.showBackdrop(kBackdrop);
    return true;
}

Clock::time_point click(XObserver& x, QPoint at)
{
    x.movePointer(at);
    x.sync();
    std::this_thread::sleep_for(50ms);
    x.pressButton();
    x.sync();
    std::this_thread::sleep_for(50ms);
    x.discardEvents();
    const auto released = Clock::now();
    x.releaseButton();
    return released;
}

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

double residentMiB(pid_t pid)
{
    return statusMiB(pid, "VmRSS:");
}

double cpuSeconds(pid_t pid)
{
    // The process's CPU clock counts every thread's time in nanoseconds, where
    // /proc/<pid>/stat has ticks of 10 ms.
    clockid_t clock = 0;
    timespec t = {};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return -1;
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Run::Run(const QString& program, const QStringList& arguments)
{
    QList<QByteArray> args{QFile::encodeName(program)};
    for (const QString& a : arguments)
        args.append(a.toLocal8Bit());
    QList<char*> argv;
    for (QByteArray& a : args)
        argv.append(a.data());
    argv.append(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    started = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
}

Run::~Run()
{
    stop();
}

void Run::stop()
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::wait4(pid, &status, 0, &usage);
    exited = Clock::now();
    pid = 0;
}

bool Run::waitExited(Clock::time_point deadline)
{
    while (pid > 0) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid || done < 0) {
            exited = Clock::now();
            pid = 0;
            return true;
        }
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(200us);
    }
    return true;
}

ProgramCopy::ProgramCopy(const QString& program)
{
    const QString name = QFileInfo(program).fileName();
    path = m_dir.filePath(name);
    ok = m_dir.isValid() && QFile::copy(program, path);
    m_ini = m_dir.filePath(name + QStringLiteral(".ini"));
}

void ProgramCopy::freshSettings() const
{
    QFile::remove(m_ini);
}

namespace {

// A window counts as painted once this share of its pixels is no longer the
// backdrop; the main window's see-through corners (about 0.1 %) keep showing it.
constexpr double kPaintedShare = 0.98;

} // namespace

std::optional<Window> waitForWindow(XObserver& x, const Run& run, Clock::duration timeout)
{
    if (run.pid <= 0)
        return std::nullopt;
    const auto deadline = run.started + timeout;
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

void printRow(const Row& row)
{
    QByteArray goal = row.goal.isEmpty() ? QByteArray("-") : row.goal;
    if (row.met)
        goal += *row.met ? " met" : " NOT met";
    const QByteArray fields[] = {row.figure,
                                 row.value,
                                 row.reference,
                                 row.referenceValue.isEmpty() ? "-" : row.referenceValue,
                                 row.ratio.isEmpty() ? "-" : row.ratio,
                                 goal};
    QByteArray line = "row";
    for (const QByteArray& f : fields)
        line += '\t' + f;
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

QByteArray msText(const Stats& s)
{
    return QByteArray::number(s.median, 'f', 1) + " ms (" + QByteArray::number(s.min, 'f', 1) +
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

} // namespace xbench
