#include "mainform.h"

#include "aboutform.h"
#include "accellabel.h"
#include "apca.h"
#include "captureform.h"
#include "channelslider.h"
#include "clipboardreader.h"
#include "closewayout.h"
#include "colormenus.h"
#include "colorparse.h"
#include "colorpaste.h"
#include "commandbuttons.h"
#include "contrast.h"
#include "cp932.h"
#include "environform.h"
#include "errors.h"
#include "fonts.h"
#include "helpcommand.h"
#include "instancecheck.h"
#include "keyedwindow.h"
#include "messagebox.h"
#include "picturebutton.h"
#include "pictures.h"
#include "plainlabel.h"
#include "settingsplace.h"
#include "shapewidget.h"
#include "valueedit.h"
#include "valuetext.h"
#include "windowposition.h"
#include "windowshell.h"
#include "windowsystem.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace {

// A line edit lays its text out anew on every setText, even the same text in a
// hidden edit.
void setTextIfChanged(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// The inside of the skin's sample panel, where the sample label shows through.
constexpr QRect kSamplePanel(16, 15, 164, 37);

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
    // The native window exists from here on, unmapped, so the instance check
    // below sees it.
    buildControls();
    winId();
    m_closeClock.start();
    m_closeRetry = new QTimer(this);
    m_closeRetry->setSingleShot(true);
    m_closeRetry->setInterval(CloseWrite::kRetryMs);
    connect(m_closeRetry, &QTimer::timeout, this, &QWidget::close);

    // settingsplace.h says where the settings live; helpcommand.h where the
    // manual is.
    m_iniFileName = ThisProgramsSettingsPlace().file;

    // The position is used as stored, even off every screen, as far as X11
    // carries it.
    m_colors.setSettings(ReadSettings(m_iniFileName));
    m_colorMenus->recent() = ReadRecentColors(m_iniFileName);
    const QPoint position = ApplicableWindowPosition(settings().Left, settings().Top);
    move(position);
    // The move sends nothing when the window already stands there (at 0, 0 on the
    // first start), and a window manager would then place the board itself: the
    // stored position is the user's, whatever its value.
    windowHandle()->setPosition(position);

    InstanceCheck check;
    check.Reset();
    platform::windowSystem().enumWindows([&](const platform::TopLevelWindow& w) {
        return check.EnumInstanceWindowsProc(true, w.pid, w.title, w.className);
    });
    if (!settings().MultiExec && check.OtherInstanceFound) {
        const MessageBoxAnswer answer =
            ShowMessageBox(tr("現在多重起動を禁止しています。\n禁止を無視して起動しますか？"),
                           tr("警告"), MessageBoxStyle::Question);
        if (answer == MessageBoxAnswer::No) {
            m_terminateRequested = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    }

    FormCreate();
}

TMainForm::~TMainForm()
{
    // The value edits lose the focus while QWidget destroys them, after this
    // object's own part has gone.
    for (ChannelSlider* s : m_sliders)
        s->disconnect(this);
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
    if (platform::keyedWindowNeedsAlpha())
        setAttribute(Qt::WA_TranslucentBackground);
    setFont(pixelFont(kUiGothic, 12));

    shp_Dummy = shape(this, QRect(6, 4, 195, 63), Qt::white);
    shp_Dummy->setAccessibleName(tr("背景色"));

    lbl_Sample = new PlainLabel(this);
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
    lbl_Sample->setAccessibleDescription(tr("サンプル"));

    i_Back = pictureButton(this, "back", QRect(0, 0, 320, 120));
    i_Back->setAccessibleName(QStringLiteral("Ozmel"));
    i_Back->setAccessibleDescription(tr("ドラッグでウインドウを移動、右クリックでメニュー"));

    i_ExitBtn = pictureButton(this, "exit", QRect(300, 8, 12, 11), tr("終了"));
    i_SmallBtn = pictureButton(this, "small", QRect(286, 8, 14, 11), tr("最小化"));
    shp_R = shape(this, QRect(17, 68, 15, 7), Qt::red);
    shp_G = shape(this, QRect(17, 82, 15, 7), QColor(0, 255, 0));
    shp_B = shape(this, QRect(17, 96, 15, 7), Qt::blue);
    shp_R->setAccessibleName(tr("赤"));
    shp_G->setAccessibleName(tr("緑"));
    shp_B->setAccessibleName(tr("青"));
    i_Move2 = pictureButton(this, "move2", QRect(272, 8, 13, 11), tr("ウインドウを移動可能にする"));
    i_Move1 = pictureButton(this, "move1", QRect(272, 8, 13, 11), tr("ウインドウの位置を固定"));
    i_EnvBtn = pictureButton(this, "env", QRect(215, 12, 8, 19), tr("動作設定"));
    i_Sw_Back =
        pictureButton(this, "sw_back", QRect(192, 38, 16, 15), tr("背景色（クリックで切り替え）"));
    i_Sw_Back->hide();
    i_Sw_For =
        pictureButton(this, "sw_for", QRect(192, 38, 16, 15), tr("文字色（クリックで切り替え）"));
    i_CopyBtn = pictureButton(this, "copy", QRect(191, 15, 18, 16), tr("クリップボードへコピー"));

    lbl_Stat = new AccelLabel(this);
    lbl_Stat->setGeometry(232, 29, 71, 11);
    lbl_Stat->setFont(pixelFont(kUiGothic, 11));
    lbl_Stat->setCaption(tr("16進RGB"));
    lbl_Stat->setAccessibleDescription(tr("表示形式"));
    lbl_Data = new AccelLabel(this);
    lbl_Data->setGeometry(234, 41, 67, 11);
    lbl_Data->setFont(pixelFont(kGothic, 11));
    lbl_Data->setCaption(QStringLiteral("0x00FFFFFF"));
    lbl_Data->setAccessibleDescription(tr("カラーコード"));

    // Below the tracks, under the knobs' reach, so it covers none of the board's
    // controls.
    m_contrast = new PlainLabel(this);
    m_contrast->setGeometry(150, 107, 150, 11);
    m_contrast->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_contrast->setFont(pixelFont(kUiGothic, 9));
    m_contrast->setAttribute(Qt::WA_TranslucentBackground);
    m_contrast->setAccessibleDescription(tr("コントラスト比"));
    // Presses go to the background picture beneath, which moves the window; the
    // background shows the label's tooltip.
    m_contrast->setAttribute(Qt::WA_TransparentForMouseEvents);

    i_Rbtn = pictureButton(this, "knob_r", QRect(66, 62, 13, 17));
    i_Gbtn = pictureButton(this, "knob_g", QRect(66, 78, 13, 17));
    i_Bbtn = pictureButton(this, "knob_b", QRect(66, 92, 13, 17));
    const QString channelNames[] = {tr("赤"), tr("緑"), tr("青")};
    int tag = 0;
    for (PictureButton* knob : {i_Rbtn, i_Gbtn, i_Bbtn}) {
        knob->setCursor(Qt::PointingHandCursor);
        knob->setAccessibleName(channelNames[tag] + tr("の輝度"));
        knob->setAccessibleDescription(channelNames[tag++] + tr("のスライダー（ドラッグで変更）"));
    }

    i_PickBtn = pictureButton(this, "pick", QRect(214, 38, 7, 14), tr("カラーピッカー"));

    ed_Dummy = new QLineEdit(this);
    ed_Dummy->setGeometry(2, 30, 121, 20);
    ed_Dummy->hide();

    const QString hints[] = {tr("赤の輝度"), tr("緑の輝度"), tr("青の輝度")};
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
        e->hide();
        *edits[i] = e;
    }
    setTabOrder(ed_R, ed_G);
    setTabOrder(ed_G, ed_B);
    m_sliders = {new ChannelSlider(Channel::Red, {i_Rbtn, shp_R, ed_R}, this),
                 new ChannelSlider(Channel::Green, {i_Gbtn, shp_G, ed_G}, this),
                 new ChannelSlider(Channel::Blue, {i_Bbtn, shp_B, ed_B}, this)};
    for (ChannelSlider* s : m_sliders) {
        connect(s, &ChannelSlider::valueChosen, this, [this, s](int value, bool fromEntry) {
            m_colors.setChannel(s->channel(), value, fromEntry);
            if (fromEntry)
                m_typedUnrecorded = true;
        });
        connect(&m_colors, &ColorStateAdapter::colorChanged, s,
                [this, s](bool typed) { showChannel(s, typed); });
        connect(s, &ChannelSlider::dragEnded, this, &TMainForm::dragEnded);
        // A typed colour counts as taken once the user leaves the edit or presses Enter.
        connect(s, &ChannelSlider::editingFinished, this, [this] {
            if (m_typedUnrecorded)
                recordRecentColor();
        });
    }

    m_buttons = new CommandButtons({i_ExitBtn, i_SmallBtn, i_CopyBtn}, this);
    connect(m_buttons, &CommandButtons::commandDue, this, &TMainForm::runCommand);
    m_paste = new ColorPaste(colorState(), this);
    connect(m_paste, &ColorPaste::colorPasted, this, [this](Rgb color) {
        SetSliders(color);
        recordRecentColor();
    });

    connect(&m_colors, &ColorStateAdapter::colorChanged, this, &TMainForm::RecalcColor);
    connect(&m_colors, &ColorStateAdapter::editedChanged, this, &TMainForm::SelectEditColor);
    connect(&m_colors, &ColorStateAdapter::optionsChanged, this, &TMainForm::UpdateStatusText);
    connect(&m_colors, &ColorStateAdapter::optionsChanged, this, &TMainForm::UpdateCodeText);
    connect(&m_colors, &ColorStateAdapter::optionsChanged, this, &TMainForm::showSampleText);

    buildMenu();
    nameControls();

    connect(i_EnvBtn, &PictureButton::clicked, this, &TMainForm::i_EnvBtnClick);
    connect(i_PickBtn, &PictureButton::clicked, this, &TMainForm::i_PickBtnClick);
    connect(i_Sw_For, &PictureButton::clicked, this, &TMainForm::i_Sw_ForClick);
    connect(i_Sw_Back, &PictureButton::clicked, this, &TMainForm::i_Sw_BackClick);

    m_shell = new WindowShell(this, {i_Back, i_Move1, i_Move2}, kSamplePanel);
    connect(m_shell, &WindowShell::menuRequested, pMenu, [this](QPoint at) { pMenu->popup(at); });
    connect(pmFrame, &QAction::triggered, m_shell, &WindowShell::pmFrameClick);
    connect(i_Back, &PictureButton::released, this, &TMainForm::FormMouseUp);
    i_Back->installEventFilter(this);
}

void TMainForm::buildMenu()
{
    pMenu = new QMenu(this);
    pm_CopyToClip = pMenu->addAction(tr("カラーコードをコピー"));
    pm_CopyToClip->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Also while the menu is closed, as long as no edit takes the keys.
    pm_CopyToClip->setShortcutContext(Qt::WindowShortcut);
    addAction(pm_CopyToClip);
    connect(pm_CopyToClip, &QAction::triggered, m_buttons, &CommandButtons::i_CopyBtnClick);
    N1 = pMenu->addSeparator();
    pmOpenHelp = pMenu->addAction(tr("ヘルプを開く(&H)"));
    connect(pmOpenHelp, &QAction::triggered, this, &TMainForm::pmOpenHelpClick);
    pmAbout = pMenu->addAction(tr("バージョン情報(&A)"));
    connect(pmAbout, &QAction::triggered, this, &TMainForm::pmAboutClick);
    N2 = pMenu->addSeparator();
    pmFrame = pMenu->addAction(tr("フレームを表示"));
    pmFrame->setCheckable(true);
    pmValueMenu = pMenu->addMenu(tr("数値入力"));
    pmValue = pmValueMenu->menuAction();
    pmValue->setCheckable(true);
    pmDecimal = pmValueMenu->addAction(tr("１０進(&D)"));
    pmDecimal->setCheckable(true);
    pmDecimal->setData(0);
    connect(pmDecimal, &QAction::triggered, this, &TMainForm::pmDecimalClick);
    pmHexDecimal = pmValueMenu->addAction(tr("１６進(&H)"));
    pmHexDecimal->setCheckable(true);
    pmHexDecimal->setData(1);
    connect(pmHexDecimal, &QAction::triggered, this, &TMainForm::pmHexDecimalClick);

    pMenu->addSeparator();
    m_swapColors = pMenu->addAction(tr("文字色と背景色を入れ替え(&S)"));
    connect(m_swapColors, &QAction::triggered, this, &TMainForm::SwapColorsClick);
    m_pasteColor = pMenu->addAction(tr("カラーコードを貼り付け(&V)"));
    m_pasteColor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    m_pasteColor->setShortcutContext(Qt::WindowShortcut);
    addAction(m_pasteColor);
    connect(m_pasteColor, &QAction::triggered, m_paste, &ColorPaste::PasteColorClick);
    buildColorMenus();
}

void TMainForm::buildColorMenus()
{
    ColorMenuHost host;
    host.editedColor = [this] { return colorState().rgbValue(); };
    host.otherColor = [this] {
        return (colorState().editingText() ? settings().F_BakColor : settings().F_Color)
            .withoutHighByte();
    };
    host.takeColor = [this](Rgb c) { SetSliders(c); };
    host.copyText = [this](Rgb c) {
        return FormatCodeText(settings(), colorState().prefixText(), c).CopyText;
    };
    m_colorMenus = new ColorMenus(pMenu, std::move(host), this);
}

const RecentColors& TMainForm::recentColors() const
{
    return m_colorMenus->recent();
}

void TMainForm::recordRecentColor()
{
    m_colorMenus->recent().Add(colorState().rgbValue());
    m_typedUnrecorded = false;
}

void TMainForm::nameControls()
{
    const std::pair<QObject*, const char*> controls[] = {
        {shp_Dummy, "shp_Dummy"},
        {lbl_Sample, "lbl_Sample"},
        {i_Back, "i_Back"},
        {i_ExitBtn, "i_ExitBtn"},
        {i_SmallBtn, "i_SmallBtn"},
        {shp_R, "shp_R"},
        {shp_G, "shp_G"},
        {shp_B, "shp_B"},
        {i_Move2, "i_Move2"},
        {i_Move1, "i_Move1"},
        {i_EnvBtn, "i_EnvBtn"},
        {i_Sw_Back, "i_Sw_Back"},
        {i_Sw_For, "i_Sw_For"},
        {i_CopyBtn, "i_CopyBtn"},
        {lbl_Stat, "lbl_Stat"},
        {lbl_Data, "lbl_Data"},
        {i_Rbtn, "i_Rbtn"},
        {i_Gbtn, "i_Gbtn"},
        {i_Bbtn, "i_Bbtn"},
        {i_PickBtn, "i_PickBtn"},
        {ed_Dummy, "ed_Dummy"},
        {ed_R, "ed_R"},
        {ed_G, "ed_G"},
        {ed_B, "ed_B"},
        {pMenu, "pMenu"},
        {pm_CopyToClip, "pm_CopyToClip"},
        {N1, "N1"},
        {pmOpenHelp, "pmOpenHelp"},
        {pmAbout, "pmAbout"},
        {N2, "N2"},
        {pmFrame, "pmFrame"},
        {pmValueMenu, "pmValueMenu"},
        {pmValue, "pmValue"},
        {pmDecimal, "pmDecimal"},
        {pmHexDecimal, "pmHexDecimal"},
        {m_contrast, "m_contrast"},
        {m_swapColors, "m_swapColors"},
        {m_pasteColor, "m_pasteColor"},
    };
    for (const auto& [control, name] : controls)
        control->setObjectName(QLatin1String(name));
}

void TMainForm::FormCreate()
{
    // Slider tracking runs each time the event loop has emptied its queue.
    for (ChannelSlider* s : m_sliders)
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, s,
                &ChannelSlider::TrackSlider);
    // The knobs take their rows on the tracks.
    i_Rbtn->move(i_Rbtn->x(), 64);
    i_Gbtn->move(i_Gbtn->x(), 78);
    i_Bbtn->move(i_Bbtn->x(), 92);
    // Every view shows the state as read.
    showSampleText();
    SelectEditColor();
    for (ChannelSlider* s : m_sliders)
        showChannel(s, false);
    RecalcColor(false);
    UpdateStatusText();
    // The colour key takes effect on what is painted now.
    m_shell->applyColorKey();
}

bool TMainForm::FormClose()
{
    m_colors.setWindowPosition(x(), y());
    for (;;) {
        CloseWrite::Result result = CloseWrite::Result::Written;
        QString message;
        try {
            // Never waits here: while another instance holds the file the window
            // goes on painting and answering, and the retry timer comes back.
            WriteAtClose(m_iniFileName, settings(), m_colorMenus->recent(),
                         regularfile::LockWait::None);
        } catch (const FileBusyError& e) {
            result = CloseWrite::Result::Busy;
            message = e.message();
        } catch (const OzmelError& e) {
            result = CloseWrite::Result::Refused;
            message = e.message();
        }
        CloseWrite::Step step = m_closeWrite.Attempted(result, m_closeClock.elapsed());
        if (step == CloseWrite::Step::AskWayOut)
            step = m_closeWrite.Answered(AskCloseWayOut(message));
        if (step == CloseWrite::Step::WriteAgain)
            continue;
        if (step == CloseWrite::Step::ShowError)
            ShowErrorMessage(message); // the window stays open and working
        if (step == CloseWrite::Step::RetrySoon)
            m_closeRetry->start();
        if (step != CloseWrite::Step::Close)
            return false;
        break;
    }
    m_closeRetry->stop();
    for (ChannelSlider* s : m_sliders)
        disconnect(QAbstractEventDispatcher::instance(), nullptr, s, nullptr);
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    for (ChannelSlider* s : m_sliders)
        s->showHeldFrame();
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

// ---- Colour state and code text ----

void TMainForm::UpdateStatusText()
{
    lbl_Stat->setCaption(colorState().statusText());
}

void TMainForm::UpdateCodeText()
{
    lbl_Data->setCaption(colorState().displayText());
    // Only a copy reads the hidden field, and none can come while the held knob
    // has the mouse: a drag fills it once, when it ends.
    if (!isDragging())
        setTextIfChanged(ed_Dummy, colorState().copyText());
}

void TMainForm::showSampleText()
{
    lbl_Sample->setText(cp932::decode(settings().Sample));
}

void TMainForm::showChannel(ChannelSlider* slider, bool typed)
{
    slider->setValue(colorState().channel(slider->channel()), typed);
}

void TMainForm::SetSliders(Rgb value)
{
    m_colors.setChannels(value);
}

// Both colours of the sample; the background also fills the board behind it.
void TMainForm::paintSample()
{
    const QColor text = ToQColor(ToDisplayColor(settings().F_Color));
    const QColor back = ToQColor(ToDisplayColor(settings().F_BakColor));
    QPalette pal = lbl_Sample->palette();
    if (pal.color(QPalette::WindowText) != text || pal.color(QPalette::Window) != back) {
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Window, back);
        lbl_Sample->setPalette(pal);
    }
    shp_Dummy->setBrushColor(back);
}

void TMainForm::RecalcColor(bool fromEntry)
{
    // Only a colour that typing gave is recorded when the edit is left.
    if (!fromEntry)
        m_typedUnrecorded = false;
    paintSample();
    UpdateCodeText();
    UpdateContrastText();
}

void TMainForm::SelectEditColor()
{
    i_Sw_Back->setVisible(!colorState().editingText());
    i_Sw_For->setVisible(colorState().editingText());
}

// Either picture shows which colour is edited; a click on it switches to the other.
void TMainForm::i_Sw_ForClick()
{
    m_colors.switchEdited();
}

void TMainForm::i_Sw_BackClick()
{
    m_colors.switchEdited();
}

// ---- Sliders and numeric entry ----

bool TMainForm::isDragging() const
{
    return std::any_of(m_sliders.begin(), m_sliders.end(),
                       [](const ChannelSlider* s) { return s->isDragging(); });
}

ChannelSlider* TMainForm::channelSlider(Channel channel) const
{
    return m_sliders[std::size_t(channel)];
}

void TMainForm::FormMouseUp()
{
    for (ChannelSlider* s : m_sliders)
        s->SliderMouseUp();
}

void TMainForm::dragEnded()
{
    if (m_contrastDetailsStale)
        updateContrastDetails();
    setTextIfChanged(ed_Dummy, colorState().copyText());
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event)
{
    FormMouseUp();
    QWidget::mouseReleaseEvent(event);
}

void TMainForm::pmDecimalClick()
{
    switchValueEntry(pmDecimal, pmHexDecimal, ValueEntry::Decimal);
}

void TMainForm::pmHexDecimalClick()
{
    switchValueEntry(pmHexDecimal, pmDecimal, ValueEntry::Hexadecimal);
}

// The clicked entry has already inverted its own check mark.
void TMainForm::switchValueEntry(QAction* clicked, QAction* other, ValueEntry entry)
{
    if (clicked->isChecked())
        other->setChecked(false);
    pmValue->setChecked(clicked->isChecked());
    for (ChannelSlider* s : m_sliders)
        s->setEntry(clicked->isChecked() ? entry : ValueEntry::Off);
}

// ---- Window shell ----

CommandButtons* TMainForm::commandButtons() const
{
    return m_buttons;
}

void TMainForm::runCommand(CommandButtons::PendingCommand command)
{
    switch (command) {
    case CommandButtons::PendingCommand::Close:
        close();
        break;
    case CommandButtons::PendingCommand::Minimize:
        showMinimized();
        break;
    case CommandButtons::PendingCommand::Copy:
        ed_Dummy->selectAll();
        ed_Dummy->copy();
        recordRecentColor();
        break;
    }
}

WindowShell* TMainForm::windowShell() const
{
    return m_shell;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The contrast label lets the mouse through to the background, which shows
    // its tooltip.
    if (watched == i_Back && event->type() == QEvent::ToolTip) {
        const auto* he = static_cast<QHelpEvent*>(event);
        if (m_contrast->geometry().contains(i_Back->mapTo(this, he->pos()))) {
            QToolTip::showText(he->globalPos(), m_contrast->toolTip(), this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::pmOpenHelpClick()
{
    OpenManual(QCoreApplication::applicationDirPath());
}

void TMainForm::UpdateContrastText()
{
    const double ratio = ContrastRatio(settings().F_Color.withoutHighByte(),
                                       settings().F_BakColor.withoutHighByte());
    // Switching the edited colour, a pick of the same colour and the like keep the
    // pair and so its ratio.
    if (m_contrastShown == ratio)
        return;
    m_contrastShown = ratio;
    m_contrast->setText(ContrastBoardText(ratio));
    const QColor level = ContrastLevelsFor(ratio).normalAA  ? QColor(190, 226, 190)
                         : ContrastLevelsFor(ratio).largeAA ? QColor(232, 214, 160)
                                                            : QColor(240, 170, 160);
    if (m_contrast->palette().color(QPalette::WindowText) != level) {
        QPalette pal = m_contrast->palette();
        pal.setColor(QPalette::WindowText, level);
        m_contrast->setPalette(pal);
    }
    // The tooltip and the name a screen reader speaks are for a colour the user
    // has stopped at: a drag sets them once, when it ends.
    if (isDragging()) {
        m_contrastDetailsStale = true;
        return;
    }
    updateContrastDetails();
}

void TMainForm::updateContrastDetails()
{
    m_contrastDetailsStale = false;
    if (!m_contrastShown)
        return;
    m_contrast->setToolTip(ContrastToolTip(*m_contrastShown) % u'\n' %
                           ApcaText(ApcaContrast(settings().F_Color.withoutHighByte(),
                                                 settings().F_BakColor.withoutHighByte())));
    m_contrast->setAccessibleName(m_contrast->toolTip());
}

void TMainForm::SwapColorsClick()
{
    m_colors.swapColors();
}

void TMainForm::pmAboutClick()
{
    TAboutForm box(this);
    box.exec();
}

void TMainForm::i_EnvBtnClick()
{
    i_EnvBtn->hide();
    ColorSettings confirmed = settings();
    {
        TEnvironForm dialog(confirmed, colorState().rgbValue(), this);
        if (dialog.exec() == QDialog::Accepted)
            dialog.CopyTo(confirmed);
    }
    try {
        WriteMultiExec(m_iniFileName, confirmed);
    } catch (const OzmelError& e) {
        // The confirmed options stay in effect, so the display still follows them.
        ShowErrorMessage(e.message());
    }
    m_colors.setSettings(confirmed);
    i_EnvBtn->show();
}

void TMainForm::i_PickBtnClick()
{
    i_PickBtn->hide();
    // A run that ends without a click on the picture, or a snapshot that could not
    // be taken, leaves the edited colour as it was. The board may have been closed
    // while the snapshot was awaited: then no picker comes up over a program that
    // is ending.
    if (const std::optional<Snapshot> snapshot = TakeSnapshot(); !snapshot) {
        ShowSnapshotFailure();
    } else if (isVisible()) {
        if (const std::optional<Rgb> picked = PickColor(*snapshot, settings())) {
            SetSliders(*picked);
            recordRecentColor();
        }
    }
    i_PickBtn->show();
}
