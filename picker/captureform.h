#pragma once

#include "colorcode.h"
#include "settings.h"

#include <QDialog>
#include <QImage>
#include <memory>

class Loupe;

// The screen colour picker: a still image of the primary screen, taken when the
// picker is made, shown full screen and on top until one click on it picks the
// pixel under the cursor. A loupe beside the cursor shows the pixels around it
// magnified, with the code text that pixel would give under the user's settings;
// the wheel changes its zoom. The arrow keys move the cursor by one device pixel
// (with Shift by ten), Enter or Space pick as a click does, and Esc or a right
// click end the run without a pick.
//
// Use:
//     TCaptureForm picker(settings);
//     if (picker.exec() == QDialog::Accepted) // Picked is then true
//         ... ToRgb(picker.PickedColor) ...
// exec() gives Accepted exactly when Picked is set and Rejected when the run
// ended any other way (Esc, a right click, a close request); after a failed
// snapshot it returns Rejected at once without showing anything.
class TCaptureForm : public QDialog
{
    Q_OBJECT

public:
    // Takes the snapshot. settings format the loupe's code text and are copied.
    // The picker is a top-level window of the application whatever parent is
    // given; parent only owns it.
    explicit TCaptureForm(const ColorSettings& settings, QWidget* parent = nullptr);
    ~TCaptureForm() override;

    int exec() override;
    void done(int result) override;

    // Fills the client area and shows the snapshot one device pixel per screen pixel.
    QWidget* img_Captuer = nullptr;
    // The primary screen's size in device pixels, the snapshot's pixels.
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // 0x00BBGGRR of the picked pixel; 0 until a pixel is picked.
    Bgr PickedColor;

    // A click on the picture picked PickedColor.
    bool Picked = false;
    // The screen could not be captured; the user has been told and the picker
    // will not show.
    bool CaptureFailed = false;

    // The snapshot as taken, at the primary screen's device pixel ratio.
    const QImage& snapshot() const { return m_snapshot; }
    // The loupe as it is shown; its places are the snapshot's device pixels.
    const Loupe& loupe() const { return *m_loupe; }

    // Run by a left click on the picture, a press and a release on it; position is
    // the click's place on it.
    void img_CaptuerClick(QPointF position);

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
    // The snapshot pixel a pick takes now; position, a place on the picture, stands
    // in when the pointer is off the primary screen.
    QPoint pixelUnderCursor(QPointF position) const;
    void followCursor(QPointF position);
    void zoomLoupe(int wheelDelta);
    void moveCursorBy(QPoint step);
    // Repaints the part of the picture under a rectangle of device pixels.
    void updatePicture(const QRect& devicePixels);
    // Logical geometry that covers every device pixel of the primary screen.
    QRect screenCover() const;

    QImage m_snapshot;
    ColorSettings m_settings;
    QString m_prefixText;
    std::unique_ptr<Loupe> m_loupe;
    int m_wheelRest = 0;
    bool m_leftDown = false;
    bool m_rightDown = false;
    bool m_keyboardGrabbed = false;
    bool m_watchingExpose = false;
};
