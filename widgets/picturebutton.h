#pragma once

#include <QPixmap>
#include <QWidget>

// A picture used as a button or knob: it paints its pixmap (whose transparent
// pixels let what lies below show) and reports presses, releases and clicks.
// Its pressed look is whatever lies beneath it, shown by hiding it.
class PictureButton : public QWidget
{
    Q_OBJECT

public:
    explicit PictureButton(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }
    // Where the last press on the picture was, in screen coordinates: a drag that
    // starts there keeps up with a hand that has moved on by the time the press is
    // handled.
    QPoint pressPosition() const { return m_pressPosition; }

Q_SIGNALS:
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button);
    // The pointer moved while a button pressed on the picture is held; the
    // picture gets every such motion, wherever the pointer is. In screen
    // coordinates.
    void moved(QPoint globalPosition);
    // A left press and release on the picture.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
    bool m_leftDown = false;
    QPoint m_pressPosition;
};
