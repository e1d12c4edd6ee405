#pragma once

#include "boardlayout.h"
#include "closewrite.h"
#include "colorstate.h"
#include "colorstateadapter.h"
#include "commandbuttons.h"
#include "recentcolors.h"
#include "valuetext.h"

#include <QElapsedTimer>
#include <QWidget>
#include <array>

class ChannelSlider;
class ColorMenus;
class ColorPaste;
class ContrastView;
class QAction;
class QLineEdit;
class QTimer;
class WindowShell;

// What the board starts from, read by the application's start before the board
// is built: where the settings file is and what it holds.
struct BoardStart
{
    QString iniFileName;
    ColorSettings settings;
    RecentColors recent;
};

// The settings file of this program's place (settingsplace.h), read.
BoardStart ReadBoardStart();

// The main window: the sample, the three channel sliders, the code read-out and
// the shell's own buttons on a 320 x 120 skinned board. The board's parts are
// components of their own (mainwindow/boardlayout.h builds the controls); the
// form wires them to the colour state and runs the dialogs, the picker and the
// close. The colour lives in a ColorState behind a ColorStateAdapter; the views
// follow its announcements: RecalcColor shows a new colour, SelectEditColor
// which one is edited, UpdateStatusText and UpdateCodeText new options.
//
// Each control's object name is the name it always had ("i_Rbtn", "ed_R",
// "pmDecimal", ...), by which tests find it.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    // Builds the window, its native window too (unmapped, so that the instance
    // check sees it), from what the settings file held at start.
    explicit TMainForm(const BoardStart& start);
    // The same from the settings file read now (ReadBoardStart).
    TMainForm();
    ~TMainForm() override;

    // Colour state and code text.
    void UpdateStatusText();
    void UpdateCodeText();
    void SetSliders(Rgb value);
    void RecalcColor(bool fromEntry);
    void SelectEditColor();
    void i_Sw_ForClick();
    void i_Sw_BackClick();

    // Sliders and numeric entry: the rows own their drags and typing.
    ChannelSlider* channelSlider(Channel channel) const;
    // A release of any button on the window ends a drag.
    void FormMouseUp();
    void pmDecimalClick();
    void pmHexDecimalClick();

    // The colour key, the position lock, the frame and the move by the background.
    WindowShell* windowShell() const;

    // Exit, minimise and copy, with their pressed look.
    CommandButtons* commandButtons() const;
    // The hidden field "ed_Dummy" a copy takes the code text from, made on first
    // use and from then on kept to the code text.
    QLineEdit* copyField();

    // Menu commands.
    void pmOpenHelpClick();
    void pmAboutClick();
    void i_EnvBtnClick();
    void i_PickBtnClick();

    // The exchange of the two colours.
    void SwapColorsClick();

    // What the window shows and keeps, for the program and its tests.
    const ColorState& colorState() const { return m_colors.state(); }
    // Every change of the colour and the options goes through here; the views
    // follow its announcements.
    ColorStateAdapter& colors() { return m_colors; }
    const RecentColors& recentColors() const;
    // The record read at start and written at close.
    const ColorSettings& settings() const { return colorState().settings(); }
    const QString& iniFileName() const { return m_iniFileName; }
    bool isDragging() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FormCreate();
    bool FormClose();
    void buildControls();
    void connectMenu();
    void showChannel(ChannelSlider* slider, bool typed);
    void paintSample();
    void showSampleText();
    void dragEnded();
    void switchValueEntry(QAction* clicked, QAction* other, ValueEntry entry);
    void runCommand(CommandButtons::PendingCommand command);
    void buildColorMenus();
    // Puts the edited colour first in the recent colours.
    void recordRecentColor();

    ColorStateAdapter m_colors;
    QString m_iniFileName;

    // In the order of Channel.
    std::array<ChannelSlider*, 3> m_sliders{};
    ContrastView* m_contrastView = nullptr;

    WindowShell* m_shell = nullptr;
    CommandButtons* m_buttons = nullptr;
    ColorPaste* m_paste = nullptr;

    // The close's writes: what comes after each, the clock of its wait for
    // another instance, and the timer that brings the close back meanwhile.
    CloseWrite m_closeWrite;
    QElapsedTimer m_closeClock;
    QTimer* m_closeRetry = nullptr;

    BoardControls m_board;
    ColorMenus* m_colorMenus = nullptr;
    // The recent colours as the file held them at the start, for the close to
    // tell what another instance added meanwhile.
    RecentColors m_recentRead;
    // A typed value has changed the colour since the edit last lost the focus.
    bool m_typedUnrecorded = false;
};
