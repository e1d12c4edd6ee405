#include "mainform.h"

#include "aboutform.h"
#include "accellabel.h"
#include "captureform.h"
#include "colorparse.h"
#include "contrast.h"
#include "cp932.h"
#include "environform.h"
#include "errors.h"
#include "fonts.h"
#include "instancecheck.h"
#include "messagebox.h"
#include "paths.h"
#include "picturebutton.h"
#include "pictures.h"
#include "platform.h"
#include "settingsplace.h"
#include "shapewidget.h"
#include "valueedit.h"
#include "windowposition.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <malloc.h>

TMainForm* MainForm = nullptr;

namespace {

// The knob being dragged; one drag at a time for the whole process.
PictureButton* DragKnob = nullptr;

constexpr int kKnobMin = 40;
constexpr int kKnobMax = 295;

QColor ToQColor(PlatformColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QFont pixelFont(const char* family, int pixels, bool bold = false)
{
    QFont f(QString::fromUtf8(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

PictureButton* pictureButton(QWidget* parent, const char* picture, QRect geometry,
                             const QString& hint = QString())
{
    auto* b = new PictureButton(parent);
    b->setPicture(LoadPicture(QString::fromLatin1(picture)));
    b->setGeometry(geometry);
    // The hint names the button for screen readers too.
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setAccessibleDescription(hint);
    }
    return b;
}

ShapeWidget* shape(QWidget* parent, QRect geometry, const QColor& color)
{
    auto* s = new ShapeWidget(parent);
    s->setGeometry(geometry);
    s->setBrushColor(color);
    return s;
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // 1. The window from its layout. The native window exists from here on,
    // unmapped, so the instance check below sees it.
    buildControls();
    winId();

    // 2. Texts start empty.
    PrefixText.clear();
    CodeText.clear();
    DisplayText.clear();
    DirectText.clear();
    StatusText.clear();
    Settings.Sample.clear();
    Settings.UserPrefix.clear();
    Settings.Direct.clear();

    // 3., 4. The help file lies beside the executable; settingsplace.h says
    // where the settings live.
    const QString exe = QCoreApplication::applicationFilePath();
    HelpFileName = ChangeFileExt(exe, QStringLiteral(".hlp"));
    IniFileName = ThisProgramsSettingsPlace().file;

    // 5. The position is used as stored, even off every screen.
    Settings = ReadSettings(IniFileName);
    move(ApplicableWindowPosition(Settings.Left, Settings.Top));

    // 6. Instance check.
    InstanceCheck check;
    check.Reset();
    platform::Platform::instance().enumWindows([&](const platform::TopLevelWindow& w) {
        return check.EnumInstanceWindowsProc(true, w.pid, w.title, w.className);
    });
    if (!Settings.MultiExec && check.OtherInstanceFound) {
        const int answer = ShowMessageBox(
            QStringLiteral("現在多重起動を禁止しています。\n禁止を無視して起動しますか？"),
            QStringLiteral("警告"), kMbQuestion);
        if (answer == kIdNo) {
            TerminateRequested = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    }

    FormCreate();
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::buildControls()
{
    setWindowTitle(QStringLiteral("Ozmel"));
    setFixedSize(320, 120);
    setWindowIcon(QIcon(LoadPicture(QStringLiteral("icon"))));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(kKeyColor));
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(pixelFont(kUiGothic, 12));

    shp_Dummy = shape(this, QRect(6, 4, 195, 63), Qt::white);
    shp_Dummy->setAccessibleName(QStringLiteral("背景色"));

    lbl_Sample = new QLabel(this);
    lbl_Sample->setGeometry(9, 19, 175, 33);
    lbl_Sample->setAlignment(Qt::AlignCenter);
    lbl_Sample->setTextFormat(Qt::PlainText);
    lbl_Sample->setFont(pixelFont(kPMincho, 29, true));
    lbl_Sample->setAutoFillBackground(true);
    QPalette samplePalette = lbl_Sample->palette();
    samplePalette.setColor(QPalette::WindowText, Qt::white);
    samplePalette.setColor(QPalette::Window, Qt::white);
    lbl_Sample->setPalette(samplePalette);
    lbl_Sample->setText(QStringLiteral("O z m e l"));
    lbl_Sample->setAccessibleDescription(QStringLiteral("サンプル"));

    i_Back = pictureButton(this, "back", QRect(0, 0, 320, 120));
    i_Back->setContextMenuPolicy(Qt::CustomContextMenu);
    i_Back->setAccessibleName(QStringLiteral("Ozmel"));
    i_Back->setAccessibleDescription(
        QStringLiteral("ドラッグでウインドウを移動、右クリックでメニュー"));

    i_ExitBtn = pictureButton(this, "exit", QRect(300, 8, 12, 11), QStringLiteral("終了"));
    i_SmallBtn = pictureButton(this, "small", QRect(286, 8, 14, 11), QStringLiteral("最小化"));
    shp_R = shape(this, QRect(17, 68, 15, 7), Qt::red);
    shp_G = shape(this, QRect(17, 82, 15, 7), QColor(0, 255, 0));
    shp_B = shape(this, QRect(17, 96, 15, 7), Qt::blue);
    shp_R->setAccessibleName(QStringLiteral("赤"));
    shp_G->setAccessibleName(QStringLiteral("緑"));
    shp_B->setAccessibleName(QStringLiteral("青"));
    i_Move2 = pictureButton(this, "move2", QRect(272, 8, 13, 11),
                            QStringLiteral("ウインドウを移動可能にする"));
    i_Move1 = pictureButton(this, "move1", QRect(272, 8, 13, 11),
                            QStringLiteral("ウインドウの位置を固定"));
    i_EnvBtn = pictureButton(this, "env", QRect(215, 12, 8, 19), QStringLiteral("動作設定"));
    i_Sw_Back = pictureButton(this, "sw_back", QRect(192, 38, 16, 15),
                              QStringLiteral("背景色（クリックで切り替え）"));
    i_Sw_Back->hide();
    i_Sw_For = pictureButton(this, "sw_for", QRect(192, 38, 16, 15),
                             QStringLiteral("文字色（クリックで切り替え）"));
    i_CopyBtn = pictureButton(this, "copy", QRect(191, 15, 18, 16),
                              QStringLiteral("クリップボードへコピー"));

    lbl_Stat = new AccelLabel(this);
    lbl_Stat->setGeometry(232, 29, 71, 11);
    lbl_Stat->setFont(pixelFont(kUiGothic, 11));
    lbl_Stat->setCaption(QStringLiteral("16進RGB"));
    lbl_Stat->setAccessibleDescription(QStringLiteral("表示形式"));
    lbl_Data = new AccelLabel(this);
    lbl_Data->setGeometry(234, 41, 67, 11);
    lbl_Data->setFont(pixelFont(kGothic, 11));
    lbl_Data->setCaption(QStringLiteral("0x00FFFFFF"));
    lbl_Data->setAccessibleDescription(QStringLiteral("カラーコード"));

    // Below the tracks, under the knobs' reach, so no specified control is covered.
    m_contrast = new QLabel(this);
    m_contrast->setGeometry(150, 107, 150, 11);
    m_contrast->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_contrast->setFont(pixelFont(kUiGothic, 9));
    m_contrast->setAttribute(Qt::WA_TranslucentBackground);
    m_contrast->setAccessibleDescription(QStringLiteral("コントラスト比"));
    // Presses go to the background picture beneath, which moves the window; the
    // background shows the label's tooltip.
    m_contrast->setAttribute(Qt::WA_TransparentForMouseEvents);

    i_Rbtn = pictureButton(this, "knob_r", QRect(66, 62, 13, 17));
    i_Gbtn = pictureButton(this, "knob_g", QRect(66, 78, 13, 17));
    i_Bbtn = pictureButton(this, "knob_b", QRect(66, 92, 13, 17));
    const QString channelNames[] = {QStringLiteral("赤"), QStringLiteral("緑"),
                                    QStringLiteral("青")};
    int tag = 0;
    for (PictureButton* knob : {i_Rbtn, i_Gbtn, i_Bbtn}) {
        knob->setCursor(Qt::PointingHandCursor);
        knob->setAccessibleName(channelNames[tag] + QStringLiteral("の輝度"));
        knob->setAccessibleDescription(channelNames[tag++] +
                                       QStringLiteral("のスライダー（ドラッグで変更）"));
        connect(knob, &PictureButton::pressed, this,
                [this, knob](Qt::MouseButton button) { SliderMouseDown(knob, button); });
        connect(knob, &PictureButton::released, this, [this] { FormMouseUp(); });
    }

    i_PickBtn =
        pictureButton(this, "pick", QRect(214, 38, 7, 14), QStringLiteral("カラーピッカー"));

    ed_Dummy = new QLineEdit(this);
    ed_Dummy->setGeometry(2, 30, 121, 20);
    ed_Dummy->hide();

    const QString hints[] = {QStringLiteral("赤の輝度"), QStringLiteral("緑の輝度"),
                             QStringLiteral("青の輝度")};
    const int tops[] = {60, 76, 92};
    QLineEdit** edits[] = {&ed_R, &ed_G, &ed_B};
    for (int i = 0; i < 3; ++i) {
        auto* e = new ValueEdit(this);
        e->setGeometry(11, tops[i], 26, 16);
        e->setFont(pixelFont(kUiGothic, 12));
        e->setMaxLength(3);
        e->setToolTip(hints[i]);
        e->setAccessibleName(hints[i]);
        e->setAccessibleDescription(hints[i]);
        e->setTextMargins(0, 0, 0, 0);
        e->hide();
        *edits[i] = e;
    }
    setTabOrder(ed_R, ed_G);
    setTabOrder(ed_G, ed_B);
    connect(ed_R, &QLineEdit::textChanged, this, &TMainForm::ed_RChange);
    connect(ed_G, &QLineEdit::textChanged, this, &TMainForm::ed_GChange);
    connect(ed_B, &QLineEdit::textChanged, this, &TMainForm::ed_BChange);

    swTimer = new QTimer(this);
    swTimer->setInterval(100);
    connect(swTimer, &QTimer::timeout, this, &TMainForm::swTimerTimer);

    buildMenu();

    connect(i_Move1, &PictureButton::clicked, this, &TMainForm::i_Move1Click);
    connect(i_Move2, &PictureButton::clicked, this, &TMainForm::i_Move2Click);
    connect(i_ExitBtn, &PictureButton::clicked, this, &TMainForm::i_ExitBtnClick);
    connect(i_SmallBtn, &PictureButton::clicked, this, &TMainForm::i_SmallBtnClick);
    connect(i_CopyBtn, &PictureButton::clicked, this, &TMainForm::i_CopyBtnClick);
    connect(i_EnvBtn, &PictureButton::clicked, this, &TMainForm::i_EnvBtnClick);
    connect(i_PickBtn, &PictureButton::clicked, this, &TMainForm::i_PickBtnClick);
    connect(i_Sw_For, &PictureButton::clicked, this, &TMainForm::i_Sw_ForClick);
    connect(i_Sw_Back, &PictureButton::clicked, this, &TMainForm::i_Sw_BackClick);

    // The background picture: a left press starts moving the window, the right
    // button opens the menu, and moves while it is held carry the window along.
    connect(i_Back, &PictureButton::pressed, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) {
            m_backDragging = true;
            i_BackStartDrag();
        }
    });
    connect(i_Back, &PictureButton::released, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton && m_backDragging) {
            m_backDragging = false;
            QGuiApplication::restoreOverrideCursor();
        }
        FormMouseUp();
    });
    connect(i_Back, &QWidget::customContextMenuRequested, this,
            [this](const QPoint&) { pMenu->popup(QCursor::pos()); });
    i_Back->installEventFilter(this);
}

void TMainForm::buildMenu()
{
    pMenu = new QMenu(this);
    pm_CopyToClip = pMenu->addAction(QStringLiteral("カラーコードをコピー"));
    pm_CopyToClip->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Also while the menu is closed, as long as no edit takes the keys.
    pm_CopyToClip->setShortcutContext(Qt::WindowShortcut);
    addAction(pm_CopyToClip);
    connect(pm_CopyToClip, &QAction::triggered, this, &TMainForm::i_CopyBtnClick);
    N1 = pMenu->addSeparator();
    pmOpenHelp = pMenu->addAction(QStringLiteral("ヘルプを開く(&H)"));
    connect(pmOpenHelp, &QAction::triggered, this, &TMainForm::pmOpenHelpClick);
    pmAbout = pMenu->addAction(QStringLiteral("バージョン情報(&A)"));
    connect(pmAbout, &QAction::triggered, this, &TMainForm::pmAboutClick);
    N2 = pMenu->addSeparator();
    pmFrame = pMenu->addAction(QStringLiteral("フレームを表示"));
    pmFrame->setCheckable(true);
    connect(pmFrame, &QAction::triggered, this, &TMainForm::pmFrameClick);
    pmValueMenu = pMenu->addMenu(QStringLiteral("数値入力"));
    pmValue = pmValueMenu->menuAction();
    pmValue->setCheckable(true);
    pmDecimal = pmValueMenu->addAction(QStringLiteral("１０進(&D)"));
    pmDecimal->setCheckable(true);
    pmDecimal->setData(0);
    connect(pmDecimal, &QAction::triggered, this, &TMainForm::pmDecimalClick);
    pmHexDecimal = pmValueMenu->addAction(QStringLiteral("１６進(&H)"));
    pmHexDecimal->setCheckable(true);
    pmHexDecimal->setData(1);
    connect(pmHexDecimal, &QAction::triggered, this, &TMainForm::pmHexDecimalClick);

    pMenu->addSeparator();
    m_swapColors = pMenu->addAction(QStringLiteral("文字色と背景色を入れ替え(&S)"));
    connect(m_swapColors, &QAction::triggered, this, &TMainForm::SwapColorsClick);
    m_pasteColor = pMenu->addAction(QStringLiteral("カラーコードを貼り付け(&V)"));
    m_pasteColor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    m_pasteColor->setShortcutContext(Qt::WindowShortcut);
    addAction(m_pasteColor);
    connect(m_pasteColor, &QAction::triggered, this, &TMainForm::PasteColorClick);
}

void TMainForm::FormCreate()
{
    // 1. Slider tracking runs each time the event loop has emptied its queue.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TMainForm::TrackSlider);
    // 2.
    Cursor = std::make_unique<CursorReader>();
    // 3. Frame hidden, window movable.
    FrameShown = false;
    MoveEnabled = true;
    // 4. - 6.
    UpdatePrefixText();
    lbl_Sample->setText(cp932::decode(Settings.Sample));
    QPalette pal = lbl_Sample->palette();
    pal.setColor(QPalette::WindowText, ToQColor(ToDisplayColor(ColorCode(Settings.F_Color))));
    pal.setColor(QPalette::Window, ToQColor(ToDisplayColor(ColorCode(Settings.F_BakColor))));
    lbl_Sample->setPalette(pal);
    shp_Dummy->setBrushColor(ToQColor(ToDisplayColor(ColorCode(Settings.F_BakColor))));
    // 7.
    i_Rbtn->move(i_Rbtn->x(), 64);
    i_Gbtn->move(i_Gbtn->x(), 78);
    i_Bbtn->move(i_Bbtn->x(), 92);
    // 8. - 10.
    SelectEditColor();
    UpdateStatusText();
    Dragging = false;
    // The colour key takes effect on what is painted now.
    applyColorKey();
}

bool TMainForm::FormClose()
{
    Settings.Left = x();
    Settings.Top = y();
    try {
        WriteSettings(IniFileName, Settings);
    } catch (const OzmelError& e) {
        // The window stays open and working; a later close tries again.
        ShowErrorMessage(e.message());
        return false;
    }
    Cursor.reset();
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

// ---- Colour state and code text ----

void TMainForm::UpdatePrefixText()
{
    PrefixText = PrefixTextFor(Settings.Prefix, Settings.UserPrefix);
}

void TMainForm::UpdateStatusText()
{
    StatusText = StatusTextFor(Settings.Mode, Settings.RGB);
    lbl_Stat->setCaption(StatusText);
}

void TMainForm::UpdateCodeText()
{
    const CodeTexts t = FormatCodeText(Settings, PrefixText, RgbValue);
    CodeText = t.CodeText;
    DisplayText = t.DisplayText;
    // The direct text keeps its last value while the direct format is off.
    if (t.DirectText)
        DirectText = *t.DirectText;
    lbl_Data->setCaption(DisplayText);
    ed_Dummy->setText(t.CopyText);
}

void TMainForm::SetSliders(ColorCode value)
{
    i_Bbtn->move(int(value & 0xFF) + kKnobMin, i_Bbtn->y());
    i_Gbtn->move(int((value >> 8) & 0xFF) + kKnobMin, i_Gbtn->y());
    i_Rbtn->move(int((value >> 16) & 0xFF) + kKnobMin, i_Rbtn->y());
}

void TMainForm::RecalcColor(bool fromEntry)
{
    const auto r = ColorCode(i_Rbtn->x() - kKnobMin);
    const auto g = ColorCode(i_Gbtn->x() - kKnobMin);
    const auto b = ColorCode(i_Bbtn->x() - kKnobMin);
    BgrValue = b * 65536 + g * 256 + r;
    DisplayColor = BgrValue == kKeyColor ? 0xFFFFFF : BgrValue;
    RgbValue = r * 65536 + g * 256 + b;

    shp_R->setBrushColor(QColor(int(r), 0, 0));
    shp_G->setBrushColor(QColor(0, int(g), 0));
    shp_B->setBrushColor(QColor(0, 0, int(b)));

    if (!fromEntry) {
        if (pmDecimal->isChecked())
            SetValueEdits(false);
        else if (pmHexDecimal->isChecked())
            SetValueEdits(true);
    }

    QPalette pal = lbl_Sample->palette();
    if (Settings.Type) {
        Settings.F_Color = int(RgbValue);
        pal.setColor(QPalette::WindowText, ToQColor(DisplayColor));
    } else {
        Settings.F_BakColor = int(RgbValue);
        pal.setColor(QPalette::Window, ToQColor(DisplayColor));
        shp_Dummy->setBrushColor(ToQColor(DisplayColor));
    }
    lbl_Sample->setPalette(pal);

    UpdateCodeText();
    UpdateContrastText();
}

void TMainForm::SelectEditColor()
{
    if (Settings.Type) {
        i_Sw_Back->hide();
        i_Sw_For->show();
        SetSliders(ColorCode(Settings.F_Color));
    } else {
        i_Sw_Back->show();
        i_Sw_For->hide();
        SetSliders(ColorCode(Settings.F_BakColor));
    }
    RecalcColor(false);
}

void TMainForm::i_Sw_ForClick()
{
    Settings.Type = !Settings.Type;
    SelectEditColor();
}

void TMainForm::i_Sw_BackClick()
{
    Settings.Type = !Settings.Type;
    SelectEditColor();
}

// ---- Sliders and numeric entry ----

void TMainForm::SliderMouseDown(PictureButton* knob, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    Dragging = true;
    DragKnob = knob;
    DragOffset = knob->x() - Cursor->GetCursorPos().x();
}

void TMainForm::FormMouseUp()
{
    if (Dragging)
        Dragging = false;
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event)
{
    FormMouseUp();
    QWidget::mouseReleaseEvent(event);
}

void TMainForm::TrackSlider()
{
    if (!Dragging || !Cursor || !DragKnob)
        return;
    const QPoint cursor = Cursor->GetCursorPos();
    const QRect outer = frameGeometry();
    // The outer rectangle's far edges count as inside.
    if (cursor.y() < outer.top() || cursor.y() > outer.top() + outer.height() ||
        cursor.x() < outer.left() || cursor.x() > outer.left() + outer.width()) {
        Dragging = false;
        return;
    }
    const int left = std::clamp(cursor.x() + DragOffset, kKnobMin, kKnobMax);
    DragKnob->move(left, DragKnob->y());
    RecalcColor(false);
}

void TMainForm::ShowValueEdits(bool show)
{
    ed_R->setVisible(show);
    ed_G->setVisible(show);
    ed_B->setVisible(show);
}

void TMainForm::SetValueEdits(bool hex)
{
    const std::pair<QLineEdit*, PictureButton*> pairs[] = {
        {ed_R, i_Rbtn}, {ed_G, i_Gbtn}, {ed_B, i_Bbtn}};
    for (const auto& [edit, knob] : pairs) {
        const int v = knob->x() - kKnobMin;
        edit->setText(hex ? QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0'))
                          : QString::number(v));
    }
}

ValueEntry TMainForm::valueEntry() const
{
    if (pmHexDecimal->isChecked())
        return ValueEntry::Hexadecimal;
    if (pmDecimal->isChecked())
        return ValueEntry::Decimal;
    return ValueEntry::Off;
}

void TMainForm::valueEditChanged(QLineEdit* edit, PictureButton* knob)
{
    // The program's own writes clear the flag, so they never come back here.
    if (!edit->isModified())
        return;
    const QString text = edit->text();
    if (text.isEmpty())
        return;
    // A character that has no CP932 form is no digit either.
    const QByteArray bytes = cp932::encode(text).value_or(QByteArray("\x80"));
    const ValueEntry entry = valueEntry();
    const int r = CheckValueText(bytes, entry);
    const QString numberError = QStringLiteral("数値エラー");
    const QString rangeError = QStringLiteral("数値範囲エラー");
    auto warn = [edit](const QString& message, const QString& caption) {
        ShowMessageBox(message, caption, kMbWarning);
        edit->setFocus();
    };
    if (r == -2) {
        warn(QStringLiteral("半角数字または１６進数字で指定してください。\n"
                            "記入できる数字は 0～9 A～F または a～f です。"),
             numberError);
        return;
    }
    if (r == -1) {
        warn(QStringLiteral("半角数字で指定してください。\n記入できる数字は 0～9 です。"),
             numberError);
        return;
    }
    const int v = r == 0 ? bytes.toInt() : HexToInt(bytes, r);
    if (entry == ValueEntry::Decimal && (v < 0 || v > 255)) {
        warn(QStringLiteral("数値範囲は 0～255 までです。"), rangeError);
        return;
    }
    if (entry == ValueEntry::Hexadecimal && (v < 0 || v > 255)) {
        warn(QStringLiteral("数値範囲は 00～FF までです。"), rangeError);
        return;
    }
    knob->move(v + kKnobMin, knob->y());
    RecalcColor(true);
}

void TMainForm::ed_RChange()
{
    valueEditChanged(ed_R, i_Rbtn);
}

void TMainForm::ed_GChange()
{
    valueEditChanged(ed_G, i_Gbtn);
}

void TMainForm::ed_BChange()
{
    valueEditChanged(ed_B, i_Bbtn);
}

void TMainForm::pmDecimalClick()
{
    switchValueEntry(pmDecimal, pmHexDecimal, QStringLiteral("(0～255)"), false);
}

void TMainForm::pmHexDecimalClick()
{
    switchValueEntry(pmHexDecimal, pmDecimal, QStringLiteral("(00～FF)"), true);
}

// The clicked entry has already inverted its own check mark.
void TMainForm::switchValueEntry(QAction* clicked, QAction* other, const QString& range, bool hex)
{
    if (clicked->isChecked()) {
        other->setChecked(false);
        pmValue->setChecked(true);
        ed_R->setToolTip(QStringLiteral("赤の輝度") + range);
        ed_G->setToolTip(QStringLiteral("緑の輝度") + range);
        ed_B->setToolTip(QStringLiteral("青の輝度") + range);
        SetValueEdits(hex);
    } else {
        pmValue->setChecked(false);
    }
    ShowValueEdits(pmValue->isChecked());
}

// ---- Window shell ----

void TMainForm::applyColorKey()
{
    if (FrameShown) {
        clearMask();
        return;
    }
    // Pixels of exactly the key colour are see-through and click-through. The
    // sample never paints that colour, so only the board's corners fall out.
    QImage shot(size(), QImage::Format_RGB32);
    render(&shot);
    // A bitmap made from a MaskInColor mask leaves exactly the matching pixels out.
    const QImage keyed = shot.createMaskFromColor(ToQColor(kKeyColor).rgb(), Qt::MaskInColor);
    setMask(QBitmap::fromImage(keyed));
}

void TMainForm::i_Move1Click()
{
    MoveEnabled = false;
    i_Move2->show();
    i_Move1->hide();
    platform::Platform::instance().setTopmost(this, true);
}

void TMainForm::i_Move2Click()
{
    MoveEnabled = true;
    i_Move1->show();
    i_Move2->hide();
    platform::Platform::instance().setTopmost(this, false);
}

void TMainForm::i_ExitBtnClick()
{
    pressButton(0, i_ExitBtn);
}

void TMainForm::i_SmallBtnClick()
{
    pressButton(1, i_SmallBtn);
}

void TMainForm::i_CopyBtnClick()
{
    pressButton(2, i_CopyBtn);
}

// The hidden picture shows the pressed look until the tick; a second press
// within the 100 ms replaces the command without restarting the interval.
void TMainForm::pressButton(int command, PictureButton* button)
{
    PendingButton = command;
    button->hide();
    if (!swTimer->isActive())
        swTimer->start();
}

void TMainForm::swTimerTimer()
{
    swTimer->stop();
    // A press whose command a later press replaced gets its picture back too,
    // so no button is left looking pressed.
    i_ExitBtn->show();
    i_SmallBtn->show();
    i_CopyBtn->show();
    switch (PendingButton) {
    case 0:
        close();
        break;
    case 1:
        showMinimized();
        break;
    case 2:
        ed_Dummy->selectAll();
        ed_Dummy->copy();
        break;
    default:
        break;
    }
}

void TMainForm::i_BackStartDrag()
{
    const QPoint cursor = Cursor->GetCursorPos();
    DragOffsetX = x() - cursor.x();
    DragOffsetY = y() - cursor.y();
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

void TMainForm::i_BackDragOver()
{
    if (!MoveEnabled)
        return;
    const QPoint cursor = Cursor->GetCursorPos();
    move(cursor.x() + DragOffsetX, cursor.y() + DragOffsetY);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == i_Back && event->type() == QEvent::ToolTip) {
        const auto* he = static_cast<QHelpEvent*>(event);
        if (m_contrast->geometry().contains(i_Back->mapTo(this, he->pos()))) {
            QToolTip::showText(he->globalPos(), m_contrast->toolTip(), this);
            return true;
        }
    }
    if (watched == i_Back && event->type() == QEvent::MouseMove && m_backDragging) {
        // Only movements over the background picture itself carry the window.
        const auto* me = static_cast<QMouseEvent*>(event);
        const QPoint inWindow = i_Back->mapTo(this, me->position().toPoint());
        const bool overBack = rect().contains(inWindow) && childAt(inWindow) == i_Back;
        QGuiApplication::changeOverrideCursor(overBack ? Qt::ArrowCursor : Qt::ForbiddenCursor);
        if (overBack)
            i_BackDragOver();
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::pmFrameClick()
{
    FrameShown = !FrameShown;
    const QPoint position = pos();
    if (FrameShown) {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
    } else {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    }
    applyColorKey();
    // The client area stays 320 x 120; the frame adds to the outer size.
    setFixedSize(320, 120);
    move(position);
    show();
    if (!MoveEnabled)
        platform::Platform::instance().setTopmost(this, true);
}

void TMainForm::pmOpenHelpClick()
{
    platform::Platform::instance().openFile(HelpFileName);
}

void TMainForm::UpdateContrastText()
{
    const double ratio = ContrastRatio(ColorCode(Settings.F_Color) & 0xFFFFFF,
                                       ColorCode(Settings.F_BakColor) & 0xFFFFFF);
    m_contrast->setText(ContrastBoardText(ratio));
    m_contrast->setToolTip(ContrastToolTip(ratio));
    m_contrast->setAccessibleName(m_contrast->toolTip());
    QPalette pal = m_contrast->palette();
    pal.setColor(QPalette::WindowText, ContrastLevelsFor(ratio).normalAA  ? QColor(190, 226, 190)
                                       : ContrastLevelsFor(ratio).largeAA ? QColor(232, 214, 160)
                                                                          : QColor(240, 170, 160));
    m_contrast->setPalette(pal);
}

void TMainForm::SwapColorsClick()
{
    std::swap(Settings.F_Color, Settings.F_BakColor);
    // The colour not being edited is painted only here; the edited one follows
    // from the knobs.
    QPalette pal = lbl_Sample->palette();
    pal.setColor(QPalette::WindowText, ToQColor(ToDisplayColor(ColorCode(Settings.F_Color))));
    pal.setColor(QPalette::Window, ToQColor(ToDisplayColor(ColorCode(Settings.F_BakColor))));
    lbl_Sample->setPalette(pal);
    shp_Dummy->setBrushColor(ToQColor(ToDisplayColor(ColorCode(Settings.F_BakColor))));
    SelectEditColor();
}

void TMainForm::PasteColorClick()
{
    const QString text = QGuiApplication::clipboard()->text();
    const auto color = ParseColorText(text, Settings);
    if (!color) {
        ShowMessageBox(QStringLiteral("クリップボードの内容はカラーコードとして読めません。\n"
                                      "例: #12ABEF、rgb(18, 171, 239)、red"),
                       QStringLiteral("貼り付けエラー"), kMbWarning);
        return;
    }
    SetSliders(*color);
    RecalcColor(false);
}

void TMainForm::pmAboutClick()
{
    TAboutForm box(this);
    box.exec();
}

void TMainForm::i_EnvBtnClick()
{
    i_EnvBtn->hide();
    {
        TEnvironForm dialog(Settings, RgbValue, this);
        if (dialog.exec() == QDialog::Accepted)
            dialog.CopyTo(Settings);
    }
    try {
        WriteMultiExec(IniFileName, Settings);
    } catch (const OzmelError& e) {
        // The confirmed options stay in effect, so the display still follows them.
        ShowErrorMessage(e.message());
    }
    lbl_Sample->setText(cp932::decode(Settings.Sample));
    UpdatePrefixText();
    i_EnvBtn->show();
    UpdateStatusText();
    UpdateCodeText();
}

void TMainForm::i_PickBtnClick()
{
    i_PickBtn->hide();
    {
        TCaptureForm picker(Settings);
        // A run that ends without a click on the picture, or a snapshot that could
        // not be taken, leaves the edited colour as it was.
        if (!picker.CaptureFailed && picker.exec() == QDialog::Accepted && picker.Picked) {
            SetSliders(ToColorCode(picker.PickedColor));
            RecalcColor(false);
        }
    }
    // The snapshot was freed with the picker; hand the screen-sized blocks back
    // to the system instead of keeping them in the heap for the next pick.
    malloc_trim(0);
    i_PickBtn->show();
}
