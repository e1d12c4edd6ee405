#pragma once

#include <QLineEdit>
#include <QString>

// A line edit lays its text out anew on every setText, even the same text in a
// hidden edit.
inline void setTextIfChanged(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}
