#include "captureform.h"

#include "codetext.h"
#include "fonts.h"
#include "loupe.h"
#include "loupewindow.h"
#include "messagebox.h"
#include "snapshotsource.h"
#include "windowsystem.h"

#include <QCursor>
#include <QDir>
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

// The snapshot drawn at the origin: one snapshot pixel on one device pixel, neither
// scaled nor smoothed, and the loupe over it.
class SnapshotPicture : public QWidget
{
public:
    SnapshotPicture(std::shared_ptr<const platform::FrozenScreen> snapshot, qreal ratio,
                    const Loupe& loupe, QWidget* parent)
        : QWidget(parent), m_snapshot(std::move(snapshot)), m_ratio(ratio), m_loupe(loupe)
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
        const QRect pixels = m_snapshot->rect();
        for (const QRect& logical : event->region()) {
            const QRect device =
                QRectF(QPointF(logical.topLeft()) * m_ratio, QSizeF(logical.size()) * m_ratio)
                    .toAlignedRect();
            // A snapshot smaller than the screen (a backend's own size) leaves the rest black.
            if (!pixels.contains(device))
                painter.fillRect(logical, Qt::black);
            m_snapshot->paint(
                painter,
                QRectF(QPointF(device.topLeft()) / m_ratio, QSizeF(device.size()) / m_ratio),
                device);
        }
        if (m_loupe.isVisible())
            painter.drawImage(QPointF(m_loupe.rect().topLeft()) / m_ratio, m_loupe.image());
    }

private:
    std::shared_ptr<const platform::FrozenScreen> m_snapshot;
    qreal m_ratio;
    const Loupe& m_loupe;
};

} // namespace

namespace {

// Every screen of screens as it is now; nothing when any cannot be captured.
std::optional<std::vector<Snapshot>> freeze(const QList<QScreen*>& screens)
{
    auto frozen = platform::snapshotSource().freezeScreens(screens);
    if (!frozen || frozen->size() != size_t(screens.size()))
        return std::nullopt;
    std::vector<Snapshot> snapshots;
    for (qsizetype i = 0; i < screens.size(); ++i)
        snapshots.push_back(Snapshot{std::move((*frozen)[size_t(i)]), screens[i]});
    return snapshots;
}

// The native window of a widget, made where it has none yet.
QWindow* nativeWindow(QWidget* widget)
{
    widget->winId();
    return widget->windowHandle();
}

// The window over one more screen: on top, above panels and docks, and placed by
// the program rather than a window manager, which would put a second full-screen
// window on the screen of the first.
QWidget* coverWindow(QWidget* owner, const QFont& font)
{
    auto* window =
        new QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::X11BypassWindowManagerHint);
    window->setWindowTitle(QStringLiteral("Screen Capture"));
    window->setFont(font);
    window->setCursor(Qt::ArrowCursor);
    window->setMouseTracking(true);
    return window;
}

} // namespace

std::optional<Snapshot> TakeSnapshot()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    std::optional<std::vector<Snapshot>> shot = freeze({screen});
    if (!shot)
        return std::nullopt;
    return std::move(shot->front());
}

std::optional<std::vector<Snapshot>> TakeDesktopSnapshot()
{
    QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return std::nullopt;
    screens.removeAll(primary);
    screens.prepend(primary);
    return freeze(screens);
}

void ShowSnapshotFailure()
{
    using Cause = platform::SnapshotFailure::Cause;
    const platform::SnapshotFailure failure = platform::snapshotSource().lastFailure();
    switch (failure.cause) {
    case Cause::StillAsking:
        ShowMessageBox(TCaptureForm::tr("デスクトップはまだスクリーンショットを許可するか尋ねて"
                                        "います。先にデスクトップの確認に答えてから、もう一度お試し"
                                        "ください。"),
                       TCaptureForm::tr("スクリーンショットの確認"), MessageBoxStyle::Warning,
                       MessageBoxPlace::ClearOfCentre);
        return;
    case Cause::Unanswered:
        ShowMessageBox(TCaptureForm::tr("デスクトップの確認に時間内の答えがありませんでした。確認"
                                        "が残っていれば閉じてから、もう一度お試しください。"),
                       TCaptureForm::tr("スクリーンショットの確認"), MessageBoxStyle::Warning,
                       MessageBoxPlace::ClearOfCentre);
        return;
    case Cause::NoPicturesFolder:
        ShowMessageBox(TCaptureForm::tr("デスクトップはスクリーンショットをピクチャフォルダ %1 "
                                        "に保存しますが、このフォルダがありません。フォルダを作って"
                                        "からもう一度お試しください。")
                           .arg(QDir::toNativeSeparators(failure.folder)),
                       TCaptureForm::tr("致命的エラー"), MessageBoxStyle::Error);
        return;
    case Cause::Unknown:
    case Cause::Refused:
    case Cause::Cancelled:
        break;
    }
    ShowMessageBox(TCaptureForm::tr("デスクトップ画像がキャプチャできません。"),
                   TCaptureForm::tr("致命的エラー"), MessageBoxStyle::Error);
}

std::optional<Rgb> PickColor(const Snapshot& snapshot, const ColorSettings& settings)
{
    return PickColor(std::vector<Snapshot>{snapshot}, settings);
}

std::optional<Rgb> PickColor(const std::vector<Snapshot>& screens, const ColorSettings& settings)
{
    TCaptureForm picker(screens, settings);
    picker.exec();
    return picker.pickedColor();
}

TCaptureForm::TCaptureForm(const Snapshot& snapshot, const ColorSettings& settings, QWidget* parent)
    : TCaptureForm(std::vector<Snapshot>{snapshot}, settings, parent)
{}

TCaptureForm::TCaptureForm(const std::vector<Snapshot>& screens, const ColorSettings& settings,
                           QWidget* parent)
    : QDialog(parent), ScreenWidth(screens.front().frozen->size().width()),
      ScreenHeight(screens.front().frozen->size().height()), m_settings(settings),
      m_prefixText(PrefixTextFor(settings.Prefix, settings.UserPrefix))
{
    // A normal window rather than a dialog: window managers take full-screen
    // requests from those without second thoughts.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Screen Capture"));
    setFont(UiFont());
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);

    m_views.resize(screens.size());
    for (size_t i = 0; i < screens.size(); ++i) {
        View& view = m_views[i];
        view.snapshot = screens[i].frozen;
        view.screen = screens[i].screen;
        view.ratio = view.screen ? view.screen->devicePixelRatio() : 1.0;
        view.window = i == 0 ? this : coverWindow(this, this->font());
        view.loupe = std::make_unique<Loupe>(*view.snapshot, view.snapshot->rect(), view.ratio,
                                             this->font());
        view.picture = new SnapshotPicture(view.snapshot, view.ratio, *view.loupe, view.window);
        view.picture->setObjectName(i == 0 ? QStringLiteral("img_Captuer")
                                           : QStringLiteral("img_Captuer_%1").arg(i));
        view.picture->setCursor(Qt::ArrowCursor);
        view.window->setGeometry(screenCover(int(i)));
        view.picture->setGeometry(view.window->rect());
        if (i > 0)
            view.window->installEventFilter(this);
        // Where the server can show the snapshot itself, the picture is a window of
        // its own whose background it is from the moment it is mapped, and the
        // program paints none of it: not the screen's worth of pixels a paint would
        // go through, nor what Qt would paint over the background. The picture's
        // window then takes the mouse, which it brings to the picker.
        if (view.snapshot->canShowAsBackground() &&
            view.snapshot->showAsBackground(*nativeWindow(view.window))) {
            view.picture->setAttribute(Qt::WA_NativeWindow);
            view.picture->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            view.picture->setMouseTracking(true);
            view.picture->installEventFilter(this);
            QWindow* surface = nativeWindow(view.picture);
            if (view.snapshot->showAsBackground(*surface)) {
                view.window->setUpdatesEnabled(false);
                view.loupeWindow =
                    std::make_unique<LoupeWindow>(*view.snapshot, view.ratio, surface);
            }
        }
    }
    img_Captuer = m_views.front().picture;
}

TCaptureForm::~TCaptureForm()
{
    FormClose();
}

const Loupe& TCaptureForm::loupe() const
{
    for (const View& view : m_views)
        if (view.loupe->isVisible())
            return *view.loupe;
    return *m_views.front().loupe;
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

QScreen* TCaptureForm::shownScreen(int view) const
{
    const QPointer<QScreen>& screen = m_views[size_t(view)].screen;
    return screen ? screen.data() : QGuiApplication::primaryScreen();
}

QPoint TCaptureForm::deviceOrigin(int view) const
{
    const QScreen* screen = shownScreen(view);
    if (!screen)
        return {};
    const QPointF origin = QPointF(screen->geometry().topLeft()) * screen->devicePixelRatio();
    return {qRound(origin.x()), qRound(origin.y())};
}

void TCaptureForm::FormShow()
{
    QScreen* screen = shownScreen(0);
    if (!screen)
        return;
    // The other screens first, so that the keyboard stays with the picker itself.
    for (size_t i = 1; i < m_views.size(); ++i) {
        QWidget* window = m_views[i].window;
        window->setGeometry(screenCover(int(i)));
        window->show();
        window->raise();
    }
    // Panels and docks stay under a full-screen window that is on top; without a
    // window manager the window is simply mapped over the screen and raised.
    QWindow* window = windowHandle();
    window->setScreen(screen);
    setGeometry(screenCover(0));
    setWindowState(windowState() | Qt::WindowFullScreen);
    raise();
    activateWindow();
    if (!m_watchingExpose) {
        window->installEventFilter(this);
        m_watchingExpose = true;
    }
    // Where the pointer already is: no move may come before the first pick.
    followCursor(0, img_Captuer->mapFromGlobal(QCursor::pos().toPointF()));
}

// At a fractional scale factor the screen's logical size may fall short of its
// last device row or column; the window rather reaches a little beyond it.
QRect TCaptureForm::screenCover(int view) const
{
    QScreen* screen = shownScreen(view);
    if (!screen)
        return {};
    const qreal ratio = screen->devicePixelRatio();
    const QSize pixels = m_views[size_t(view)].snapshot->size();
    const QSize reach(qCeil(pixels.width() / ratio - 1e-6), qCeil(pixels.height() / ratio - 1e-6));
    return {screen->geometry().topLeft(), screen->geometry().size().expandedTo(reach)};
}

int TCaptureForm::viewOf(const QObject* object) const
{
    for (size_t i = 0; i < m_views.size(); ++i)
        if (object == m_views[i].window || object == m_views[i].picture)
            return int(i);
    return -1;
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
    // The other screens' windows bring their mouse here, and so do pictures that
    // are windows of their own.
    const int view = watched == this ? -1 : viewOf(watched);
    if (view > 0 || (view == 0 && watched == img_Captuer)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePressed(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            mouseReleased(view, static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            followCursor(view, static_cast<QMouseEvent*>(event)->position());
            return true;
        case QEvent::Wheel:
            zoomLoupe(static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        case QEvent::KeyPress:
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        default:
            break;
        }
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
    for (size_t i = 1; i < m_views.size(); ++i)
        m_views[i].window->hide();
    // The window is gone from the screen by now; a next showing starts afresh.
    if (windowState() & Qt::WindowFullScreen)
        setWindowState(windowState() & ~Qt::WindowFullScreen);
}

int TCaptureForm::viewUnderCursor() const
{
    const QPoint cursor = platform::windowSystem().cursorDevicePixel();
    for (size_t i = 0; i < m_views.size(); ++i)
        if (m_views[i].snapshot->rect().contains(cursor - deviceOrigin(int(i))))
            return int(i);
    return -1;
}

std::pair<int, QPoint> TCaptureForm::pixelUnderCursor(int view, QPointF position) const
{
    // The pointer as the X server holds it is a whole device pixel, the pixel
    // under the hot spot, in the snapshot's own coordinates; a position in
    // Qt's scaled coordinates has to be multiplied back and may fall between
    // two pixels at fractional scale factors.
    if (const int under = viewUnderCursor(); under >= 0)
        return {under, platform::windowSystem().cursorDevicePixel() - deviceOrigin(under)};
    // The pointer has left every screen since the event: take the event's own
    // place instead. Scaled back it lies a rounding error off its pixel's
    // corner, on either side.
    const QPointF device = position * m_views[size_t(view)].picture->devicePixelRatioF();
    return {view, QPoint(qFloor(device.x() + 1e-6), qFloor(device.y() + 1e-6))};
}

void TCaptureForm::img_CaptuerClick(int view, QPointF position)
{
    const auto [under, pixel] = pixelUnderCursor(view, position);
    const platform::FrozenScreen& snapshot = *m_views[size_t(under)].snapshot;
    // A resampled picture has no colour of the screen to give; the loupe says so,
    // and the run goes on for a pick elsewhere.
    if (snapshot.resampled() && snapshot.rect().contains(pixel))
        return;
    // Beyond a snapshot smaller than the screen there is no colour to take.
    if (snapshot.rect().contains(pixel)) {
        PickedColor = FromQColor<Bgr>(snapshot.pixel(pixel));
        Picked = true;
    }
    done(Picked ? Accepted : Rejected);
}

void TCaptureForm::followCursor(int view, QPointF position)
{
    const auto [under, pixel] = pixelUnderCursor(view, position);
    for (size_t i = 0; i < m_views.size(); ++i) {
        View& shown = m_views[i];
        const QRect before = shown.loupe->rect();
        if (int(i) != under) {
            // The loupe goes with the cursor to its screen.
            if (shown.loupe->isVisible()) {
                shown.loupe->hide();
                showLoupe(int(i), before);
            }
            continue;
        }
        QString text;
        if (shown.snapshot->resampled()) {
            text = tr("正しい色が取れません");
        } else if (shown.snapshot->rect().contains(pixel)) {
            // The code as the board's label would show it after the pick: short enough
            // for the loupe whatever the direct format makes of the copy.
            text = CaptionAsDrawn(FormatCodeText(m_settings, m_prefixText,
                                                 FromQColor<Rgb>(shown.snapshot->pixel(pixel)))
                                      .DisplayText);
        }
        if (shown.loupe->follow(pixel, text))
            showLoupe(int(i), before);
    }
}

void TCaptureForm::zoomLoupe(int wheelDelta)
{
    // Fine-grained wheels and touch pads send parts of a notch.
    m_wheelRest += wheelDelta;
    const int steps = m_wheelRest / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps == 0)
        return;
    // Every loupe keeps the same zoom, the hidden ones too.
    for (size_t i = 0; i < m_views.size(); ++i)
        if (m_views[i].loupe->zoomBy(steps))
            showLoupe(int(i), m_views[i].loupe->rect());
}

void TCaptureForm::moveCursorBy(QPoint step)
{
    const QPoint from = platform::windowSystem().cursorDevicePixel();
    const QPoint to = from + step;
    const auto onScreen = [this](QPoint p) {
        for (size_t i = 0; i < m_views.size(); ++i)
            if (m_views[i].snapshot->rect().contains(p - deviceOrigin(int(i))))
                return true;
        return false;
    };
    QPoint target = to;
    if (!onScreen(to)) {
        // Off every screen: as far as the screen the cursor is on reaches.
        const int view = std::max(viewUnderCursor(), 0);
        const QRect pixels = m_views[size_t(view)].snapshot->rect().translated(deviceOrigin(view));
        if (pixels.isEmpty())
            return;
        target = QPoint(std::clamp(to.x(), pixels.left(), pixels.right()),
                        std::clamp(to.y(), pixels.top(), pixels.bottom()));
    }
    platform::windowSystem().setCursorDevicePixel(target);
    // At once rather than with the motion the server reports later.
    followCursor(0, img_Captuer->mapFromGlobal(QCursor::pos().toPointF()));
}

void TCaptureForm::mousePressed(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftDown = true;
    else if (event->button() == Qt::RightButton)
        m_rightDown = true;
}

void TCaptureForm::mouseReleased(int view, QMouseEvent* event)
{
    // A click is a press and a release on the picture; a release whose press went
    // elsewhere is none.
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    if (!(left && std::exchange(m_leftDown, false)) &&
        !(right && std::exchange(m_rightDown, false)))
        return;
    if (!QRectF(m_views[size_t(view)].picture->geometry()).contains(event->position()))
        return;
    if (left)
        img_CaptuerClick(view, event->position());
    else
        reject();
}

void TCaptureForm::mousePressEvent(QMouseEvent* event)
{
    mousePressed(event);
}

void TCaptureForm::mouseReleaseEvent(QMouseEvent* event)
{
    mouseReleased(0, event);
}

void TCaptureForm::mouseMoveEvent(QMouseEvent* event)
{
    followCursor(0, event->position());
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
        img_CaptuerClick(0, img_Captuer->mapFromGlobal(QCursor::pos().toPointF()));
        break;
    default:
        // Esc among them: the dialog's own rejection.
        QDialog::keyPressEvent(event);
    }
}

void TCaptureForm::showLoupe(int view, const QRect& before)
{
    View& shown = m_views[size_t(view)];
    if (shown.loupeWindow) {
        shown.loupeWindow->follow(*shown.loupe);
        return;
    }
    updatePicture(view, before);
    updatePicture(view, shown.loupe->rect());
}

void TCaptureForm::updatePicture(int view, const QRect& devicePixels)
{
    if (devicePixels.isEmpty())
        return;
    QWidget* picture = m_views[size_t(view)].picture;
    const qreal ratio = picture->devicePixelRatioF();
    picture->update(
        QRectF(QPointF(devicePixels.topLeft()) / ratio, QSizeF(devicePixels.size()) / ratio)
            .toAlignedRect());
}
