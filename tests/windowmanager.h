#pragma once

// openbox for tests that need a window manager.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// openbox on the test's display for as long as the object lives.
class WindowManager
{
public:
    WindowManager()
    {
        // Keep openbox away from the user's configuration and cache.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath("config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath("cache"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath("data"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        // openbox announces itself on the root before it takes windows on; the startup
        // command runs once it does.
        m_process.start(QStringLiteral("openbox"),
                        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                         QStringLiteral("touch ") + m_home.filePath(QStringLiteral("ready"))});
    }
    ~WindowManager()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }

    bool waitUntilRunning()
    {
        return QTest::qWaitFor(
            [this] { return QFile::exists(m_home.filePath(QStringLiteral("ready"))); }, 10000);
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};
