#include "textline.h"

#include <QPainter>
#include <QTextLine>

bool TextLine::isOneLine(const QString& text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    return true;
}

void TextLine::draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                    const QString& text, const QFont& font)
{
    if (m_width != rect.width() || text != m_text || font != m_font) {
        m_text = text;
        m_font = font;
        m_width = rect.width();
        m_layout.clearLayout();
        m_layout.setText(text);
        m_layout.setFont(font);
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        m_layout.setTextOption(option);
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        QTextLine line = m_layout.createLine();
        if (line.isValid())
            line.setLineWidth(qreal(rect.width()));
        m_layout.endLayout();
    }
    if (m_layout.lineCount() == 0)
        return;
    const QTextLine line = m_layout.lineAt(0);
    // Not line.height(), which is rounded up: drawText centres the exact ascent
    // and descent.
    const qreal height = line.ascent() + line.descent();
    const qreal advance = line.horizontalAdvance();
    qreal x = 0;
    qreal y = 0;
    if (alignment & Qt::AlignBottom)
        y = rect.height() - height;
    else if (alignment & Qt::AlignVCenter)
        y = (rect.height() - height) / 2;
    if (alignment & Qt::AlignRight)
        x = rect.width() - advance;
    else if (alignment & Qt::AlignHCenter)
        x = (rect.width() - advance) / 2;
    line.draw(&painter, QPointF(rect.x() + x, rect.y() + y));
}
