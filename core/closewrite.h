#pragma once

#include "recentcolors.h"
#include "regularfile.h"
#include "settings.h"

#include <QString>

// Everything the main window's close writes, both sections in one replacement
// of the file: the settings and the recent colours stay together, all or
// nothing. recent is the window's list, recentRead the file's as the window
// read it; what the file's list gained meanwhile (a pick beside the board) is
// merged in under the lock. Throws OzmelError when the file cannot be written,
// FileBusyError when another instance held the file and wait was
// LockWait::None.
void WriteAtClose(const QString& iniFileName, const ColorSettings& settings,
                  const RecentColors& recentRead, const RecentColors& recent,
                  regularfile::LockWait wait);

// What a close does after each attempt to write. Another instance holding the
// file makes the close try again shortly, with the window going on meanwhile,
// for at most kLockWaitMs; after that the wait counts as a refused write. The
// first refusal shows the error and the window stays, as the user may still
// mend the cause; every later one offers a way out: try again, end without
// saving (saying what is lost), or stay.
class CloseWrite
{
public:
    enum class Result
    {
        Written,
        Busy,
        Refused,
    };
    enum class Step
    {
        Close,      // the window closes
        RetrySoon,  // try again after kRetryMs, the window going on meanwhile
        ShowError,  // show the error; the window stays
        AskWayOut,  // ask with AskWayOut's three answers
        Stay,       // the window stays
        WriteAgain, // try again at once
    };
    enum class Answer
    {
        Retry,
        QuitWithoutSaving,
        Cancel,
    };

    static constexpr int kRetryMs = 50;

    explicit CloseWrite(int lockWaitMs = regularfile::kLockWaitMs) : m_lockWaitMs(lockWaitMs) {}

    // The attempt's result, at a time in milliseconds of a steady clock.
    Step Attempted(Result result, qint64 nowMs);
    Step Answered(Answer answer);

    // A retry is due: a close request meanwhile starts no second one.
    bool Waiting() const { return m_waitingSince >= 0; }

private:
    int m_lockWaitMs;
    qint64 m_waitingSince = -1;
    int m_refusals = 0;
};
