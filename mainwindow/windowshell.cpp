#include "windowshell.h"

#include "colorcode.h"
#include "picturebutton.h"
#include "windowframe.h"
#include "windowsystem.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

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
        m_systemMove = false;
        m_frameChanged.invalidate();
        if (button == Qt::LeftButton) {
            m_backDragging = true;
            m_systemMoveTried = false;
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
    m_moveOffset = boardPosition() - m_controls.back->pressPosition();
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
    moveBoardTo(m_cursor.GetCursorPos() + m_moveOffset);
}

QPoint WindowShell::boardPosition() const
{
    // A window manager may have put the board elsewhere than Qt believes.
    if (m_window->windowHandle())
        if (const auto client = platform::windowFrame().clientGeometry(m_window->windowHandle()))
            return client->topLeft();
    return m_window->geometry().topLeft();
}

void WindowShell::moveBoardTo(QPoint clientPosition)
{
    if (!m_window->windowHandle() ||
        !platform::windowFrame().moveClientTo(m_window->windowHandle(), clientPosition))
        m_window->move(clientPosition - (m_window->geometry().topLeft() - m_window->pos()));
}

// The window manager gets the release, and the press would hold the mouse for the
// background until one came: the widgets under the pointer would see no enter and
// show no cursor of their own. Qt is told of the release once the press is through.
void WindowShell::endPressForSystemMove(QPoint pressGlobal)
{
    QTimer::singleShot(0, this, [this, pressGlobal] {
        QWindow* handle = m_window->windowHandle();
        if (!handle)
            return;
        const QPointF local = handle->mapFromGlobal(QPointF(pressGlobal));
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, QPointF(pressGlobal),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &release);
    });
}

// Seen on the native window, before any widget: during the window manager's move
// the board's widgets are not told of the pointer.
bool WindowShell::systemMoveEvent(QEvent* event)
{
    if (!m_systemMove || !event->spontaneous())
        return false;
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The button went up before the window manager took the pointer, and it
        // would wait for a release that has already been.
        m_systemMove = false;
        platform::windowFrame().cancelSystemMove(m_window->windowHandle());
        return false;
    }
    if (event->type() != QEvent::MouseMove)
        return false;
    // Motions that still come here came before the window manager took the
    // pointer: its next step puts the board where its own move says. The window
    // manager starts from where the board stands when it reads the request, so
    // the board stays put meanwhile; when motions still come long after, no
    // window manager is moving it, and it follows them itself. Once the button is
    // up the move is over.
    const auto* me = static_cast<QMouseEvent*>(event);
    if (!(me->buttons() & Qt::LeftButton)) {
        m_systemMove = false;
        return false;
    }
    if (m_systemMoveAsked.elapsed() >= kSystemMoveAnswerMs)
        moveBoardTo(m_cursor.GetCursorPos() + m_moveOffset);
    return true;
}

bool WindowShell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window->windowHandle())
        return systemMoveEvent(event);
    if (watched == m_window) {
        if (event->type() == QEvent::Move)
            keepPlaceThroughFrameChange();
        // A board brought back from the task bar comes back as the window
        // manager maps a normal window.
        if (event->type() == QEvent::WindowStateChange && !m_window->isMinimized() &&
            (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized))
            platform::windowSystem().mapNormally(m_window->windowHandle());
        return false;
    }
    PictureButton* back = m_controls.back;
    if (event->type() == QEvent::MouseMove && m_backDragging && m_moveEnabled &&
        !std::exchange(m_systemMoveTried, true) &&
        platform::windowFrame().startSystemMove(m_window->windowHandle(), back->pressPosition())) {
        // The window manager's own move follows any hand, and is the only move a
        // compositor that places X windows itself allows. Handed over at the first
        // motion, not at the press: a click moves nothing, and a window manager
        // that has been asked to move a window whose button is up already may keep
        // the keyboard to itself.
        endBackDrag();
        m_systemMove = true;
        m_systemMoveAsked.start();
        // Installing again only moves the filter to the front.
        m_window->windowHandle()->installEventFilter(this);
        endPressForSystemMove(back->pressPosition());
        return false;
    }
    if (event->type() == QEvent::MouseMove && m_backDragging) {
        // The press's grab brings every motion until the release, wherever the
        // pointer is, and each carries the board: a quick hand that has left the
        // board behind must not lose it. The cursor still says where a drop would go.
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint inWindow = back->mapTo(m_window, me->position().toPoint());
        const bool overBack =
            m_window->rect().contains(inWindow) && m_window->childAt(inWindow) == back;
        QGuiApplication::changeOverrideCursor(overBack ? Qt::ArrowCursor : Qt::ForbiddenCursor);
        i_BackDragOver();
    }
    return false;
}

void WindowShell::keepPlaceThroughFrameChange()
{
    if (!m_frameChanged.isValid() || m_frameChanged.elapsed() > kFrameChangeMs ||
        m_frameChangeCorrections >= kMaxFrameChangeCorrections ||
        boardPosition() == m_placeBeforeFrameChange)
        return;
    ++m_frameChangeCorrections;
    moveBoardTo(m_placeBeforeFrameChange);
}

void WindowShell::pmFrameClick()
{
    m_frameShown = !m_frameShown;
    const QPoint client = boardPosition();
    const Qt::WindowFlags flags = m_frameShown
                                      ? Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                                      : Qt::Window | Qt::FramelessWindowHint;
    QWindow* handle = m_window->windowHandle();
    if (handle && m_window->isVisible()) {
        // Only the decorations change, on the one mapped window: a window that is
        // unmapped and mapped again (as a change of the widget's flags does) is
        // withdrawn by some window managers for good, and each one places it anew.
        m_window->overrideWindowFlags(flags);
        handle->setFlags(flags);
        if (!platform::windowFrame().redecoratesMappedWindows()) {
            m_window->hide();
            m_window->show();
        }
        moveBoardTo(client);
        m_placeBeforeFrameChange = client;
        m_frameChangeCorrections = 0;
        m_frameChanged.start();
        // The last move a window manager makes may not be told to Qt as one.
        QTimer::singleShot(kFrameChangeMs / 2, this, &WindowShell::keepPlaceThroughFrameChange);
    } else {
        m_window->setWindowFlags(flags);
        m_window->move(client);
    }
    // The client area stays 320 x 120; the frame adds to the outer size.
    m_window->setFixedSize(320, 120);
    applyColorKey();
    // The flags say nothing of the stacking, and Qt takes that for normal.
    if (!m_moveEnabled)
        platform::windowSystem().setTopmost(handle, true);
}
