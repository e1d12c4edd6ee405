#pragma once

#include <QObject>
#include <optional>

class PictureButton;
class QTimer;

// The board's exit, minimise and copy buttons. A press shows the button's
// pressed look, which the background draws beneath it, for a tenth of a second
// by hiding the picture; then the command is due. A second press meanwhile
// replaces the command without restarting the interval.
class CommandButtons : public QObject
{
    Q_OBJECT

public:
    enum class PendingCommand
    {
        Close,
        Minimize,
        Copy,
    };

    struct Controls
    {
        PictureButton* exit = nullptr;
        PictureButton* minimize = nullptr;
        PictureButton* copy = nullptr;
    };

    CommandButtons(const Controls& controls, QObject* parent);

    // The command of the last press, while its pressed look shows.
    std::optional<PendingCommand> pendingCommand() const;
    // How long a pressed button shows its pressed look, in milliseconds.
    int pressDelay() const;

public Q_SLOTS:
    void i_ExitBtnClick();
    void i_SmallBtnClick();
    // The copy button and the menu's copy item.
    void i_CopyBtnClick();
    void swTimerTimer();

Q_SIGNALS:
    // The pressed look has ended: carry the command out.
    void commandDue(CommandButtons::PendingCommand command);
    // The command has run.
    void pendingCommandRan();

private:
    void press(PendingCommand command, PictureButton* button);

    Controls m_controls;
    QTimer* swTimer = nullptr;
    PendingCommand m_pendingCommand = PendingCommand::Close;
};
