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
    QLineEdit* ed_Dummy = nullptr;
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
};
