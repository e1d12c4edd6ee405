#include "valueedit.h"

#include <QKeyEvent>

ValueEdit::ValueEdit(QWidget* parent) : QLineEdit(parent) {}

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
