#pragma once

#include "textline.h"

#include <QLabel>

// A label of one line of plain text that keeps its text's layout between
// paints; it draws what QLabel draws for such a text.
class PlainLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PlainLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextLine m_line;
};
