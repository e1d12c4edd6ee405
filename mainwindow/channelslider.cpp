#include "channelslider.h"

#include "cp932.h"
#include "lineedittext.h"
#include "messagebox.h"
#include "picturebutton.h"
#include "shapewidget.h"
#include "windowframe.h"

#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <utility>

namespace {

QColor pureChannelColor(Channel channel, int value)
{
    switch (channel) {
    case Channel::Red:
        return QColor(value, 0, 0);
    case Channel::Green:
        return QColor(0, value, 0);
    case Channel::Blue:
        break;
    }
    return QColor(0, 0, value);
}

} // namespace

ChannelSlider::ChannelSlider(Channel channel, const Controls& controls, QWidget* window)
    : QObject(window), m_channel(channel), m_controls(controls), m_window(window)
{
    PictureButton* knob = m_controls.knob;
    connect(knob, &PictureButton::pressed, this, [this, knob](Qt::MouseButton button) {
        SliderMouseDown(button, knob->pressPosition());
    });
    connect(knob, &PictureButton::released, this, &ChannelSlider::SliderMouseUp);
    connect(knob, &PictureButton::moved, this, [this](QPoint globalPosition) {
        if (m_dragging)
            m_dragMotion = globalPosition;
    });
    if (m_controls.edit)
        attachEdit(std::exchange(m_controls.edit, nullptr));

    // Shows a drag's latest value when no motion comes soon enough to show it.
    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    connect(m_frameTimer, &QTimer::timeout, this, [this] {
        m_framePacer.shown(FramePacer::Clock::now());
        Q_EMIT valueChosen(m_value, false);
    });
}

void ChannelSlider::setValue(int value, bool fromEntry)
{
    m_value = value;
    m_controls.knob->move(value + kKnobMin, m_controls.knob->y());
    m_controls.chip->setBrushColor(pureChannelColor(m_channel, value));
    if (!fromEntry)
        writeEdit();
}

void ChannelSlider::attachEdit(QLineEdit* edit)
{
    Q_ASSERT(!m_controls.edit);
    m_controls.edit = edit;
    connect(edit, &QLineEdit::textChanged, this, &ChannelSlider::EditChange);
    connect(edit, &QLineEdit::editingFinished, this, &ChannelSlider::editingFinished);
}

void ChannelSlider::setEntry(ValueEntry entry)
{
    QLineEdit* edit = m_controls.edit;
    if (!edit)
        return;
    m_entry = entry;
    if (entry != ValueEntry::Off) {
        // The edit's name is its plain hint, which the range follows.
        edit->setToolTip(edit->accessibleName() +
                         (entry == ValueEntry::Hexadecimal ? tr("(00～FF)") : tr("(0～255)")));
        writeEdit();
    }
    const bool shown = entry != ValueEntry::Off;
    // A hidden edit passes the focus on only to a visible one; with none left it
    // would keep the focus, and the keys, out of sight. The window's focus widget
    // counts, not the application's: while the menu that hides the edit is open
    // the menu has the focus, and the edit would get it back when it closes.
    if (!shown && m_window->focusWidget() == edit)
        edit->clearFocus();
    edit->setFocusPolicy(shown ? Qt::StrongFocus : Qt::NoFocus);
    edit->setVisible(shown);
}

void ChannelSlider::writeEdit()
{
    if (m_entry == ValueEntry::Off)
        return;
    setTextIfChanged(
        m_controls.edit,
        m_entry == ValueEntry::Hexadecimal
            ? QString::number(m_value, 16).toUpper().rightJustified(2, QLatin1Char('0'))
            : QString::number(m_value));
}

void ChannelSlider::SliderMouseDown(Qt::MouseButton button, std::optional<QPoint> pressGlobal)
{
    if (button != Qt::LeftButton)
        return;
    m_dragging = true;
    // From the press itself: the cursor may be well past it by now.
    m_dragOffset = m_controls.knob->x() - pressGlobal.value_or(m_cursor.GetCursorPos()).x();
    m_dragMotion.reset();
    m_dragBounds = outerRectangle();
    // The screen the board is on now sets the pace of this drag's frames.
    m_framePacer = FramePacer(m_window->screen() ? m_window->screen()->refreshRate() : 0.0);
}

QRect ChannelSlider::outerRectangle() const
{
    // Qt measures the frame once. Measured while a window manager that has just
    // framed the window had not sized its frame yet, the outer rectangle is 1 x 1,
    // and every drag would end at its first step. The window cannot move while a
    // knob holds the pointer, so the display is asked once per press.
    QWindow* handle = m_window->windowHandle();
    if (handle) {
        platform::WindowFrame& frame = platform::windowFrame();
        if (const auto client = frame.clientGeometry(handle))
            return client->marginsAdded(frame.frameExtents(handle).value_or(QMargins()));
    }
    return m_window->frameGeometry();
}

void ChannelSlider::SliderMouseUp()
{
    if (m_dragging)
        endDrag();
}

void ChannelSlider::endDrag()
{
    m_dragging = false;
    showHeldFrame();
    Q_EMIT dragEnded();
}

void ChannelSlider::TrackSlider()
{
    if (!m_dragging)
        return;
    // A knob that gets motions has the pointer grabbed: every move of the pointer,
    // inside the window or not, comes to it as one, so the latest says where the
    // pointer is. Asking the X server instead would cost a round trip on every
    // step, most of them the steps after a repaint, when the pointer has not moved.
    const QPoint cursor = m_dragMotion ? *m_dragMotion : m_cursor.GetCursorPos();
    const QRect& outer = m_dragBounds;
    // The outer rectangle's far edges count as inside.
    if (cursor.y() < outer.top() || cursor.y() > outer.top() + outer.height() ||
        cursor.x() < outer.left() || cursor.x() > outer.left() + outer.width()) {
        endDrag();
        return;
    }
    const int value = std::clamp(cursor.x() + m_dragOffset, kKnobMin, kKnobMax) - kKnobMin;
    // The queue also empties after each repaint: most steps find the knob where it is.
    if (value == m_value)
        return;
    m_value = value;
    // A mouse reports more often than the screen refreshes: the value follows
    // every report, the board shows it once a refresh.
    const std::chrono::nanoseconds wait = m_framePacer.change(FramePacer::Clock::now());
    if (wait == std::chrono::nanoseconds::zero()) {
        m_frameTimer->stop();
        Q_EMIT valueChosen(m_value, false);
    } else if (!m_frameTimer->isActive()) {
        m_frameTimer->start(std::chrono::ceil<std::chrono::milliseconds>(wait));
    }
}

void ChannelSlider::showHeldFrame()
{
    if (!m_frameTimer->isActive())
        return;
    m_frameTimer->stop();
    Q_EMIT valueChosen(m_value, false);
}

void ChannelSlider::EditChange()
{
    QLineEdit* edit = m_controls.edit;
    // The program's own writes clear the flag, so they never come back here.
    if (!edit->isModified())
        return;
    const QString text = edit->text();
    if (text.isEmpty())
        return;
    // A character that has no CP932 form is no digit either.
    const QByteArray bytes = cp932::encode(text).value_or(QByteArray("\x80"));
    const TypedValue typed = CheckValueText(bytes, m_entry);
    const QString numberError = tr("数値エラー");
    const QString rangeError = tr("数値範囲エラー");
    auto warn = [edit](const QString& message, const QString& caption) {
        ShowMessageBox(message, caption, MessageBoxStyle::Warning);
        edit->setFocus();
    };
    if (typed.check == TypedValue::Check::NotHexadecimal) {
        warn(tr("半角数字または１６進数字で指定してください。\n"
                "記入できる数字は 0～9 A～F または a～f です。"),
             numberError);
        return;
    }
    if (typed.check == TypedValue::Check::NotDecimal) {
        warn(tr("半角数字で指定してください。\n記入できる数字は 0～9 です。"), numberError);
        return;
    }
    const int v = typed.value;
    if (m_entry == ValueEntry::Decimal && (v < 0 || v > 255)) {
        warn(tr("数値範囲は 0～255 までです。"), rangeError);
        return;
    }
    if (m_entry == ValueEntry::Hexadecimal && (v < 0 || v > 255)) {
        warn(tr("数値範囲は 00～FF までです。"), rangeError);
        return;
    }
    m_value = v;
    Q_EMIT valueChosen(v, true);
}
