#pragma once

#include <QString>
#include <functional>

// Modal message boxes owned by the application, with the platform's style
// values: the icon and buttons of a question, a warning or an error.
enum MessageBoxStyle
{
    kMbError = 16,    // error icon, OK
    kMbQuestion = 36, // question icon, Yes (default) and No
    kMbWarning = 48,  // warning icon, OK
};

enum MessageBoxResult
{
    kIdOk = 1,
    kIdYes = 6,
    kIdNo = 7,
};

int ShowMessageBox(const QString& text, const QString& caption, int style);

// Tests answer boxes through this instead of a real modal run; an empty hook
// restores the real boxes.
using MessageBoxHook = std::function<int(const QString& text, const QString& caption, int style)>;
void SetMessageBoxHook(MessageBoxHook hook);

// The general error display: caption "Ozmel", error icon, the message with a
// full stop appended when its last character sorts above ".".
void ShowErrorMessage(const QString& message);
QString ErrorDisplayText(const QString& message);
