#pragma once

// Helpers for tests that run the real program as a process of its own.

#include "windowsystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

// The first top-level window of the display that match accepts.
inline std::optional<platform::TopLevelWindow>
findWindow(const std::function<bool(const platform::TopLevelWindow&)>& match)
{
    std::optional<platform::TopLevelWindow> found;
    platform::windowSystem().enumWindows([&](const platform::TopLevelWindow& w) {
        if (match(w))
            found = w;
        return !found;
    });
    return found;
}

// Ends a process the test started, politely first.
inline void stopProcess(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
    process.reset();
}

// Input as a user gives it, through the X server.
inline bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// The clipboard as another program sees it; empty when nobody holds text. The
// event loop runs while the reader waits, so a test whose own window holds the
// clipboard answers it.
inline QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    const QDeadlineTimer deadline(10000);
    while (!xclip.waitForFinished(10) && xclip.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            xclip.kill();
            xclip.waitForFinished();
            return QString();
        }
        QCoreApplication::processEvents();
    }
    if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
        return QString();
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// What the board puts on the clipboard for Ctrl+C, sent to the given window.
// The clipboard first holds a text of the test's own, and the key goes again
// until the board has replaced it: as a picker closes, the desktop may hand the
// focus on after the key was sent, and the key then reaches another window.
inline QString copiedByBoard(quint32 window, int ms = 10000)
{
    const QString marker = QStringLiteral("nothing copied yet");
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    xclip.write(marker.toUtf8());
    xclip.closeWriteChannel();
    // xclip hands the selection to a child of its own and ends.
    if (!xclip.waitForFinished(10000) ||
        !QTest::qWaitFor([&] { return clipboardText() == marker; }))
        return QString();
    QString text = marker;
    const bool copied = QTest::qWaitFor(
        [&] {
            if (!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                          QString::number(window), QStringLiteral("key"),
                          QStringLiteral("ctrl+c")}))
                return false;
            return QTest::qWaitFor([&] { return (text = clipboardText()) != marker; }, 1000);
        },
        ms);
    return copied ? text : QString();
}

// The process's top-level window with that title.
inline std::optional<platform::TopLevelWindow> findWindow(qint64 pid, const QString& title)
{
    return findWindow(
        [&](const platform::TopLevelWindow& w) { return w.pid == pid && w.title == title; });
}

inline bool waitForWindow(qint64 pid, const QString& title, int ms = 10000)
{
    return QTest::qWaitFor([&] { return findWindow(pid, title).has_value(); }, ms);
}

// A copy of the program (OZMEL_EXE) in a folder of its own, so that it has its own
// settings file; the processes it started end with it.
class ProgramCopy
{
public:
    ProgramCopy() : ProgramCopy(QString()) {}
    // In a folder given (one a desktop entry names), or a new one for an empty name.
    explicit ProgramCopy(const QString& folder) : m_folder(folder.isEmpty() ? m_dir.path() : folder)
    {
        const QString exe = qEnvironmentVariable("OZMEL_EXE");
        m_valid = (!folder.isEmpty() || m_dir.isValid()) && QFile::copy(exe, executable());
    }
    ~ProgramCopy() { stopAll(); }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    bool isValid() const { return m_valid; }
    QString executable() const { return m_folder + QStringLiteral("/ozmel"); }
    QString settingsPath() const { return m_folder + QStringLiteral("/ozmel.ini"); }
    // A null text removes the file.
    void writeSettings(const QByteArray& settings)
    {
        QFile ini(settingsPath());
        if (settings.isNull())
            ini.remove();
        else if (ini.open(QIODevice::WriteOnly))
            ini.write(settings);
    }
    QByteArray readSettings() const
    {
        QFile ini(settingsPath());
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }

    QString folder() const { return m_folder; }

    QProcess*
    start(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
          const QStringList& arguments = {},
          QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        auto* p = new QProcess;
        p->setProgram(executable());
        p->setArguments(arguments);
        p->setProcessEnvironment(environment);
        p->setProcessChannelMode(channels);
        p->start();
        p->waitForStarted();
        m_processes.append(p);
        return p;
    }

    void stopAll()
    {
        for (QProcess* p : std::as_const(m_processes)) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
        m_processes.clear();
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    bool m_valid = false;
    QList<QProcess*> m_processes;
};
