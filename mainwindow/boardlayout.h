#pragma once

#include <QCoreApplication>

class AccelLabel;
class PictureButton;
class PlainLabel;
class ShapeWidget;
class QAction;
class QLineEdit;
class QMenu;
class QWidget;

// The board's controls and its menu, each named as the program always named it
// (its object name, by which tests and screenshots find it).
struct BoardControls
{
    // Controls, in stacking order: each lies above those before it.
    ShapeWidget* shp_Dummy = nullptr;
    PlainLabel* lbl_Sample = nullptr;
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
    PlainLabel* m_contrast = nullptr;
    PictureButton* i_Rbtn = nullptr;
    PictureButton* i_Gbtn = nullptr;
    PictureButton* i_Bbtn = nullptr;
    PictureButton* i_PickBtn = nullptr;
    // The hidden field a copy takes the code from, built when it is first
    // needed (BoardLayout::buildCopyField).
    QLineEdit* ed_Dummy = nullptr;
    // The numeric-entry edits, built when numeric entry is first turned on
    // (BoardLayout::buildValueEdits): until then the board has none.
    QLineEdit* ed_R = nullptr;
    QLineEdit* ed_G = nullptr;
    QLineEdit* ed_B = nullptr;

    // The background's popup menu, in order.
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
    QAction* m_swapColors = nullptr;
    QAction* m_pasteColor = nullptr;
};

// Builds the board on the 320 x 120 window from the layout table: places,
// pictures, fonts, hints and the names screen readers speak. Nothing is
// connected; the window wires the controls to what they do.
class BoardLayout
{
    Q_DECLARE_TR_FUNCTIONS(BoardLayout)

public:
    static BoardControls build(QWidget* window);
    // The line edits are made only when needed, hidden, each from its row of
    // the table: a line edit lays out its text as it is made, in fonts the board
    // does not draw at start. Their rows are the table's last, so they lie above
    // every other control.
    // The numeric-entry edits, once the user turns numeric entry on.
    static void buildValueEdits(BoardControls& board, QWidget* window);
    // The copy's hidden field, once a copy or a test asks for it.
    static void buildCopyField(BoardControls& board, QWidget* window);
};
