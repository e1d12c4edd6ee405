#include "accellabel.h"

#include "codetext.h"

#include <QPainter>

AccelLabel::AccelLabel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void AccelLabel::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    setAccessibleName(shownText());
    update();
}

QString AccelLabel::shownText() const
{
    return CaptionAsDrawn(m_caption);
}

void AccelLabel::setTextColor(const QColor& color)
{
    m_color = color;
    update();
}

void AccelLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(m_color);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, m_caption);
}
