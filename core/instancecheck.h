#pragma once

#include <QString>
#include <cstdint>

// The walk over the top-level windows that tells whether another instance runs.
// The starting instance's own main window already exists, so another instance
// is there exactly when matching main windows of two different processes are seen.
class InstanceCheck
{
public:
    static constexpr const char* kClassName = "TMainForm";
    static constexpr const char* kTitle = "Ozmel";

    void Reset();

    // One window of the walk; returns false to end it. queryable is false for a
    // window that vanished; pid is 0 for one that carries no process id, which
    // cannot be told apart from the own process and so never matches.
    bool EnumInstanceWindowsProc(bool queryable, std::int64_t pid, const QString& title,
                                 const QString& className);

    bool OtherInstanceFound = false;
    bool FirstMatchSeen = false;
    std::uint32_t FirstMatchProcessId = 0;
};

// Leading and trailing characters below 33 (blanks and control characters) removed.
QString TrimControl(const QString& text);
