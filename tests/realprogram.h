#pragma once

// Tests that run the built program itself and work it as a user would, through
// the X server's test input.

#include "platform.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

inline std::optional<platform::TopLevelWindow> findWindow(qint64 pid, const QString& title)
{
    std::optional<platform::TopLevelWindow> found;
    platform::Platform::instance().enumWindows([&](const platform::TopLevelWindow& w) {
        if (w.pid == pid && w.title == title)
            found = w;
        return !found;
    });
    return found;
}

inline bool waitForWindow(qint64 pid, const QString& title, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (findWindow(pid, title))
            return true;
        QTest::qWait(50);
    }
    return false;
}

inline bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// A copy of the program in a folder of its own, so that it has its own settings
// file; the processes it started end with it.
class ProgramCopy
{
public:
    ProgramCopy()
    {
        const QString exe = qEnvironmentVariable("OZMEL_EXE");
        m_valid = m_dir.isValid() && QFile::copy(exe, m_dir.filePath(QStringLiteral("ozmel")));
    }
    ~ProgramCopy() { stopAll(); }

    // Whether OZMEL_EXE named the program and it could be copied.
    bool isValid() const { return m_valid; }
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("ozmel.ini")); }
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

    QProcess* start()
    {
        auto* p = new QProcess;
        p->setProgram(m_dir.filePath(QStringLiteral("ozmel")));
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
    bool m_valid = false;
    QList<QProcess*> m_processes;
};
