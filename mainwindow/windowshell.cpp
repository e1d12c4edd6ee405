#include "windowshell.h"

#include "colorcode.h"
#include "picturebutton.h"
#include "windowsystem.h"

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

WindowShell::WindowShell(QWidget* window, const Controls& controls, QRect samplePanel)
    : QObject(window), m_window(window), m_controls(controls), m_samplePanel(samplePanel)
{
    connect(m_controls.move1, &PictureButton::clicked, this, &WindowShell::i_Move1Click);
    connect(m_controls.move2, &PictureButton::clicked, this, &WindowShell::i_Move2Click);

    // The background picture: a left press starts moving the window, the right
    // button opens the menu, and moves while it is held carry the window along.
    // Any other press ends a drag: the left release may never come (a menu opened
    // by the right button takes it), and the drag's cursor must not stay.
    PictureButton* back = m_controls.back;
    back->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(back, &PictureButton::pressed, this, [this](Qt::MouseButton button) {
        endBackDrag();
        if (button == Qt::LeftButton) {
            m_backDragging = true;
            i_BackStartDrag();
        }
    });
    connect(back, &PictureButton::released, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            endBackDrag();
    });
    connect(back, &QWidget::customContextMenuRequested, this, [this](const QPoint&) {
        endBackDrag();
        Q_EMIT menuRequested(QCursor::pos());
    });
    back->installEventFilter(this);
    m_window->installEventFilter(this);
}

void WindowShell::applyColorKey()
{
    if (m_frameShown) {
        m_window->clearMask();
        // The widget forgets its mask at once, but a native window that the change
        // of the frame kept keeps its shape until it is told.
        if (m_window->windowHandle())
            m_window->windowHandle()->setMask(QRegion());
        return;
    }
    // Pixels of exactly the key colour are see-through and click-through: the
    // board's corners. The sample panel never is: anti-aliased edges of the
    // sample's glyphs can hit the key colour, and the sample changes after the
    // mask is made.
    QImage shot(m_window->size(), QImage::Format_RGB32);
    m_window->render(&shot);
    QPainter(&shot).fillRect(m_samplePanel, Qt::black);
    // A bitmap made from a MaskInColor mask leaves exactly the matching pixels out.
    const QImage keyed = shot.createMaskFromColor(ToQColor(kKeyColor).rgb(), Qt::MaskInColor);
    m_window->setMask(QBitmap::fromImage(keyed));
}

void WindowShell::i_Move1Click()
{
    m_moveEnabled = false;
    m_controls.move2->show();
    m_controls.move1->hide();
    platform::windowSystem().setTopmost(m_window->windowHandle(), true);
}

void WindowShell::i_Move2Click()
{
    m_moveEnabled = true;
    m_controls.move1->show();
    m_controls.move2->hide();
    platform::windowSystem().setTopmost(m_window->windowHandle(), false);
}

void WindowShell::i_BackStartDrag()
{
    // Where the press was, not where the cursor is by the time the press is
    // handled: a quick hand is further already, and that first movement would
    // never carry the window.
    m_moveOffset = m_window->pos() - m_backPressPoint;
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

void WindowShell::endBackDrag()
{
    if (!m_backDragging)
        return;
    m_backDragging = false;
    QGuiApplication::restoreOverrideCursor();
}

void WindowShell::i_BackDragOver()
{
    if (!m_moveEnabled)
        return;
    m_window->move(m_cursor.GetCursorPos() + m_moveOffset);
}

bool WindowShell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        // A board brought back from the task bar comes back as the window
        // manager maps a normal window.
        if (event->type() == QEvent::WindowStateChange && !m_window->isMinimized() &&
            (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized))
            platform::windowSystem().mapNormally(m_window->windowHandle());
        return false;
    }
    PictureButton* back = m_controls.back;
    if (event->type() == QEvent::MouseButtonPress)
        m_backPressPoint = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (event->type() == QEvent::MouseMove && m_backDragging) {
        // Only movements over the background picture itself carry the window.
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint inWindow = back->mapTo(m_window, me->position().toPoint());
        const bool overBack =
            m_window->rect().contains(inWindow) && m_window->childAt(inWindow) == back;
        QGuiApplication::changeOverrideCursor(overBack ? Qt::ArrowCursor : Qt::ForbiddenCursor);
        if (overBack)
            i_BackDragOver();
    }
    return false;
}

void WindowShell::pmFrameClick()
{
    m_frameShown = !m_frameShown;
    const QPoint position = m_window->pos();
    if (m_frameShown) {
        m_window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                 Qt::WindowCloseButtonHint);
    } else {
        m_window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    }
    // The client area stays 320 x 120; the frame adds to the outer size.
    m_window->setFixedSize(320, 120);
    m_window->move(position);
    m_window->show();
    applyColorKey();
    if (!m_moveEnabled)
        platform::windowSystem().setTopmost(m_window->windowHandle(), true);
}
