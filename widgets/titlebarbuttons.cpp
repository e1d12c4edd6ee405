#include "titlebarbuttons.h"

#include "windowsystem.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class TitleBarKeeper : public QObject
{
public:
    TitleBarKeeper(QWidget* window, Qt::WindowFlags buttons, QWidget* owner)
        : QObject(window), m_window(window), m_buttons(buttons), m_owner(owner)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        // The native window exists and is not mapped yet; Qt wrote its own hints
        // when it made the window.
        if (event->type() == QEvent::Show && m_window->windowHandle())
            platform::windowSystem().setTitleBarButtons(m_window->windowHandle(), m_buttons);
        if (event->type() == QEvent::WindowStateChange && m_window->isModal() &&
            m_window->isMinimized())
            QTimer::singleShot(0, this, [this] { restore(); });
        return false;
    }

private:
    void restore()
    {
        if (m_owner && m_owner->isMinimized())
            m_owner->showNormal();
        if (!m_window->isVisible() || !m_window->isMinimized())
            return;
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    }

    QWidget* m_window;
    Qt::WindowFlags m_buttons;
    QPointer<QWidget> m_owner;
};

} // namespace

void KeepTitleBarButtons(QWidget* window, Qt::WindowFlags buttons, QWidget* owner)
{
    new TitleBarKeeper(window, buttons, owner);
}
