#pragma once

#include "cursorreader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>

class PictureButton;
class QWidget;

// The skinned board's dealings with the desktop: the colour key that makes its
// corners see-through, the position lock with its pins (the locked board stays
// above other windows), the standard frame shown on demand, and moving the
// window by a drag on the background picture. What the window manager makes of
// these lives here, apart from the colour and the commands.
class WindowShell : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        // The background picture, which lies over the sample.
        PictureButton* back = nullptr;
        // The white pin, seen while the board can be moved, over the dark one.
        PictureButton* move1 = nullptr;
        PictureButton* move2 = nullptr;
    };

    // samplePanel: the inside of the skin's sample panel, where the sample shows
    // through the background and which the colour key leaves solid.
    WindowShell(QWidget* window, const Controls& controls, QRect samplePanel);

    bool moveEnabled() const { return m_moveEnabled; }
    bool frameShown() const { return m_frameShown; }
    // The board's position minus the press's on the background.
    QPoint moveOffset() const { return m_moveOffset; }
    // Where the board's client area stands on the screen, as the window manager
    // has placed it.
    QPoint boardPosition() const;

    // Makes the pixels of the key colour see-through, as the board is painted
    // now; with the frame shown, none are.
    void applyColorKey();

public Q_SLOTS:
    void i_Move1Click();
    void i_Move2Click();
    void i_BackStartDrag();
    void i_BackDragOver();
    // The menu's check mark has already turned.
    void pmFrameClick();

Q_SIGNALS:
    // A right click on the background asks for the menu, at this place on the
    // screen.
    void menuRequested(QPoint globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endBackDrag();
    void endPressForSystemMove(QPoint pressGlobal);
    bool systemMoveEvent(QEvent* event);
    // Puts the client area there, whatever frame surrounds it.
    void moveBoardTo(QPoint clientPosition);
    // After a change of the frame: puts the board back where it stood if the
    // window manager has moved it since.
    void keepPlaceThroughFrameChange();

    QWidget* m_window;
    Controls m_controls;
    QRect m_samplePanel;
    CursorReader m_cursor;
    bool m_moveEnabled = true;
    bool m_frameShown = false;
    bool m_backDragging = false;
    // The window manager has been asked to move the board for the press on it.
    bool m_systemMove = false;
    // The window manager has been offered this press's move already.
    bool m_systemMoveTried = false;
    // Since the window manager was asked to move the board; one that moves it
    // takes the pointer well within kSystemMoveAnswerMs.
    QElapsedTimer m_systemMoveAsked;
    static constexpr qint64 kSystemMoveAnswerMs = 150;
    QPoint m_moveOffset;
    // Where the client area stood when the frame last changed, and since when. A
    // window manager may put the new frame round the board after it has answered
    // the move back, and place it by a rule of its own; it does so within a few
    // milliseconds, so moves later than kFrameChangeMs are the user's.
    QPoint m_placeBeforeFrameChange;
    QElapsedTimer m_frameChanged;
    int m_frameChangeCorrections = 0;
    static constexpr qint64 kFrameChangeMs = 1000;
    static constexpr int kMaxFrameChangeCorrections = 4;
};
