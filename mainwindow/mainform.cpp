#include "mainform.h"

#include "aboutform.h"
#include "accellabel.h"
#include "channelslider.h"
#include "closewayout.h"
#include "colormenus.h"
#include "colorpaste.h"
#include "commandbuttons.h"
#include "contrastview.h"
#include "cp932.h"
#include "environform.h"
#include "errors.h"
#include "helpcommand.h"
#include "lineedittext.h"
#include "messagebox.h"
#include "picturebutton.h"
#include "plainlabel.h"
#include "screenpick.h"
#include "settingsplace.h"
#include "shapewidget.h"
#include "valuetext.h"
#include "windowposition.h"
#include "windowshell.h"
#include "windowsystem.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

// The inside of the skin's sample panel, where the sample label shows through.
constexpr QRect kSamplePanel(16, 15, 164, 37);

} // namespace

BoardStart ReadBoardStart()
{
    // settingsplace.h says where the settings live; helpcommand.h where the
    // manual is.
    BoardStart start;
    start.iniFileName = ThisProgramsSettingsPlace().file;
    start.settings = ReadSettings(start.iniFileName);
    start.recent = ReadRecentColors(start.iniFileName);
    return start;
}

TMainForm::TMainForm() : TMainForm(ReadBoardStart()) {}

TMainForm::TMainForm(const BoardStart& start)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_iniFileName(start.iniFileName)
{
    // The native window exists from here on, unmapped, so the instance check
    // that follows the construction sees it.
    buildControls();
    winId();
    m_closeClock.start();
    m_closeRetry = new QTimer(this);
    m_closeRetry->setSingleShot(true);
    m_closeRetry->setInterval(CloseWrite::kRetryMs);
    connect(m_closeRetry, &QTimer::timeout, this, &QWidget::close);

    // The position is used as stored, even off every screen, as far as X11
    // carries it.
    m_colors.setSettings(start.settings);
    m_recentRead = start.recent;
    m_colorMenus->recent() = m_recentRead;
    const QPoint position = ApplicableWindowPosition(settings().Left, settings().Top);
    move(position);
    // The move sends nothing when the window already stands there (at 0, 0 on the
    // first start), and a window manager would then place the board itself: the
    // stored position is the user's, whatever its value.
    windowHandle()->setPosition(position);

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
    m_board = BoardLayout::build(this);
    m_sliders = {new ChannelSlider(Channel::Red, {m_board.i_Rbtn, m_board.shp_R}, this),
                 new ChannelSlider(Channel::Green, {m_board.i_Gbtn, m_board.shp_G}, this),
                 new ChannelSlider(Channel::Blue, {m_board.i_Bbtn, m_board.shp_B}, this)};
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

    m_buttons =
        new CommandButtons({m_board.i_ExitBtn, m_board.i_SmallBtn, m_board.i_CopyBtn}, this);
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

    connectMenu();

    connect(m_board.i_EnvBtn, &PictureButton::clicked, this, &TMainForm::i_EnvBtnClick);
    connect(m_board.i_PickBtn, &PictureButton::clicked, this, &TMainForm::i_PickBtnClick);
    connect(m_board.i_Sw_For, &PictureButton::clicked, this, &TMainForm::i_Sw_ForClick);
    connect(m_board.i_Sw_Back, &PictureButton::clicked, this, &TMainForm::i_Sw_BackClick);

    m_shell =
        new WindowShell(this, {m_board.i_Back, m_board.i_Move1, m_board.i_Move2}, kSamplePanel);
    connect(m_shell, &WindowShell::menuRequested, m_board.pMenu,
            [this](QPoint at) { m_board.pMenu->popup(at); });
    connect(m_board.pmFrame, &QAction::triggered, m_shell, &WindowShell::pmFrameClick);
    connect(m_board.i_Back, &PictureButton::released, this, &TMainForm::FormMouseUp);
    m_contrastView = new ContrastView(m_board.m_contrast, m_board.i_Back, this);
}

void TMainForm::connectMenu()
{
    connect(m_board.pm_CopyToClip, &QAction::triggered, m_buttons, &CommandButtons::i_CopyBtnClick);
    connect(m_board.pmOpenHelp, &QAction::triggered, this, &TMainForm::pmOpenHelpClick);
    connect(m_board.pmAbout, &QAction::triggered, this, &TMainForm::pmAboutClick);
    connect(m_board.pmDecimal, &QAction::triggered, this, &TMainForm::pmDecimalClick);
    connect(m_board.pmHexDecimal, &QAction::triggered, this, &TMainForm::pmHexDecimalClick);
    connect(m_board.m_swapColors, &QAction::triggered, this, &TMainForm::SwapColorsClick);
    connect(m_board.m_pasteColor, &QAction::triggered, m_paste, &ColorPaste::PasteColorClick);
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
    m_colorMenus = new ColorMenus(m_board.pMenu, std::move(host), this);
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

void TMainForm::FormCreate()
{
    // Slider tracking runs each time the event loop has emptied its queue.
    for (ChannelSlider* s : m_sliders)
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, s,
                &ChannelSlider::TrackSlider);
    // The knobs take their rows on the tracks.
    m_board.i_Rbtn->move(m_board.i_Rbtn->x(), 64);
    m_board.i_Gbtn->move(m_board.i_Gbtn->x(), 78);
    m_board.i_Bbtn->move(m_board.i_Bbtn->x(), 92);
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
    // Where the board stands, as the window manager has placed it; the next start
    // shows it there, without a frame.
    const QPoint board = m_shell->boardPosition();
    m_colors.setWindowPosition(board.x(), board.y());
    for (;;) {
        CloseWrite::Result result = CloseWrite::Result::Written;
        QString message;
        try {
            // Never waits here: while another instance holds the file the window
            // goes on painting and answering, and the retry timer comes back.
            WriteAtClose(m_iniFileName, settings(), m_recentRead, m_colorMenus->recent(),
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
    m_board.lbl_Stat->setCaption(colorState().statusText());
}

void TMainForm::UpdateCodeText()
{
    m_board.lbl_Data->setCaption(colorState().displayText());
    // Only a copy reads the hidden field, and none can come while the held knob
    // has the mouse: a drag fills it once, when it ends.
    if (!isDragging() && m_board.ed_Dummy)
        setTextIfChanged(m_board.ed_Dummy, colorState().copyText());
}

QLineEdit* TMainForm::copyField()
{
    if (!m_board.ed_Dummy) {
        BoardLayout::buildCopyField(m_board, this);
        m_board.ed_Dummy->setText(colorState().copyText());
    }
    return m_board.ed_Dummy;
}

void TMainForm::showSampleText()
{
    m_board.lbl_Sample->setText(cp932::decode(settings().Sample));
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
    QPalette pal = m_board.lbl_Sample->palette();
    if (pal.color(QPalette::WindowText) != text || pal.color(QPalette::Window) != back) {
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Window, back);
        m_board.lbl_Sample->setPalette(pal);
    }
    m_board.shp_Dummy->setBrushColor(back);
}

void TMainForm::RecalcColor(bool fromEntry)
{
    // Only a colour that typing gave is recorded when the edit is left.
    if (!fromEntry)
        m_typedUnrecorded = false;
    paintSample();
    UpdateCodeText();
    m_contrastView->UpdateContrastText(settings().F_Color, settings().F_BakColor, isDragging());
}

void TMainForm::SelectEditColor()
{
    m_board.i_Sw_Back->setVisible(!colorState().editingText());
    m_board.i_Sw_For->setVisible(colorState().editingText());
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
    m_contrastView->dragEnded();
    if (m_board.ed_Dummy)
        setTextIfChanged(m_board.ed_Dummy, colorState().copyText());
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event)
{
    FormMouseUp();
    QWidget::mouseReleaseEvent(event);
}

void TMainForm::pmDecimalClick()
{
    switchValueEntry(m_board.pmDecimal, m_board.pmHexDecimal, ValueEntry::Decimal);
}

void TMainForm::pmHexDecimalClick()
{
    switchValueEntry(m_board.pmHexDecimal, m_board.pmDecimal, ValueEntry::Hexadecimal);
}

// The clicked entry has already inverted its own check mark.
void TMainForm::switchValueEntry(QAction* clicked, QAction* other, ValueEntry entry)
{
    if (clicked->isChecked())
        other->setChecked(false);
    m_board.pmValue->setChecked(clicked->isChecked());
    if (clicked->isChecked() && !m_board.ed_R) {
        BoardLayout::buildValueEdits(m_board, this);
        // In the order of Channel, as the rows are.
        const std::array<QLineEdit*, 3> edits{m_board.ed_R, m_board.ed_G, m_board.ed_B};
        for (std::size_t i = 0; i < m_sliders.size(); ++i)
            m_sliders[i]->attachEdit(edits[i]);
    }
    for (ChannelSlider* s : m_sliders)
        s->setEntry(clicked->isChecked() ? entry : ValueEntry::Off);
}

// ---- Commands ----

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
        copyField()->selectAll();
        copyField()->copy();
        recordRecentColor();
        break;
    }
}

WindowShell* TMainForm::windowShell() const
{
    return m_shell;
}

void TMainForm::pmOpenHelpClick()
{
    OpenManual(QCoreApplication::applicationDirPath());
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
    m_board.i_EnvBtn->hide();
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
    m_board.i_EnvBtn->show();
}

void TMainForm::i_PickBtnClick()
{
    m_board.i_PickBtn->hide();
    // A run that ends without a click on the picture, or a snapshot that could not
    // be taken, leaves the edited colour as it was. The board may have been closed
    // while the snapshot was awaited: then no picker comes up over a program that
    // is ending.
    if (const std::optional<Rgb> picked =
            PickFromScreen(settings(), m_iniFileName, [this] { return isVisible(); })) {
        SetSliders(*picked);
        recordRecentColor();
    }
    m_board.i_PickBtn->show();
}
