#pragma once

// Helpers for tests that run the real program as a process of its own.

#include "platform.h"

#include <QProcess>
#include <functional>
#include <memory>
#include <optional>

// The first top-level window of the display that match accepts.
inline std::optional<platform::TopLevelWindow>
findWindow(const std::function<bool(const platform::TopLevelWindow&)>& match)
{
    std::optional<platform::TopLevelWindow> found;
    platform::Platform::instance().enumWindows([&](const platform::TopLevelWindow& w) {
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
