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

const QTextLayout& TextLine::layoutFor(const QString& text, const QFont& font, int width)
{
    if (width != m_width || font != m_font) {
        m_layouts.clear();
        m_order.clear();
        m_font = font;
        m_width = width;
    }
    if (const auto found = m_layouts.find(text); found != m_layouts.end()) {
        m_order.splice(m_order.begin(), m_order, found->second.second);
        return *found->second.first;
    }
    if (m_layouts.size() >= kKept) {
        m_layouts.erase(m_order.back());
        m_order.pop_back();
    }
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(qreal(width));
    layout->endLayout();
    m_order.push_front(text);
    const QTextLayout& kept = *layout;
    m_layouts.emplace(text, std::pair{std::move(layout), m_order.begin()});
    return kept;
}

void TextLine::draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                    const QString& text, const QFont& font)
{
    const QTextLayout& layout = layoutFor(text, font, rect.width());
    if (layout.lineCount() == 0)
        return;
    const QTextLine line = layout.lineAt(0);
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
