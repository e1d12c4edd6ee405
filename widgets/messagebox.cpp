#include "messagebox.h"

#include "titlebarbuttons.h"
#include "windowplacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A box whose Esc can be switched off, for a question that is answered only
// through its buttons: Esc must not stand for an answer the user did not give.
class MessageBox : public QMessageBox
{
public:
    bool escapeCloses = true;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!escapeCloses && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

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

namespace {

// Where a box is centred: the screen of the application's window, or the upper
// third of it.
QRect placeFor(const QWidget* box, MessageBoxPlace place)
{
    const QRect screen = ScreenAreaOfApplication(box);
    if (place == MessageBoxPlace::Centre)
        return screen;
    return QRect(screen.left(), screen.top(), screen.width(), screen.height() / 3);
}

} // namespace

void PlaceClearOfCentre(QWidget* window)
{
    CentreWhenShown(window, [window] { return placeFor(window, MessageBoxPlace::ClearOfCentre); });
}

MessageBoxAnswer ShowMessageBox(const QString& text, const QString& caption, MessageBoxStyle style,
                                MessageBoxPlace place)
{
    if (hook())
        return hook()(text, caption, style);

    MessageBox box;
    CentreWhenShown(&box, [&box, place] { return placeFor(&box, place); });
    box.setWindowTitle(caption);
    box.setText(text);
    switch (style) {
    case MessageBoxStyle::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // The question has no close box. A window manager that offers one all the
        // same closes the box as its default answer, the only one that goes on.
        KeepTitleBarButtons(&box, {});
        box.setEscapeButton(box.button(QMessageBox::Yes));
        box.escapeCloses = false;
        break;
    case MessageBoxStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageBoxStyle::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageBoxStyle::Notice:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        box.setCheckBox(new QCheckBox(
            QCoreApplication::translate("MessageBox", "今後このメッセージを表示しない")));
        // A notice may hold a command to copy.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        break;
    }
    const int answer = box.exec();
    if (style == MessageBoxStyle::Question)
        return answer == QMessageBox::No ? MessageBoxAnswer::No : MessageBoxAnswer::Yes;
    if (box.checkBox() && box.checkBox()->isChecked())
        return MessageBoxAnswer::OkNotAgain;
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
