#include "valueedit.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// QLineEdit keeps this much room inside its frame on either side, on top of the
// text margins.
constexpr int kLineEditInnerMargin = 2;

} // namespace

ValueEdit::ValueEdit(QWidget* parent) : QLineEdit(parent) {}

bool ValueEdit::event(QEvent* event)
{
    // Three digits of the 12-pixel font and the cursor behind them take 24 of the
    // 26 pixels, more than the frame and QLineEdit's inner room leave; the edit
    // would scroll the first digit under its left border. The text starts one
    // pixel inside the frame instead. The frame's width is the style's, known
    // once the edit is polished.
    if (event->type() == QEvent::Polish) {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        const int margin = 1 - frame - kLineEditInnerMargin;
        setTextMargins(margin, 0, margin, 0);
    }
    return QLineEdit::event(event);
}

void ValueEdit::keyPressEvent(QKeyEvent* event)
{
    const QString upper = event->text().toUpper();
    if (upper == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent raised(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                     ushort(event->count()));
    QLineEdit::keyPressEvent(&raised);
    event->setAccepted(raised.isAccepted());
}

void ValueEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString upper = event->commitString().toUpper();
    if (upper == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent raised(event->preeditString(), event->attributes());
    raised.setCommitString(upper, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&raised);
}
