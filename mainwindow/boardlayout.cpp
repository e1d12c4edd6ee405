#include "boardlayout.h"

#include "accellabel.h"
#include "colorcode.h"
#include "fonts.h"
#include "keyedwindow.h"
#include "picturebutton.h"
#include "pictures.h"
#include "plainlabel.h"
#include "shapewidget.h"
#include "valueedit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <variant>

namespace {

using Slot = std::variant<ShapeWidget * BoardControls::*, PlainLabel * BoardControls::*,
                          AccelLabel * BoardControls::*, PictureButton * BoardControls::*,
                          QLineEdit * BoardControls::*>;

enum class Kind
{
    Plain,
    // The copy's hidden field, made when it is first needed.
    CopyField,
    // A numeric-entry edit, made when numeric entry is first turned on.
    ValueEdit,
};

// One control of the board. A hint is the control's tooltip and the name and
// description a screen reader gives; a control without one may still have a
// name or a description of its own.
struct Row
{
    const char* name;
    Slot slot;
    QRect place;
    const char* picture = nullptr;
    const char* hint = nullptr;
    const char* accessibleName = nullptr;
    const char* description = nullptr;
    bool hidden = false;
    Kind kind = Kind::Plain;
};

// The object name is the member's name.
#define CONTROL(member) #member, &BoardControls::member

// In stacking order: control, place, picture, hint, name for screen readers,
// description, hidden at start.
// clang-format off
const Row kLayout[] = {
    {CONTROL(shp_Dummy), {6, 4, 195, 63}, nullptr, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "背景色"), nullptr, false},
    {CONTROL(lbl_Sample), {9, 19, 175, 33}, nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "サンプル"), false},
    {CONTROL(i_Back), {0, 0, 320, 120}, "back", nullptr, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "ドラッグでウインドウを移動、右クリックでメニュー"), false},
    {CONTROL(i_ExitBtn), {300, 8, 12, 11}, "exit", QT_TRANSLATE_NOOP("BoardLayout", "終了"), nullptr, nullptr, false},
    {CONTROL(i_SmallBtn), {286, 8, 14, 11}, "small", QT_TRANSLATE_NOOP("BoardLayout", "最小化"), nullptr, nullptr, false},
    {CONTROL(shp_R), {17, 68, 15, 7}, nullptr, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "赤"), nullptr, false},
    {CONTROL(shp_G), {17, 82, 15, 7}, nullptr, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "緑"), nullptr, false},
    {CONTROL(shp_B), {17, 96, 15, 7}, nullptr, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "青"), nullptr, false},
    {CONTROL(i_Move2), {272, 8, 13, 11}, "move2", QT_TRANSLATE_NOOP("BoardLayout", "ウインドウを移動可能にする"), nullptr, nullptr, false},
    {CONTROL(i_Move1), {272, 8, 13, 11}, "move1", QT_TRANSLATE_NOOP("BoardLayout", "ウインドウの位置を固定"), nullptr, nullptr, false},
    {CONTROL(i_EnvBtn), {215, 12, 8, 19}, "env", QT_TRANSLATE_NOOP("BoardLayout", "動作設定"), nullptr, nullptr, false},
    {CONTROL(i_Sw_Back), {192, 38, 16, 15}, "sw_back", QT_TRANSLATE_NOOP("BoardLayout", "背景色（クリックで切り替え）"), nullptr, nullptr, true},
    {CONTROL(i_Sw_For), {192, 38, 16, 15}, "sw_for", QT_TRANSLATE_NOOP("BoardLayout", "文字色（クリックで切り替え）"), nullptr, nullptr, false},
    {CONTROL(i_CopyBtn), {191, 15, 18, 16}, "copy", QT_TRANSLATE_NOOP("BoardLayout", "クリップボードへコピー"), nullptr, nullptr, false},
    {CONTROL(lbl_Stat), {232, 29, 71, 11}, nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "表示形式"), false},
    {CONTROL(lbl_Data), {234, 41, 67, 11}, nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "カラーコード"), false},
    // Below the tracks, under the knobs' reach, so it covers none of the board's
    // controls.
    {CONTROL(m_contrast), {150, 107, 150, 11}, nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "コントラスト比"), false},
    {CONTROL(i_Rbtn), {66, 62, 13, 17}, "knob_r", nullptr, QT_TRANSLATE_NOOP("BoardLayout", "赤の輝度"), QT_TRANSLATE_NOOP("BoardLayout", "赤のスライダー（ドラッグで変更）"), false},
    {CONTROL(i_Gbtn), {66, 78, 13, 17}, "knob_g", nullptr, QT_TRANSLATE_NOOP("BoardLayout", "緑の輝度"), QT_TRANSLATE_NOOP("BoardLayout", "緑のスライダー（ドラッグで変更）"), false},
    {CONTROL(i_Bbtn), {66, 92, 13, 17}, "knob_b", nullptr, QT_TRANSLATE_NOOP("BoardLayout", "青の輝度"), QT_TRANSLATE_NOOP("BoardLayout", "青のスライダー（ドラッグで変更）"), false},
    {CONTROL(i_PickBtn), {214, 38, 7, 14}, "pick", QT_TRANSLATE_NOOP("BoardLayout", "カラーピッカー"), nullptr, nullptr, false},
    {CONTROL(ed_Dummy), {2, 30, 121, 20}, nullptr, nullptr, nullptr, nullptr, true, Kind::CopyField},
    {CONTROL(ed_R), {11, 60, 26, 16}, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "赤の輝度"), nullptr, nullptr, true, Kind::ValueEdit},
    {CONTROL(ed_G), {11, 76, 26, 16}, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "緑の輝度"), nullptr, nullptr, true, Kind::ValueEdit},
    {CONTROL(ed_B), {11, 92, 26, 16}, nullptr, QT_TRANSLATE_NOOP("BoardLayout", "青の輝度"), nullptr, nullptr, true, Kind::ValueEdit},
};
// clang-format on

#undef CONTROL

QString translated(const char* text)
{
    return QCoreApplication::translate("BoardLayout", text);
}

QWidget* create(BoardControls& board, const Row& row, QWidget* window)
{
    return std::visit(
        [&](auto slot) -> QWidget* {
            using Control = std::remove_pointer_t<std::remove_reference_t<decltype(board.*slot)>>;
            Control* c = nullptr;
            if constexpr (std::is_same_v<Control, QLineEdit>) {
                c = row.kind == Kind::ValueEdit ? new ValueEdit(window) : new QLineEdit(window);
            } else {
                c = new Control(window);
            }
            board.*slot = c;
            return c;
        },
        row.slot);
}

void place(QWidget* control, const Row& row)
{
    control->setObjectName(QLatin1StringView(row.name));
    if (auto* b = qobject_cast<PictureButton*>(control))
        b->setPicture(LoadPicture(QLatin1StringView(row.picture)));
    control->setGeometry(row.place);
    if (row.hint) {
        // The hint names the control for screen readers too.
        control->setToolTip(translated(row.hint));
        control->setAccessibleName(translated(row.hint));
        control->setAccessibleDescription(translated(row.hint));
    }
    if (row.accessibleName)
        control->setAccessibleName(translated(row.accessibleName));
    if (row.description)
        control->setAccessibleDescription(translated(row.description));
    if (row.hidden)
        control->hide();
}

void placeRows(BoardControls& board, QWidget* window, Kind kind)
{
    for (const Row& row : kLayout)
        if (row.kind == kind)
            place(create(board, row, window), row);
}

// Names the action as the program always has.
QAction* named(QAction* action, const char* name)
{
    action->setObjectName(QLatin1StringView(name));
    return action;
}

QAction* checkItem(QMenu* menu, const char* name, const QString& text)
{
    QAction* a = named(menu->addAction(text), name);
    a->setCheckable(true);
    return a;
}

void buildMenu(BoardControls& b, QWidget* window)
{
    b.pMenu = new QMenu(window);
    b.pMenu->setObjectName(QStringLiteral("pMenu"));
    b.pm_CopyToClip =
        named(b.pMenu->addAction(BoardLayout::tr("カラーコードをコピー")), "pm_CopyToClip");
    b.pm_CopyToClip->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Also while the menu is closed, as long as no edit takes the keys.
    b.pm_CopyToClip->setShortcutContext(Qt::WindowShortcut);
    window->addAction(b.pm_CopyToClip);
    b.N1 = named(b.pMenu->addSeparator(), "N1");
    b.pmOpenHelp = named(b.pMenu->addAction(BoardLayout::tr("ヘルプを開く(&H)")), "pmOpenHelp");
    b.pmAbout = named(b.pMenu->addAction(BoardLayout::tr("バージョン情報(&A)")), "pmAbout");
    b.N2 = named(b.pMenu->addSeparator(), "N2");
    b.pmFrame = checkItem(b.pMenu, "pmFrame", BoardLayout::tr("フレームを表示"));
    b.pmValueMenu = b.pMenu->addMenu(BoardLayout::tr("数値入力"));
    b.pmValueMenu->setObjectName(QStringLiteral("pmValueMenu"));
    b.pmValue = named(b.pmValueMenu->menuAction(), "pmValue");
    b.pmValue->setCheckable(true);
    b.pmDecimal = checkItem(b.pmValueMenu, "pmDecimal", BoardLayout::tr("１０進(&D)"));
    b.pmDecimal->setData(0);
    b.pmHexDecimal = checkItem(b.pmValueMenu, "pmHexDecimal", BoardLayout::tr("１６進(&H)"));
    b.pmHexDecimal->setData(1);

    b.pMenu->addSeparator();
    b.m_swapColors =
        named(b.pMenu->addAction(BoardLayout::tr("文字色と背景色を入れ替え(&S)")), "m_swapColors");
    b.m_pasteColor =
        named(b.pMenu->addAction(BoardLayout::tr("カラーコードを貼り付け(&V)")), "m_pasteColor");
    b.m_pasteColor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    b.m_pasteColor->setShortcutContext(Qt::WindowShortcut);
    window->addAction(b.m_pasteColor);
}

} // namespace

BoardControls BoardLayout::build(QWidget* window)
{
    window->setWindowTitle(QStringLiteral("Ozmel"));
    window->setFixedSize(320, 120);
    window->setWindowIcon(QIcon(LoadPicture(QStringLiteral("icon"))));
    // The window's own colour is the key colour, which the board's corners let
    // show.
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, ToQColor(kKeyColor));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    if (platform::keyedWindowNeedsAlpha())
        window->setAttribute(Qt::WA_TranslucentBackground);
    window->setFont(UiFont());

    BoardControls b;
    placeRows(b, window, Kind::Plain);

    b.lbl_Sample->setAlignment(Qt::AlignCenter);
    b.lbl_Sample->setTextFormat(Qt::PlainText);
    b.lbl_Sample->setFont(PixelFont(kPMincho, 29, true));
    b.lbl_Sample->setAutoFillBackground(true);
    QPalette samplePalette = b.lbl_Sample->palette();
    samplePalette.setColor(QPalette::WindowText, Qt::white);
    samplePalette.setColor(QPalette::Window, Qt::white);
    b.lbl_Sample->setPalette(samplePalette);
    b.lbl_Sample->setText(QStringLiteral("O z m e l"));
    b.i_Back->setAccessibleName(QStringLiteral("Ozmel"));

    b.lbl_Stat->setFont(UiFont(11));
    b.lbl_Stat->setCaption(tr("16進RGB"));
    b.lbl_Data->setFont(PixelFont(kGothic, 11));
    b.lbl_Data->setCaption(QStringLiteral("0x00FFFFFF"));

    b.m_contrast->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b.m_contrast->setFont(UiFont(9));
    b.m_contrast->setAttribute(Qt::WA_TranslucentBackground);
    // Presses go to the background picture beneath, which moves the window; the
    // background shows the label's tooltip.
    b.m_contrast->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (PictureButton* knob : {b.i_Rbtn, b.i_Gbtn, b.i_Bbtn})
        knob->setCursor(Qt::PointingHandCursor);
    buildMenu(b, window);
    return b;
}

void BoardLayout::buildCopyField(BoardControls& board, QWidget* window)
{
    placeRows(board, window, Kind::CopyField);
}

void BoardLayout::buildValueEdits(BoardControls& board, QWidget* window)
{
    placeRows(board, window, Kind::ValueEdit);
    for (QLineEdit* e : {board.ed_R, board.ed_G, board.ed_B}) {
        e->setFont(UiFont());
        e->setMaxLength(3);
    }
    QWidget::setTabOrder(board.ed_R, board.ed_G);
    QWidget::setTabOrder(board.ed_G, board.ed_B);
}
