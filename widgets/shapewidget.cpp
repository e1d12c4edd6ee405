#include "shapewidget.h"

#include <QPainter>

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ShapeWidget::setBrushColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_color);
}
