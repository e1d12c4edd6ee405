#pragma once

#include <QString>
#include <functional>

// Modal message boxes owned by the application: the icon and buttons of a
// question, a warning or an error.
enum class MessageBoxStyle
{
    Error,    // error icon, OK
    Question, // question icon, Yes (default) and No
    Warning,  // warning icon, OK
    Notice,   // information icon, OK, and a check box to not be told again
};

enum class MessageBoxAnswer
{
    Ok,
    Yes,
    No,
    OkNotAgain, // a Notice closed with its check box ticked
};

// Where a box stands: centred on the screen, or high on it, clear of the middle
// where a desktop shows its own questions (and would hide the box).
enum class MessageBoxPlace
{
    Centre,
    ClearOfCentre,
};

MessageBoxAnswer ShowMessageBox(const QString& text, const QString& caption, MessageBoxStyle style,
                                MessageBoxPlace place = MessageBoxPlace::Centre);

class QWidget;
// Shows a window of the application high on its screen, clear of the middle.
void PlaceClearOfCentre(QWidget* window);

// Tests answer boxes through this instead of a real modal run; an empty hook
// restores the real boxes.
using MessageBoxHook = std::function<MessageBoxAnswer(const QString& text, const QString& caption,
                                                      MessageBoxStyle style)>;
void SetMessageBoxHook(MessageBoxHook hook);

// The general error display: caption "Ozmel", error icon, the message with a
// full stop appended when its last character sorts above ".".
void ShowErrorMessage(const QString& message);
QString ErrorDisplayText(const QString& message);
