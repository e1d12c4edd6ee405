#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

class QPainter;
class QRect;

// One line of plain text, laid out once and drawn where and as
// QPainter::drawText(rect, alignment, text) draws it, for labels that repaint
// far more often than their text changes: a new colour needs no new shaping.
class TextLine
{
public:
    // Only a text without line breaks is one line.
    static bool isOneLine(const QString& text);

    void draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
              const QFont& font);

private:
    QTextLayout m_layout;
    QString m_text;
    QFont m_font;
    int m_width = -1;
};
