#include "xdgopener.h"

#include "uniquefd.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Waits for one opener without blocking: a pidfd becomes readable when its process ends.
// Unlike QProcess, which kills a child that is still running when it is destroyed, this
// leaves a running opener (and the browser it may wait for) alone when the program ends.
class OpenerWatch : public QObject
{
public:
    OpenerWatch(pid_t pid, int pidfd, OpenFinished finished)
        : QObject(QCoreApplication::instance()), m_pid(pid), m_pidfd(pidfd),
          m_notifier(pidfd, QSocketNotifier::Read, this), m_finished(std::move(finished))
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, this, [this] { reap(); });
    }

private:
    void reap()
    {
        int status = 0;
        pid_t done;
        do
            done = ::waitpid(m_pid, &status, WNOHANG);
        while (done < 0 && errno == EINTR);
        if (done == 0)
            return; // woken early; the process still runs
        m_notifier.setEnabled(false);
        if (done < 0) {
            // Reaped by someone else (a library's child handler): the status is lost,
            // and no failure is known to tell the user about.
            m_finished(OpenResult::Opened, 0);
        } else if (WIFEXITED(status)) {
            const int code = WEXITSTATUS(status);
            m_finished(code == 0 ? OpenResult::Opened : OpenResult::Failed, code);
        } else {
            m_finished(OpenResult::Failed, -1);
        }
        deleteLater();
    }

    pid_t m_pid;
    UniqueFd m_pidfd;
    QSocketNotifier m_notifier;
    OpenFinished m_finished;
};

void reportLater(OpenFinished finished, OpenResult result, int exitCode)
{
    QTimer::singleShot(
        0, QCoreApplication::instance(),
        [finished = std::move(finished), result, exitCode] { finished(result, exitCode); });
}

} // namespace

void XdgOpener::openFile(const QString& path, OpenFinished finished)
{
    static const char opener[] = "xdg-open";
    const QByteArray file = QFile::encodeName(path);
    char* argv[] = {const_cast<char*>(opener), const_cast<char*>(file.constData()), nullptr};
    // The opener starts with every signal at its default and none blocked, whatever
    // this process set up for itself.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    ::posix_spawnattr_setsigdefault(&attributes, &signals);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, opener, nullptr, &attributes, argv, environ);
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        reportLater(std::move(finished), OpenResult::NotStarted, -1);
        return;
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        // A kernel without pidfds (before Linux 5.3): the opener started, and that is
        // all that can be known without blocking.
        reportLater(std::move(finished), OpenResult::Opened, 0);
        return;
    }
    new OpenerWatch(pid, pidfd, std::move(finished));
}

} // namespace platform
