#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A titled group of radio buttons addressed by item index, laid out in columns
// that fill top to bottom. Setting the index from code counts as a choice just
// as a click does: clicked() follows every real change of the index, and only
// a real change.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioGroup(QWidget* parent = nullptr);

    // Captions take "&" as the mnemonic marker; "&&" shows one "&". Replacing
    // the items leaves no item chosen and reports no change: it belongs to
    // building the group, not to choosing in it.
    void setItems(const QStringList& captions);
    qsizetype count() const { return m_buttons.size(); }
    QRadioButton* button(qsizetype index) const { return m_buttons.value(index); }

    void setColumns(int columns);
    int columns() const { return m_columns; }

    // -1 when no item is chosen.
    int ItemIndex() const { return m_index; }
    // A value below -1 gives -1 and one past the last item gives the last.
    void setItemIndex(int index);

Q_SIGNALS:
    // The index changed, by the user or by code. Hides QGroupBox::clicked(bool),
    // which a group box that cannot be checked never emits.
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void arrangeButtons();
    void buttonToggled(int id, bool checked);
    void updateTabStop();

    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
    int m_columns = 1;
    int m_index = -1;
};
