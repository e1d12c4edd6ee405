#include "messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MessageBoxHook& hook()
{
    static MessageBoxHook h;
    return h;
}

} // namespace

void SetMessageBoxHook(MessageBoxHook h)
{
    hook() = std::move(h);
}

int ShowMessageBox(const QString& text, const QString& caption, int style)
{
    if (hook())
        return hook()(text, caption, style);

    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    switch (style) {
    case kMbQuestion:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case kMbWarning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    default:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    const int answer = box.exec();
    if (style == kMbQuestion)
        return answer == QMessageBox::No ? kIdNo : kIdYes;
    return kIdOk;
}

QString ErrorDisplayText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorMessage(const QString& message)
{
    ShowMessageBox(ErrorDisplayText(message), QStringLiteral("Ozmel"), kMbError);
}
