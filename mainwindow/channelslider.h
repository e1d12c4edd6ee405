#pragma once

#include "colorstate.h"
#include "cursorreader.h"
#include "framepacer.h"
#include "valuetext.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <optional>

class PictureButton;
class ShapeWidget;
class QLineEdit;
class QTimer;
class QWidget;

// One channel's row of the board: the knob on its track, the chip showing the
// channel's pure colour and the value edit of numeric entry. The row owns the
// knob's drag and the edit's typing and says what the user chose; it shows a
// value only when told, so the colour state stays the one place the value lives.
//
// A knob's left edge is its channel's value plus kKnobMin.
class ChannelSlider : public QObject
{
    Q_OBJECT

public:
    static constexpr int kKnobMin = 40;
    static constexpr int kKnobMax = kKnobMin + 255;

    struct Controls
    {
        PictureButton* knob = nullptr;
        ShapeWidget* chip = nullptr;
        // None until numeric entry is first turned on (attachEdit).
        QLineEdit* edit = nullptr;
    };

    // The window bounds the drag: leaving its outer rectangle ends it.
    ChannelSlider(Channel channel, const Controls& controls, QWidget* window);

    Channel channel() const { return m_channel; }
    // The value the knob shows, or during a drag the one it shows next.
    int value() const { return m_value; }
    // Moves the knob and fills the chip; the edit follows too unless the value
    // came from it.
    void setValue(int value, bool fromEntry);
    // Gives the row its value edit, built when numeric entry is first turned on.
    void attachEdit(QLineEdit* edit);
    // Shows or hides the edit; shown, it tells its range and holds the value in
    // that base. A row without an edit has only Off.
    void setEntry(ValueEntry entry);

    bool isDragging() const { return m_dragging; }
    // The knob's left edge minus the press's x.
    int dragOffset() const { return m_dragOffset; }

public Q_SLOTS:
    // pressGlobal: where the press was on the screen; without it, where the cursor
    // is now.
    void SliderMouseDown(Qt::MouseButton button, std::optional<QPoint> pressGlobal = {});
    // Ends a drag; a release of any button anywhere on the window does.
    void SliderMouseUp();
    // Follows the cursor during a drag. Runs each time the event loop has
    // emptied its queue.
    void TrackSlider();
    // Shows at once the value a drag holds back for its next frame.
    void showHeldFrame();
    void EditChange();

Q_SIGNALS:
    // The user set the channel: by the knob, at most once a screen refresh, or
    // by typing (fromEntry).
    void valueChosen(int value, bool fromEntry);
    void dragEnded();
    // The user left the edit, or pressed Enter in it.
    void editingFinished();

private:
    void endDrag();
    // Where the window stands now, frame and all, as the display has it.
    QRect outerRectangle() const;
    void writeEdit();

    Channel m_channel;
    Controls m_controls;
    QWidget* m_window;
    CursorReader m_cursor;
    int m_value = 0;
    ValueEntry m_entry = ValueEntry::Off;

    bool m_dragging = false;
    int m_dragOffset = 0;
    // Where the latest motion the held knob got put the pointer; none before the
    // first of the drag.
    std::optional<QPoint> m_dragMotion;
    // The window's outer rectangle, on the screen, while the drag lasts.
    QRect m_dragBounds;
    FramePacer m_framePacer{0.0};
    // Runs while a drag's latest value waits for its frame.
    QTimer* m_frameTimer = nullptr;
};
