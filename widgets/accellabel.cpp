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
    // A caption without an access key and on one line, the code shown on the
    // board, is drawn from the layout kept since it last changed.
    if (!m_caption.contains(QLatin1Char('&')) && TextLine::isOneLine(m_caption)) {
        m_line.draw(p, rect(), Qt::AlignCenter, m_caption, font());
        return;
    }
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, m_caption);
}
