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

MessageBoxAnswer ShowMessageBox(const QString& text, const QString& caption, MessageBoxStyle style)
{
    if (hook())
        return hook()(text, caption, style);

    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    switch (style) {
    case MessageBoxStyle::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MessageBoxStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageBoxStyle::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    const int answer = box.exec();
    if (style == MessageBoxStyle::Question)
        return answer == QMessageBox::No ? MessageBoxAnswer::No : MessageBoxAnswer::Yes;
    return MessageBoxAnswer::Ok;
}

QString ErrorDisplayText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorMessage(const QString& message)
{
    ShowMessageBox(ErrorDisplayText(message), QStringLiteral("Ozmel"), MessageBoxStyle::Error);
}
