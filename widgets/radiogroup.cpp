#include "radiogroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>
#include <algorithm>

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    connect(m_group, &QButtonGroup::idToggled, this, &RadioGroup::buttonToggled);
}

void RadioGroup::setItems(const QStringList& captions)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_index = -1;
    for (const QString& caption : captions) {
        auto* b = new QRadioButton(caption, this);
        m_group->addButton(b, int(m_buttons.size()));
        m_buttons.append(b);
        b->show();
    }
    updateTabStop();
    arrangeButtons();
}

void RadioGroup::setColumns(int columns)
{
    columns = std::max(columns, 1);
    if (columns == m_columns)
        return;
    m_columns = columns;
    arrangeButtons();
}

void RadioGroup::setItemIndex(int index)
{
    index = std::clamp(index, -1, int(m_buttons.size()) - 1);
    if (index == m_index)
        return;
    if (index >= 0) {
        // buttonToggled takes the new index and reports it.
        m_buttons[index]->setChecked(true);
        return;
    }
    // An exclusive group refuses to lose its checked button.
    m_group->setExclusive(false);
    m_buttons[m_index]->setChecked(false);
    m_group->setExclusive(true);
    m_index = -1;
    updateTabStop();
    Q_EMIT clicked();
}

void RadioGroup::buttonToggled(int id, bool checked)
{
    if (!checked || id == m_index)
        return;
    m_index = id;
    updateTabStop();
    Q_EMIT clicked();
}

// Tab enters the group at its chosen item, the first one when none is chosen.
// Qt on its own moves the stop to whichever button last had the focus.
void RadioGroup::updateTabStop()
{
    const int stop = std::max(m_index, 0);
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        QRadioButton* b = m_buttons[i];
        b->setFocusPolicy(i == stop ? Qt::FocusPolicy(b->focusPolicy() | Qt::TabFocus)
                                    : Qt::FocusPolicy(b->focusPolicy() & ~Qt::TabFocus));
    }
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

void RadioGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        arrangeButtons();
}

// The buttons share the box below the title line evenly, column by column; the
// captions keep their fixed sizes, so the dialog's positions hold.
void RadioGroup::arrangeButtons()
{
    const int n = int(m_buttons.size());
    if (n == 0)
        return;
    const int perColumn = (n + m_columns - 1) / m_columns;
    const int titleHeight = fontMetrics().height();
    const int buttonWidth = (width() - 10) / m_columns;
    const int room = height() - titleHeight - 5;
    const int buttonHeight = room / perColumn;
    const int top = titleHeight + 1 + (room % perColumn) / 2;
    for (int i = 0; i < n; ++i)
        m_buttons[i]->setGeometry((i / perColumn) * buttonWidth + 8,
                                  (i % perColumn) * buttonHeight + top, buttonWidth, buttonHeight);
}
