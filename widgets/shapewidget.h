#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle without outline.
class ShapeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ShapeWidget(QWidget* parent = nullptr);

    void setBrushColor(const QColor& color);
    QColor brushColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
};
