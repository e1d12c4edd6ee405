#include "windowplacement.h"

#include "windowframe.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {

QMargins frameOf(const QWidget* window)
{
    QWindow* handle = window->windowHandle();
    if (!handle)
        return {};
    return platform::windowFrame().frameExtents(handle).value_or(QMargins());
}

// A window manager may have put the window elsewhere than Qt believes.
QRect clientGeometryOf(const QWidget* window)
{
    if (QWindow* handle = window->windowHandle())
        if (const auto client = platform::windowFrame().clientGeometry(handle))
            return *client;
    return window->geometry();
}

QRect screenAreaAt(QPoint point, const QWidget* window)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen && window)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Where the client area goes for the outer rectangle to be centred on area.
QPoint centredClient(const QWidget* window, const QRect& area, const QMargins& frame)
{
    const QSize outer = window->size().grownBy(frame);
    return area.topLeft() + QPoint((area.width() - outer.width()) / 2 + frame.left(),
                                   (area.height() - outer.height()) / 2 + frame.top());
}

class FrameCentring : public QObject
{
public:
    FrameCentring(QWidget* window, std::function<QRect()> area)
        : QObject(window), m_window(window), m_area(std::move(area))
    {
        window->installEventFilter(this);
        m_shownArea = m_area();
        m_window->setGeometry(QRect(centredClient(m_window, m_shownArea, {}), m_window->size()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWindow* handle = m_window->windowHandle();
        if (watched == m_window) {
            // A window the system shows again (after a minimise) stays where it was.
            if (event->type() == QEvent::Show && !event->spontaneous() && handle) {
                m_beforeMap = true;
                handle->installEventFilter(this);
            }
            return false;
        }
        if (watched != handle)
            return false;
        // The native window's own show comes after every handler of the widget's,
        // which may still change the hints that decide the frame, and just before
        // it is mapped.
        if (event->type() == QEvent::Show && std::exchange(m_beforeMap, false)) {
            m_shownArea = m_area();
            m_window->setGeometry(
                QRect(centredClient(m_window, m_shownArea, frameOf(m_window)), m_window->size()));
            m_untilFramed = true;
        } else if (event->type() == QEvent::Expose && m_untilFramed && handle->isExposed()) {
            // Some window managers frame a window otherwise than they said they would
            // before it was mapped.
            m_untilFramed = false;
            const QPoint client = centredClient(m_window, m_shownArea, frameOf(m_window));
            // Through Qt, whose idea of the geometry a later resize sends again.
            if (clientGeometryOf(m_window).topLeft() != client)
                m_window->setGeometry(QRect(client, m_window->size()));
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<QRect()> m_area;
    QRect m_shownArea;
    bool m_beforeMap = false;
    bool m_untilFramed = false;
};

} // namespace

QRect OuterGeometry(const QWidget* window)
{
    return clientGeometryOf(window).marginsAdded(frameOf(window));
}

QRect ScreenAreaOf(const QWidget* window)
{
    return screenAreaAt(OuterGeometry(window).center(), window);
}

QRect ScreenAreaOfApplication(const QWidget* except)
{
    const QWidget* working = QApplication::activeWindow();
    if (working == except)
        working = nullptr;
    if (!working) {
        const QWidgetList topLevels = QApplication::topLevelWidgets();
        for (const QWidget* w : topLevels) {
            const Qt::WindowType type = w->windowType();
            if (w != except && w->isVisible() && type != Qt::Popup && type != Qt::ToolTip) {
                working = w;
                break;
            }
        }
    }
    return working ? ScreenAreaOf(working) : screenAreaAt(QCursor::pos(), nullptr);
}

void CentreWhenShown(QWidget* window, std::function<QRect()> area)
{
    new FrameCentring(window, std::move(area));
}
