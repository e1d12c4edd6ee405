#include "nullplatform.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace platform {

NullPlatform::NullPlatform()
{
    // Qt's own Wayland platform: the compositor's portal still gives the screen. On the
    // offscreen platform there is no screen to give.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        m_snapshots = chooseSnapshotSource(nullptr);
}

bool NullPlatform::enumWindows(const WindowVisitor&)
{
    return true;
}

QPoint NullPlatform::cursorPos()
{
    return QCursor::pos();
}

QPoint NullPlatform::cursorDevicePixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return (QPointF(QCursor::pos()) * ratio).toPoint();
}

void NullPlatform::setCursorDevicePixel(QPoint devicePixel)
{
    // Qt's cursor lives in logical pixels: the nearest one is as close as it gets.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QCursor::setPos((QPointF(devicePixel) / ratio).toPoint());
}

void NullPlatform::setTopmost(QWindow* window, bool on)
{
    // The native window takes the new flag as it is; it is neither hidden nor recreated.
    window->setFlag(Qt::WindowStaysOnTopHint, on);
}

void NullPlatform::setTitleBarButtons(QWindow*, Qt::WindowFlags)
{
    // Where the program cannot speak to the window manager the window keeps the buttons
    // its Qt flags give it.
}

void NullPlatform::mapNormally(QWindow*) {}

std::optional<QImage> NullPlatform::grabPrimaryScreen()
{
    if (!m_snapshots)
        return std::nullopt;
    return m_snapshots->grabPrimaryScreen();
}

void NullPlatform::openFile(const QString& path, OpenFinished finished)
{
    StartDesktopOpener(path, std::move(finished));
}

bool NullPlatform::readClipboardText(QObject* context, ClipboardDone done)
{
    if (m_pendingRead)
        return false;
    // Qt's own clipboard has no bound in time or length here; the answer still comes
    // from the event loop, as with the other backends.
    auto* pending = new QObject(context);
    m_pendingRead = pending;
    QTimer::singleShot(0, pending, [this, pending, done = std::move(done)] {
        m_pendingRead = nullptr;
        pending->deleteLater();
        ClipboardText result;
        result.text = QGuiApplication::clipboard()->text();
        if (result.text.isEmpty())
            result.outcome = ClipboardText::Outcome::NoText;
        else if (result.text.toUtf8().size() > kMaxClipboardTextBytes)
            result = {ClipboardText::Outcome::TooLong, {}};
        else
            result.outcome = ClipboardText::Outcome::Text;
        done(result);
    });
    return true;
}

} // namespace platform
