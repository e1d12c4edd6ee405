#pragma once

#include "codetext.h"
#include "colorcode.h"
#include "cursorreader.h"
#include "settings.h"
#include "valuetext.h"

#include <QWidget>
#include <memory>

class AccelLabel;
class PictureButton;
class ShapeWidget;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

// The main window: the sample, the three channel sliders, the code read-out and
// the shell's own buttons on a 320 x 120 skinned board.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    // Builds the window, reads the settings and runs the instance check. When the
    // user refuses a second instance, TerminateRequested is set and the window
    // must not be shown.
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Colour state and code text.
    void UpdatePrefixText();
    void UpdateStatusText();
    void UpdateCodeText();
    void SetSliders(ColorCode value);
    void RecalcColor(bool fromEntry);
    void SelectEditColor();
    void i_Sw_ForClick();
    void i_Sw_BackClick();

    // Sliders and numeric entry.
    void SliderMouseDown(PictureButton* knob, Qt::MouseButton button);
    void FormMouseUp();
    void TrackSlider();
    void ShowValueEdits(bool show);
    void SetValueEdits(bool hex);
    void ed_RChange();
    void ed_GChange();
    void ed_BChange();
    void pmDecimalClick();
    void pmHexDecimalClick();

    // Shell commands.
    void i_Move1Click();
    void i_Move2Click();
    void i_ExitBtnClick();
    void i_SmallBtnClick();
    void i_CopyBtnClick();
    void i_BackStartDrag();
    void i_BackDragOver();
    void swTimerTimer();
    void pmFrameClick();
    void pmOpenHelpClick();
    void pmAboutClick();
    void i_EnvBtnClick();
    void i_PickBtnClick();

    // Additions to the board: the readability of the pair, the exchange of the
    // two colours, and a colour read from the clipboard.
    void UpdateContrastText();
    void SwapColorsClick();
    void PasteColorClick();

    // The settings record, owned for the whole run.
    ColorSettings Settings;
    QString IniFileName;
    QString HelpFileName;
    bool TerminateRequested = false;

    // Derived texts and values.
    QString PrefixText;
    QString CodeText;
    QString DisplayText;
    QString DirectText;
    QString StatusText;
    ColorCode RgbValue = 0;
    PlatformColor BgrValue = 0;
    PlatformColor DisplayColor = 0;

    // Drag of a knob.
    bool Dragging = false;
    int DragOffset = 0;

    // Shell state.
    bool MoveEnabled = true;
    bool FrameShown = false;
    int PendingButton = 0;
    int DragOffsetX = 0;
    int DragOffsetY = 0;

    std::unique_ptr<CursorReader> Cursor;

    // Controls, in creation (and stacking) order.
    ShapeWidget* shp_Dummy = nullptr;
    QLabel* lbl_Sample = nullptr;
    PictureButton* i_Back = nullptr;
    PictureButton* i_ExitBtn = nullptr;
    PictureButton* i_SmallBtn = nullptr;
    ShapeWidget* shp_R = nullptr;
    ShapeWidget* shp_G = nullptr;
    ShapeWidget* shp_B = nullptr;
    PictureButton* i_Move2 = nullptr;
    PictureButton* i_Move1 = nullptr;
    PictureButton* i_EnvBtn = nullptr;
    PictureButton* i_Sw_Back = nullptr;
    PictureButton* i_Sw_For = nullptr;
    PictureButton* i_CopyBtn = nullptr;
    AccelLabel* lbl_Stat = nullptr;
    AccelLabel* lbl_Data = nullptr;
    PictureButton* i_Rbtn = nullptr;
    PictureButton* i_Gbtn = nullptr;
    PictureButton* i_Bbtn = nullptr;
    PictureButton* i_PickBtn = nullptr;
    QLineEdit* ed_Dummy = nullptr;
    QLineEdit* ed_R = nullptr;
    QLineEdit* ed_G = nullptr;
    QLineEdit* ed_B = nullptr;
    QTimer* swTimer = nullptr;
    QMenu* pMenu = nullptr;
    QAction* pm_CopyToClip = nullptr;
    QAction* N1 = nullptr;
    QAction* pmOpenHelp = nullptr;
    QAction* pmAbout = nullptr;
    QAction* N2 = nullptr;
    QAction* pmFrame = nullptr;
    QMenu* pmValueMenu = nullptr;
    QAction* pmValue = nullptr;
    QAction* pmDecimal = nullptr;
    QAction* pmHexDecimal = nullptr;

    QLabel* m_contrast = nullptr;
    QAction* m_swapColors = nullptr;
    QAction* m_pasteColor = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    bool FormClose();
    void buildControls();
    void buildMenu();
    void applyColorKey();
    void valueEditChanged(QLineEdit* edit, PictureButton* knob);
    ValueEntry valueEntry() const;
    void switchValueEntry(QAction* clicked, QAction* other, const QString& range, bool hex);
    void pressButton(int command, PictureButton* button);

    bool m_backDragging = false;
};

// The one main window of the process.
extern TMainForm* MainForm;
