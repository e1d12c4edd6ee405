#include "plainlabel.h"

#include <QPainter>
#include <QStyle>

PlainLabel::PlainLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void PlainLabel::paintEvent(QPaintEvent* event)
{
    // What QLabel adds for a frame, a margin, an indent or wrapping it draws itself.
    const QString shown = text();
    if (textFormat() != Qt::PlainText || wordWrap() || frameShape() != QFrame::NoFrame ||
        margin() != 0 || indent() > 0 || !TextLine::isOneLine(shown)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    m_line.draw(painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                shown, font());
}
