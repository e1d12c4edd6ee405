#pragma once

#include "textline.h"

#include <QWidget>

// A transparent label whose caption marks its access key with "&": a single
// "&" underlines the next character and "&&" shows one "&".
class AccelLabel : public QWidget
{
    Q_OBJECT

public:
    explicit AccelLabel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return m_caption; }
    // The text as drawn, without mnemonic markers.
    QString shownText() const;

    void setTextColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QColor m_color = Qt::black;
    TextLine m_line;
};
