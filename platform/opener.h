#pragma once

#include "loader.h"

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

// Hands a file to the program the desktop opens it with.
class Opener
{
public:
    virtual ~Opener() = default;

    // Opens a file with the desktop's own opener, never through a shell, and returns at
    // once; finished then tells, once and later, how the opener's run ended.
    virtual void openFile(const QString& path, OpenFinished finished) = 0;
};

inline Opener& opener()
{
    return Backend<Opener>::get();
}

} // namespace platform
