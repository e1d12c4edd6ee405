#pragma once

// The real program for tests that run it as the user would.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// A copy of the program in a folder of its own, so that its settings file is the
// test's; the copies started from it end with the object, or at stopAll().
class ProgramCopy
{
public:
    ~ProgramCopy() { stopAll(); }

    // Copies the program named by OZMEL_EXE; run it in initTestCase().
    void prepare()
    {
        QVERIFY(m_dir.isValid());
        const QString exe = qEnvironmentVariable("OZMEL_EXE");
        QVERIFY2(QFile::exists(exe), "OZMEL_EXE names the program");
        QVERIFY(QFile::copy(exe, m_dir.filePath(QStringLiteral("ozmel"))));
    }

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("ozmel.ini")); }

    // Writes the settings file unless settings is null, and starts a copy.
    QProcess*
    start(const QByteArray& settings,
          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QFile ini(settingsPath());
        if (!settings.isNull() && ini.open(QIODevice::WriteOnly))
            ini.write(settings);
        auto* p = new QProcess;
        p->setProgram(m_dir.filePath(QStringLiteral("ozmel")));
        p->setProcessEnvironment(environment);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
        p->waitForStarted();
        m_processes.append(p);
        return p;
    }

    void stopAll()
    {
        for (QProcess* p : m_processes) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
        m_processes.clear();
    }

private:
    QTemporaryDir m_dir;
    QList<QProcess*> m_processes;
};
