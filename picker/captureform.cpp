#include "captureform.h"

#include "fonts.h"
#include "messagebox.h"
#include "platform.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtMath>
#include <functional>
#include <utility>

namespace {

// The snapshot at its own device pixel ratio, drawn at the origin: one snapshot
// pixel on one device pixel, neither scaled nor smoothed. Reports a left press
// and release on itself.
class SnapshotPicture : public QWidget
{
public:
    SnapshotPicture(QImage image, std::function<void(QPointF)> clicked, QWidget* parent)
        : QWidget(parent), m_image(std::move(image)), m_clicked(std::move(clicked))
    {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(QPointF(0, 0), m_image); }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_leftDown = true;
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !std::exchange(m_leftDown, false))
            return;
        if (rect().contains(event->position().toPoint()))
            m_clicked(event->position());
    }

private:
    QImage m_image;
    std::function<void(QPointF)> m_clicked;
    bool m_leftDown = false;
};

PlatformColor toPlatformColor(QRgb rgb)
{
    return PlatformColor(qBlue(rgb)) << 16 | PlatformColor(qGreen(rgb)) << 8 |
           PlatformColor(qRed(rgb));
}

QScreen* primaryScreen()
{
    return QGuiApplication::primaryScreen();
}

} // namespace

TCaptureForm::TCaptureForm(QWidget* parent) : QDialog(parent)
{
    // A normal window rather than a dialog: window managers take full-screen
    // requests from those without second thoughts.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Screen Capture"));
    QFont font(QString::fromUtf8(kUiGothic));
    font.setPixelSize(12);
    setFont(font);

    QScreen* screen = primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (screen) {
        ScreenWidth = qRound(screen->geometry().width() * ratio);
        ScreenHeight = qRound(screen->geometry().height() * ratio);
    }

    // Taken before anything of the picker is on the screen.
    if (std::optional<QImage> shot = platform::Platform::instance().grabPrimaryScreen()) {
        m_snapshot = std::move(*shot);
        // Exact where Qt's scaled screen size has been rounded.
        ScreenWidth = m_snapshot.width();
        ScreenHeight = m_snapshot.height();
        // While nothing else shares the image this changes no pixels.
        m_snapshot.setDevicePixelRatio(ratio);
    } else {
        CaptureFailed = true;
        ShowMessageBox(QStringLiteral("デスクトップ画像がキャプチャできません。"),
                       QStringLiteral("致命的エラー"), kMbError);
    }

    setGeometry(screenCover());

    img_Captuer = new SnapshotPicture(
        m_snapshot, [this](QPointF position) { img_CaptuerClick(position); }, this);
    img_Captuer->setGeometry(rect());
    img_Captuer->setCursor(Qt::ArrowCursor);
}

TCaptureForm::~TCaptureForm()
{
    FormClose();
}

int TCaptureForm::exec()
{
    // A picker without a picture has nothing to offer: the pick ends here and
    // the edited colour stays as it is.
    if (CaptureFailed)
        return QDialog::Rejected;
    return QDialog::exec();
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

void TCaptureForm::FormShow()
{
    QScreen* screen = primaryScreen();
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
}

// At a fractional scale factor the screen's logical size may fall short of its
// last device row or column; the window rather reaches a little beyond it.
QRect TCaptureForm::screenCover() const
{
    QScreen* screen = primaryScreen();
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

void TCaptureForm::img_CaptuerClick(QPointF position)
{
    // The pointer as the X server holds it is a whole device pixel, the pixel
    // under the hot spot, in the snapshot's own coordinates; a position in
    // Qt's scaled coordinates has to be multiplied back and may fall between
    // two pixels at fractional scale factors.
    QScreen* screen = primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    QPoint pixel = platform::Platform::instance().cursorDevicePixel() - origin;
    if (!m_snapshot.rect().contains(pixel)) {
        // The pointer has left the primary screen since the click: take the
        // click's own place instead. Scaled back it lies a rounding error off
        // its pixel's corner, on either side.
        const QPointF device = position * img_Captuer->devicePixelRatioF();
        pixel = QPoint(qFloor(device.x() + 1e-6), qFloor(device.y() + 1e-6));
    }
    // Beyond a snapshot smaller than the screen there is no colour to take.
    if (m_snapshot.rect().contains(pixel)) {
        PickedColor = toPlatformColor(m_snapshot.pixel(pixel));
        Picked = true;
    }
    done(Picked ? Accepted : Rejected);
}
