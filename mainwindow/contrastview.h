#pragma once

#include "colorcode.h"

#include <QObject>
#include <optional>

class QLabel;
class QWidget;

// The readability of the sample's pair on the board: the ratio with its level's
// colour, and, for a pair the user has stopped at, a tooltip and a spoken name
// that tell the levels and the lightness contrast. The label lets the mouse
// through to the background picture, which shows the label's tooltip.
class ContrastView : public QObject
{
    Q_OBJECT

public:
    ContrastView(QLabel* label, QWidget* back, QObject* parent);

    // During a drag only the ratio follows; the details wait for its end.
    void UpdateContrastText(Rgb text, Rgb back, bool dragging);
    void dragEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateContrastDetails();

    QLabel* m_label;
    QWidget* m_back;
    Rgb m_text;
    Rgb m_backColor;
    // The tooltip and accessible name wait for the end of a drag.
    bool m_detailsStale = false;
    // The ratio the label shows; none before the first.
    std::optional<double> m_shown;
};
