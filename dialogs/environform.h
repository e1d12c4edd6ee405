#pragma once

#include "colorcode.h"
#include "settings.h"

#include <QDialog>
#include <QList>
#include <QRect>

class Cp932LineEdit;
class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class RadioGroup;

// The settings dialog. It keeps no copy of the options: it reads them from the
// main window's record each time it is shown, and CopyTo writes its controls
// back after the user has confirmed. The colour being edited is given only for
// the preview of the direct format; the dialog never changes it.
//
// The controls are the dialog's own; each carries its member's name as its
// object name, by which tests and tools find it.
class TEnvironForm : public QDialog
{
    Q_OBJECT

public:
    explicit TEnvironForm(const ColorSettings& settings, Rgb editedColor,
                          QWidget* parent = nullptr);
    // Previews the colour the record names as edited (F_Color or F_BakColor by
    // Type), which is the edited colour as the main window last stored it.
    explicit TEnvironForm(const ColorSettings& settings, QWidget* parent = nullptr);

    // Every control goes back, enabled or not, with no check or conversion.
    void CopyTo(ColorSettings& s) const;

    // Tag of the control on which the edit menu was last requested: 0 the user
    // prefix, 1 the direct format, 2 the explanation. The menu's commands and
    // keys act on that control.
    int popupTag() const { return PopupTag; }

    // What the direct format gives for the edited colour, whole; the preview
    // label shows it cut to its width.
    QString directPreviewText() const { return m_previewText; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OptionBinding;
    // Each edited option with the control that shows it, in the order the
    // dialog is filled.
    static const OptionBinding kOptionBindings[];

    void buildControls();
    void buildPreview();
    void buildMenu();
    void buildTabOrder();
    // The whole screen the main window stands on, where the dialog is centred.
    QRect mainWindowScreen() const;

    // Fills the controls; runs as the dialog is shown. Setting a check box or
    // radio group runs its enabling handler exactly when its value changes.
    void FormShow();

    // Enabling rules; each touches only the controls it names.
    void chk_UseHexClick();
    void rg_HeadClick();
    void chk_PuddingClick();
    void chk_DirectSetClick();

    void lbl_UserPrefixClick();
    void lbl_SampleStrClick();

    // The shared edit menu: each request notes the control it came from, the
    // menu sets its items as it opens, and the commands act on that control.
    void ed_UserPrefixContextPopup();
    void ed_DirectTextContextPopup();
    void mem_ExplainContextPopup();
    void cmEnvPopup();
    void cmCutClick();
    void cmCopyClick();
    void cmPasetClick();
    void cmDeleteClick();
    // The edit the menu was last requested on; null for the explanation.
    Cp932LineEdit* menuEdit() const;
    void runMenuCommand(void (*onEdit)(QLineEdit*), void (*onMemo)(QPlainTextEdit*));
    QAction* envCommandFor(const QKeyEvent* event) const;

    // Shows what the direct format in ed_DirectText gives for the edited colour
    // in the byte order chosen in rg_RGB, as a copy would, and warns when the
    // value will not appear as one honoured conversion. It only informs: OK
    // takes any text. Runs on every change of the text and of the byte order.
    void UpdateDirectPreview();

    // Controls, in declaration order.
    QCheckBox* chk_Quote = nullptr;
    QCheckBox* chk_UseHex = nullptr;
    QFrame* pnl_16 = nullptr;
    RadioGroup* rg_Head = nullptr;
    QCheckBox* chk_Capital = nullptr;
    QCheckBox* chk_Pudding = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancesl = nullptr;
    RadioGroup* rg_RGB = nullptr;
    QLabel* lbl_UserPrefix = nullptr;
    Cp932LineEdit* ed_UserPrefix = nullptr;
    QFrame* pnl_DirectSet = nullptr;
    QCheckBox* chk_DirectSet = nullptr;
    Cp932LineEdit* ed_DirectText = nullptr;
    QPlainTextEdit* mem_Explain = nullptr;
    QMenu* cmEnv = nullptr;
    QAction* cmCut = nullptr;
    QAction* cmCopy = nullptr;
    QAction* cmPaset = nullptr;
    QAction* cmDelete = nullptr;
    QLabel* m_limitNote = nullptr;
    RadioGroup* rg_Padding = nullptr;
    QLabel* m_heading = nullptr;
    QGroupBox* gb_Env = nullptr;
    QLabel* lbl_SampleStr = nullptr;
    Cp932LineEdit* ed_SampleStr = nullptr;
    QCheckBox* chk_Mul_Enable = nullptr;
    // The direct-format preview, in the free space of pnl_DirectSet below the
    // memo, and its warning, beside the OK button row; both grey out with the
    // panel.
    QLabel* m_previewCaption = nullptr;
    QLabel* m_directPreview = nullptr;
    QWidget* m_directWarning = nullptr;
    QLabel* m_warningIcon = nullptr;
    QLabel* m_warningText = nullptr;

    const ColorSettings& m_settings;
    const Rgb m_editedColor;
    QString m_previewText;
    // Focus stops in tab order.
    QList<QWidget*> m_tabChain;

    int PopupTag = 0;
};
