#include "captureform.h"

#include "codetext.h"
#include "fonts.h"
#include "loupe.h"
#include "messagebox.h"
#include "snapshotsource.h"
#include "windowsystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <QtMath>
#include <algorithm>
#include <utility>

namespace {

// The snapshot at its own device pixel ratio, drawn at the origin: one snapshot
// pixel on one device pixel, neither scaled nor smoothed, and the loupe over it.
class SnapshotPicture : public QWidget
{
public:
    SnapshotPicture(QImage image, const Loupe& loupe, QWidget* parent)
        : QWidget(parent), m_image(std::move(image)), m_loupe(loupe)
    {
        // Painted whole: nothing beneath needs drawing first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The picker takes the mouse itself. Scaled by 2, the last device column and
        // row lie at x.5 logical pixels, which Qt rounds to just outside this widget
        // and hands to the window instead.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Only the snapshot pixels the repaint needs, in whole device pixels: a move of
        // the loupe repaints two small rectangles of a picture that may be 4K.
        const qreal ratio = m_image.devicePixelRatio();
        for (const QRect& logical : event->region()) {
            const QRect device =
                QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
                    .toAlignedRect()
                    .intersected(m_image.rect());
            // A snapshot smaller than the screen (a backend's own size) leaves the rest black.
            if (device.size() != (QSizeF(logical.size()) * ratio).toSize())
                painter.fillRect(logical, Qt::black);
            if (!device.isEmpty())
                painter.drawImage(
                    QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio),
                    m_image, device);
        }
        if (m_loupe.isVisible())
            painter.drawImage(QPointF(m_loupe.rect().topLeft()) / ratio, m_loupe.image());
    }

private:
    QImage m_image;
    const Loupe& m_loupe;
};

} // namespace

std::optional<Snapshot> TakeSnapshot()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    std::optional<QImage> shot = platform::snapshotSource().grabPrimaryScreen();
    if (!shot)
        return std::nullopt;
    // While nothing else shares the image this changes no pixels.
    shot->setDevicePixelRatio(ratio);
    return Snapshot{std::move(*shot), screen};
}

void ShowSnapshotFailure()
{
    ShowMessageBox(TCaptureForm::tr("デスクトップ画像がキャプチャできません。"),
                   TCaptureForm::tr("致命的エラー"), MessageBoxStyle::Error);
}

std::optional<Rgb> PickColor(const Snapshot& snapshot, const ColorSettings& settings)
{
    TCaptureForm picker(snapshot, settings);
    picker.exec();
    return picker.pickedColor();
}

TCaptureForm::TCaptureForm(const Snapshot& snapshot, const ColorSettings& settings, QWidget* parent)
    : QDialog(parent), ScreenWidth(snapshot.image.width()), ScreenHeight(snapshot.image.height()),
      m_snapshot(snapshot.image), m_screen(snapshot.screen), m_settings(settings),
      m_prefixText(PrefixTextFor(settings.Prefix, settings.UserPrefix))
{
    // A normal window rather than a dialog: window managers take full-screen
    // requests from those without second thoughts.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Screen Capture"));
    setFont(UiFont());

    setGeometry(screenCover());

    m_loupe = std::make_unique<Loupe>(m_snapshot, QRect(0, 0, ScreenWidth, ScreenHeight),
                                      m_snapshot.devicePixelRatio(), this->font());
    img_Captuer = new SnapshotPicture(m_snapshot, *m_loupe, this);
    img_Captuer->setObjectName(QStringLiteral("img_Captuer"));
    img_Captuer->setGeometry(rect());
    img_Captuer->setCursor(Qt::ArrowCursor);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
}

TCaptureForm::~TCaptureForm()
{
    FormClose();
}

std::optional<Rgb> TCaptureForm::pickedColor() const
{
    if (!Picked)
        return std::nullopt;
    return ToRgb(PickedColor);
}

void TCaptureForm::done(int result)
{
    QDialog::done(result);
    FormClose();
}

void TCaptureForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    img_Captuer->setGeometry(rect());
}

void TCaptureForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

QScreen* TCaptureForm::shownScreen() const
{
    return m_screen ? m_screen.data() : QGuiApplication::primaryScreen();
}

void TCaptureForm::FormShow()
{
    QScreen* screen = shownScreen();
    if (!screen)
        return;
    // Panels and docks stay under a full-screen window that is on top; without a
    // window manager the window is simply mapped over the screen and raised.
    QWindow* window = windowHandle();
    window->setScreen(screen);
    setGeometry(screenCover());
    setWindowState(windowState() | Qt::WindowFullScreen);
    raise();
    activateWindow();
    if (!m_watchingExpose) {
        window->installEventFilter(this);
        m_watchingExpose = true;
    }
    // Where the pointer already is: no move may come before the first pick.
    followCursor(img_Captuer->mapFromGlobal(QCursor::pos().toPointF()));
}

// At a fractional scale factor the screen's logical size may fall short of its
// last device row or column; the window rather reaches a little beyond it.
QRect TCaptureForm::screenCover() const
{
    QScreen* screen = shownScreen();
    if (!screen)
        return {};
    const qreal ratio = screen->devicePixelRatio();
    const QSize reach(qCeil(ScreenWidth / ratio - 1e-6), qCeil(ScreenHeight / ratio - 1e-6));
    return {screen->geometry().topLeft(), screen->geometry().size().expandedTo(reach)};
}

bool TCaptureForm::eventFilter(QObject* watched, QEvent* event)
{
    // The keyboard can only be grabbed for a window on the screen. Holding it
    // keeps Esc with the picker even when the window manager gives the focus
    // elsewhere, and its key bindings from switching away from the picker.
    if (watched == windowHandle() && event->type() == QEvent::Expose && !m_keyboardGrabbed &&
        windowHandle()->isExposed()) {
        grabKeyboard();
        m_keyboardGrabbed = true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCaptureForm::FormClose()
{
    if (m_watchingExpose) {
        if (QWindow* window = windowHandle())
            window->removeEventFilter(this);
        m_watchingExpose = false;
    }
    if (m_keyboardGrabbed) {
        releaseKeyboard();
        m_keyboardGrabbed = false;
    }
    // The window is gone from the screen by now; a next showing starts afresh.
    if (windowState() & Qt::WindowFullScreen)
        setWindowState(windowState() & ~Qt::WindowFullScreen);
}

QPoint TCaptureForm::pixelUnderCursor(QPointF position) const
{
    // The pointer as the X server holds it is a whole device pixel, the pixel
    // under the hot spot, in the snapshot's own coordinates; a position in
    // Qt's scaled coordinates has to be multiplied back and may fall between
    // two pixels at fractional scale factors.
    QScreen* screen = shownScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const QPoint pixel = platform::windowSystem().cursorDevicePixel() - origin;
    if (m_snapshot.rect().contains(pixel))
        return pixel;
    // The pointer has left the primary screen since the event: take the event's
    // own place instead. Scaled back it lies a rounding error off its pixel's
    // corner, on either side.
    const QPointF device = position * img_Captuer->devicePixelRatioF();
    return {qFloor(device.x() + 1e-6), qFloor(device.y() + 1e-6)};
}

void TCaptureForm::img_CaptuerClick(QPointF position)
{
    const QPoint pixel = pixelUnderCursor(position);
    // Beyond a snapshot smaller than the screen there is no colour to take.
    if (m_snapshot.rect().contains(pixel)) {
        PickedColor = FromQColor<Bgr>(m_snapshot.pixel(pixel));
        Picked = true;
    }
    done(Picked ? Accepted : Rejected);
}

void TCaptureForm::followCursor(QPointF position)
{
    const QPoint pixel = pixelUnderCursor(position);
    QString text;
    if (m_snapshot.rect().contains(pixel)) {
        // The code as the board's label would show it after the pick: short enough
        // for the loupe whatever the direct format makes of the copy.
        text = CaptionAsDrawn(
            FormatCodeText(m_settings, m_prefixText, FromQColor<Rgb>(m_snapshot.pixel(pixel)))
                .DisplayText);
    }
    const QRect before = m_loupe->rect();
    if (!m_loupe->follow(pixel, text))
        return;
    updatePicture(before);
    updatePicture(m_loupe->rect());
}

void TCaptureForm::zoomLoupe(int wheelDelta)
{
    // Fine-grained wheels and touch pads send parts of a notch.
    m_wheelRest += wheelDelta;
    const int steps = m_wheelRest / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0 && m_loupe->zoomBy(steps))
        updatePicture(m_loupe->rect());
}

void TCaptureForm::moveCursorBy(QPoint step)
{
    QScreen* screen = shownScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const QPoint from = platform::windowSystem().cursorDevicePixel() - origin;
    const QRect pixels = m_snapshot.rect();
    if (pixels.isEmpty())
        return;
    const QPoint to(std::clamp(from.x() + step.x(), pixels.left(), pixels.right()),
                    std::clamp(from.y() + step.y(), pixels.top(), pixels.bottom()));
    platform::windowSystem().setCursorDevicePixel(to + origin);
    // At once rather than with the motion the server reports later.
    followCursor(img_Captuer->mapFromGlobal(QCursor::pos().toPointF()));
}

void TCaptureForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftDown = true;
    else if (event->button() == Qt::RightButton)
        m_rightDown = true;
}

void TCaptureForm::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the picture; a release whose press went
    // elsewhere is none.
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    if (!(left && std::exchange(m_leftDown, false)) &&
        !(right && std::exchange(m_rightDown, false)))
        return;
    if (!QRectF(img_Captuer->geometry()).contains(event->position()))
        return;
    if (left)
        img_CaptuerClick(event->position());
    else
        reject();
}

void TCaptureForm::mouseMoveEvent(QMouseEvent* event)
{
    followCursor(event->position());
}

void TCaptureForm::wheelEvent(QWheelEvent* event)
{
    zoomLoupe(event->angleDelta().y());
}

void TCaptureForm::keyPressEvent(QKeyEvent* event)
{
    const int distance = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        moveCursorBy({-distance, 0});
        break;
    case Qt::Key_Right:
        moveCursorBy({distance, 0});
        break;
    case Qt::Key_Up:
        moveCursorBy({0, -distance});
        break;
    case Qt::Key_Down:
        moveCursorBy({0, distance});
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        img_CaptuerClick(img_Captuer->mapFromGlobal(QCursor::pos().toPointF()));
        break;
    default:
        // Esc among them: the dialog's own rejection.
        QDialog::keyPressEvent(event);
    }
}

void TCaptureForm::updatePicture(const QRect& devicePixels)
{
    if (devicePixels.isEmpty())
        return;
    const qreal ratio = img_Captuer->devicePixelRatioF();
    img_Captuer->update(
        QRectF(QPointF(devicePixels.topLeft()) / ratio, QSizeF(devicePixels.size()) / ratio)
            .toAlignedRect());
}
