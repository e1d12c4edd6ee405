#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <list>
#include <memory>
#include <unordered_map>

class QPainter;
class QRect;

// A label's one line of plain text, drawn where and as QPainter::drawText(rect,
// alignment, text) draws it, from a layout kept for each text: the board's
// labels repaint on every frame of a drag, and neither a new colour nor a text
// shown before needs shaping again.
class TextLine
{
public:
    // Only a text without line breaks is one line.
    static bool isOneLine(const QString& text);

    void draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
              const QFont& font);

private:
    // A drag goes back and forth over the same values: the layouts of the texts
    // of one channel's whole range are kept, about a kilobyte each.
    static constexpr std::size_t kKept = 256;

    const QTextLayout& layoutFor(const QString& text, const QFont& font, int width);

    std::unordered_map<QString,
                       std::pair<std::unique_ptr<QTextLayout>, std::list<QString>::iterator>>
        m_layouts;
    // Most recently drawn first.
    std::list<QString> m_order;
    QFont m_font;
    int m_width = -1;
};
