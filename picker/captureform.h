#pragma once

#include "colorcode.h"
#include "settings.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <memory>
#include <optional>

class Loupe;

// A still image of one screen, taken before anything of the picker is on it.
struct Snapshot
{
    // One image pixel per device pixel of the screen, from its top-left corner,
    // at the screen's device pixel ratio. A backend may give fewer pixels than
    // the screen has; the rest shows black and cannot be picked.
    QImage image;
    // The screen the image is of, which the picker covers.
    QPointer<QScreen> screen;
};

// The primary screen as it is now; nothing when it cannot be captured.
std::optional<Snapshot> TakeSnapshot();
// Tells the user, in a box over the application, that the screen could not be
// captured.
void ShowSnapshotFailure();

// Shows snapshot over its screen, full screen and on top, until one click picks
// the colour of the pixel under the cursor; settings format the loupe's code
// text. Runs modally; nothing when the run ended without a pick.
std::optional<Rgb> PickColor(const Snapshot& snapshot, const ColorSettings& settings);

// The picker's window. A loupe beside the cursor shows the pixels around it
// magnified, with the code text that pixel would give under the user's settings;
// the wheel changes its zoom. The arrow keys move the cursor by one device pixel
// (with Shift by ten), Enter or Space pick as a click does, and Esc or a right
// click end the run without a pick. exec() gives Accepted exactly when a pixel
// was picked.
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
    ~TCaptureForm() override;

    void done(int result) override;

    // The colour of the picked pixel; nothing until a pixel is picked.
    std::optional<Rgb> pickedColor() const;
    // The loupe as it is shown; its places are the snapshot's device pixels.
    const Loupe& loupe() const { return *m_loupe; }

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
    void FormShow();
    void FormClose();
    // Run by a left click on the picture, a press and a release on it; position is
    // the click's place on it.
    void img_CaptuerClick(QPointF position);
    // The screen the snapshot shows; the primary one should that have gone.
    QScreen* shownScreen() const;
    // The snapshot pixel a pick takes now; position, a place on the picture, stands
    // in when the pointer is off the screen.
    QPoint pixelUnderCursor(QPointF position) const;
    void followCursor(QPointF position);
    void zoomLoupe(int wheelDelta);
    void moveCursorBy(QPoint step);
    // Repaints the part of the picture under a rectangle of device pixels.
    void updatePicture(const QRect& devicePixels);
    // Logical geometry that covers every device pixel of the screen.
    QRect screenCover() const;

    // Fills the client area and shows the snapshot one device pixel per screen pixel.
    QWidget* img_Captuer = nullptr;
    // The screen's size in device pixels, the snapshot's pixels.
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // 0x00BBGGRR of the picked pixel; 0 until a pixel is picked.
    Bgr PickedColor;
    // A click on the picture picked PickedColor.
    bool Picked = false;

    QImage m_snapshot;
    QPointer<QScreen> m_screen;
    ColorSettings m_settings;
    QString m_prefixText;
    std::unique_ptr<Loupe> m_loupe;
    int m_wheelRest = 0;
    bool m_leftDown = false;
    bool m_rightDown = false;
    bool m_keyboardGrabbed = false;
    bool m_watchingExpose = false;
};
