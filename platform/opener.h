#pragma once

#include <QString>
#include <functional>

namespace platform {

// How one run of the desktop's opener ended.
enum class OpenResult
{
    Opened,     // the opener ended with status 0
    NotStarted, // there is no opener to start
    Failed,     // the opener ended with another status, or by a signal
};

// Called once per run, always later than the call that started it, on the GUI thread.
// exitCode is the opener's exit status when it ended normally, -1 otherwise.
using OpenFinished = std::function<void(OpenResult result, int exitCode)>;

// Starts xdg-open, found on PATH, with path as its only argument (no shell sees it) and
// returns at once. On many desktops the opener returns only when the viewer it started
// closes, so it is watched from the event loop; it is never ended by this program, not
// even when the program ends first.
void StartDesktopOpener(const QString& path, OpenFinished finished);

} // namespace platform
