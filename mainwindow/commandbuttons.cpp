#include "commandbuttons.h"

#include "picturebutton.h"

#include <QTimer>

CommandButtons::CommandButtons(const Controls& controls, QObject* parent)
    : QObject(parent), m_controls(controls)
{
    swTimer = new QTimer(this);
    swTimer->setObjectName(QStringLiteral("swTimer"));
    swTimer->setInterval(100);
    connect(swTimer, &QTimer::timeout, this, &CommandButtons::swTimerTimer);
    connect(m_controls.exit, &PictureButton::clicked, this, &CommandButtons::i_ExitBtnClick);
    connect(m_controls.minimize, &PictureButton::clicked, this, &CommandButtons::i_SmallBtnClick);
    connect(m_controls.copy, &PictureButton::clicked, this, &CommandButtons::i_CopyBtnClick);
}

void CommandButtons::i_ExitBtnClick()
{
    press(PendingCommand::Close, m_controls.exit);
}

void CommandButtons::i_SmallBtnClick()
{
    press(PendingCommand::Minimize, m_controls.minimize);
}

void CommandButtons::i_CopyBtnClick()
{
    press(PendingCommand::Copy, m_controls.copy);
}

void CommandButtons::press(PendingCommand command, PictureButton* button)
{
    m_pendingCommand = command;
    button->hide();
    if (!swTimer->isActive())
        swTimer->start();
}

void CommandButtons::swTimerTimer()
{
    swTimer->stop();
    // A press whose command a later press replaced gets its picture back too,
    // so no button is left looking pressed.
    m_controls.exit->show();
    m_controls.minimize->show();
    m_controls.copy->show();
    Q_EMIT commandDue(m_pendingCommand);
    Q_EMIT pendingCommandRan();
}

std::optional<CommandButtons::PendingCommand> CommandButtons::pendingCommand() const
{
    if (!swTimer->isActive())
        return std::nullopt;
    return m_pendingCommand;
}

int CommandButtons::pressDelay() const
{
    return swTimer->interval();
}
