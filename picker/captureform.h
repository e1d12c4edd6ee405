#pragma once

#include "colorcode.h"
#include "frozenscreen.h"
#include "settings.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Loupe;
class LoupeWindow;

// A still image of one screen, taken before anything of the picker is on it.
struct Snapshot
{
    // One pixel per device pixel of the screen, from its top-left corner, kept
    // where the source holds it. A backend may give fewer pixels than the screen
    // has; the rest shows black and cannot be picked.
    std::shared_ptr<const platform::FrozenScreen> frozen;
    // The screen the image is of, which the picker covers.
    QPointer<QScreen> screen;
};

// The primary screen as it is now; nothing when it cannot be captured.
std::optional<Snapshot> TakeSnapshot();
// Every screen as it is now, the primary one first; nothing when any of them
// cannot be captured.
std::optional<std::vector<Snapshot>> TakeDesktopSnapshot();
// Tells the user, in a box over the application, that the screen could not be
// captured.
void ShowSnapshotFailure();

// Shows snapshot over its screen, full screen and on top, until one click picks
// the colour of the pixel under the cursor; settings format the loupe's code
// text. Runs modally; nothing when the run ended without a pick.
std::optional<Rgb> PickColor(const Snapshot& snapshot, const ColorSettings& settings);
// The same over several screens, each covered by its own snapshot, and the pick
// taken on whichever of them the cursor is.
std::optional<Rgb> PickColor(const std::vector<Snapshot>& screens, const ColorSettings& settings);

// The picker's window, over the first snapshot's screen, and one window of its
// own over each other snapshot's screen. A loupe beside the cursor, on the screen
// the cursor is on, shows the pixels around it magnified, with the code text that
// pixel would give under the user's settings; the wheel changes its zoom. The
// arrow keys move the cursor by one device pixel (with Shift by ten), from one
// screen onto the next where they meet, Enter or Space pick as a click does, and
// Esc or a right click end the run without a pick. exec() gives Accepted exactly
// when a pixel was picked.
//
// Its controls are its own; the picture carries its member's name, img_Captuer,
// as its object name.
class TCaptureForm : public QDialog
{
    Q_OBJECT

public:
    // settings are copied. The picker is a top-level window of the application
    // whatever parent is given; parent only owns it.
    TCaptureForm(const Snapshot& snapshot, const ColorSettings& settings,
                 QWidget* parent = nullptr);
    // screens must not be empty.
    TCaptureForm(const std::vector<Snapshot>& screens, const ColorSettings& settings,
                 QWidget* parent = nullptr);
    ~TCaptureForm() override;

    void done(int result) override;

    // The colour of the picked pixel; nothing until a pixel is picked.
    std::optional<Rgb> pickedColor() const;
    // The loupe as it is shown, on the screen the cursor is on (the first one
    // while it is on none); its places are that snapshot's device pixels.
    const Loupe& loupe() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // One screen's part of the picker: its window (the picker itself for the first),
    // the picture filling it and the loupe over that.
    struct View
    {
        std::shared_ptr<const platform::FrozenScreen> snapshot;
        QPointer<QScreen> screen;
        // The screen's device pixels per logical pixel when the picker was made.
        qreal ratio = 1.0;
        QWidget* window = nullptr;
        QWidget* picture = nullptr;
        std::unique_ptr<Loupe> loupe;
        // The loupe's own window, where the server shows the snapshot as the
        // window's background; otherwise the picture draws the loupe.
        std::unique_ptr<LoupeWindow> loupeWindow;
    };

    void FormShow();
    void FormClose();
    // Run by a left click on a picture, a press and a release on it; position is
    // the click's place on the view's picture.
    void img_CaptuerClick(int view, QPointF position);
    // The screen a view shows; the primary one should that have gone.
    QScreen* shownScreen(int view) const;
    // Where a view's snapshot starts among the virtual desktop's device pixels.
    QPoint deviceOrigin(int view) const;
    // The view and its snapshot pixel a pick takes now; position, a place on the
    // picture of view, stands in when the pointer is on no screen.
    std::pair<int, QPoint> pixelUnderCursor(int view, QPointF position) const;
    void followCursor(int view, QPointF position);
    void zoomLoupe(int wheelDelta);
    void moveCursorBy(QPoint step);
    // Shows a view's loupe where it is now; before is where it was.
    void showLoupe(int view, const QRect& before);
    // Repaints the part of a view's picture under a rectangle of device pixels.
    void updatePicture(int view, const QRect& devicePixels);
    // Logical geometry that covers every device pixel of a view's screen.
    QRect screenCover(int view) const;
    // The mouse's events on a view's window.
    void mousePressed(QMouseEvent* event);
    void mouseReleased(int view, QMouseEvent* event);
    // The view whose window or picture is object; -1 for none.
    int viewOf(const QObject* object) const;
    // The view the cursor is on now; -1 for none.
    int viewUnderCursor() const;

    // Fills the client area and shows the first snapshot one device pixel per
    // screen pixel.
    QWidget* img_Captuer = nullptr;
    // The first screen's size in device pixels, its snapshot's pixels.
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // 0x00BBGGRR of the picked pixel; 0 until a pixel is picked.
    Bgr PickedColor;
    // A click on the picture picked PickedColor.
    bool Picked = false;

    std::vector<View> m_views;
    ColorSettings m_settings;
    QString m_prefixText;
    int m_wheelRest = 0;
    bool m_leftDown = false;
    bool m_rightDown = false;
    bool m_keyboardGrabbed = false;
    bool m_watchingExpose = false;
};
