#pragma once

#include "loader.h"

#include <QString>
#include <functional>

class QObject;

namespace platform {

// The clipboard's text as the board's paste reads it.
struct ClipboardText
{
    enum class Outcome
    {
        Text,     // text holds it
        NoText,   // nothing on the clipboard, or nothing that is text
        TooLong,  // more than kMaxClipboardTextBytes: no colour code is that long
        NoAnswer, // the clipboard's owner did not answer within kClipboardAnswerMs
    };
    Outcome outcome = Outcome::NoText;
    QString text;
};

// A paste waits this long for the clipboard's owner, then gives up: an owner that
// hangs must not keep the user waiting, and a working one answers in milliseconds.
inline constexpr int kClipboardAnswerMs = 1000;
// A paste takes at most this much of the clipboard's text, in bytes as the owner sends
// them: room for any colour code or direct-format output with blanks around it.
inline constexpr qsizetype kMaxClipboardTextBytes = 64 * 1024;

class ClipboardReader
{
public:
    virtual ~ClipboardReader() = default;

    // Reads the clipboard's text without blocking the event loop: done runs once, later,
    // from the event loop, within kClipboardAnswerMs, and never once context is gone.
    // Returns false, and never runs done, while an earlier read is still waiting.
    using ClipboardDone = std::function<void(const ClipboardText&)>;
    virtual bool readClipboardText(QObject* context, ClipboardDone done) = 0;
};

inline ClipboardReader& clipboardReader()
{
    return Backend<ClipboardReader>::get();
}

} // namespace platform
