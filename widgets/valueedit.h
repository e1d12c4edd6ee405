#pragma once

#include <QLineEdit>

// A numeric-entry edit: typed letters are turned to upper case on their way in,
// so the text still counts as typed by the user (its modified flag is set).
// Three digits fit in the 26-pixel width.
class ValueEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ValueEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
