#include "accellabel.h"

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
    QString shown;
    shown.reserve(m_caption.size());
    for (qsizetype i = 0; i < m_caption.size(); ++i) {
        if (m_caption[i] == QLatin1Char('&')) {
            if (++i >= m_caption.size())
                break;
        }
        shown += m_caption[i];
    }
    return shown;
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
