#include "colorcode.h"
#include "contrast.h"
#include "fonts.h"
#include "framepacer.h"
#include "pictures.h"
#include "referencewindow.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

// The reference for the knob drag's CPU: a plain Qt window of the main window's
// size and look that does the drag's visible work the straightforward way. A
// knob widget follows the mouse over its track; the chip beside it, the sample
// text's colour, the code text and the contrast text follow the value, in the
// main window's places and fonts, shown at most once a screen refresh by the
// same pacing rule. Black text on white, the green knob at 0, as a first start
// of the program shows them.
//
//   ozmel_dragwindow [X Y]     (the window's top-left corner; 0 0 when not given)

namespace {

constexpr int kKnobMin = 40;
constexpr int kKnobMax = kKnobMin + 255;
constexpr Rgb kBackground{0xFFFFFF};

class Knob : public QWidget
{
public:
    Knob(const QString& picture, int y, QWidget* parent)
        : QWidget(parent), m_picture(LoadPicture(picture))
    {
        setGeometry(kKnobMin, y, 13, 17);
        setCursor(Qt::PointingHandCursor);
        m_frame.setSingleShot(true);
        m_frame.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_frame, &QTimer::timeout, this, [this] {
            m_pacer.shown(FramePacer::Clock::now());
            show(m_value);
        });
    }

    // Runs for each value shown; the knob has moved by then.
    std::function<void(int)> valueShown;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, m_picture); }

    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        m_offset = x() - e->globalPosition().toPoint().x();
        m_pacer = FramePacer(screen() ? screen()->refreshRate() : 0.0);
        m_dragging = true;
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!m_dragging)
            return;
        const int value =
            std::clamp(e->globalPosition().toPoint().x() + m_offset, kKnobMin, kKnobMax) - kKnobMin;
        if (value == m_value)
            return;
        m_value = value;
        const auto wait = m_pacer.change(FramePacer::Clock::now());
        if (wait == std::chrono::nanoseconds::zero()) {
            m_frame.stop();
            show(m_value);
        } else if (!m_frame.isActive()) {
            m_frame.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
        }
    }

    void mouseReleaseEvent(QMouseEvent*) override
    {
        m_dragging = false;
        if (m_frame.isActive()) {
            m_frame.stop();
            show(m_value);
        }
    }

private:
    void show(int value)
    {
        move(value + kKnobMin, y());
        if (valueShown)
            valueShown(value);
    }

    QPixmap m_picture;
    FramePacer m_pacer{0.0};
    QTimer m_frame;
    bool m_dragging = false;
    int m_offset = 0;
    int m_value = 0;
};

class Board : public QWidget
{
public:
    Board()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
          m_back(LoadPicture(QStringLiteral("back")))
    {
        setFixedSize(320, 120);
        setFont(UiFont());

        m_sample = label({9, 19, 175, 33}, PixelFont(kPMincho, 29, true), Qt::AlignCenter);
        m_sample->setAutoFillBackground(true);
        m_sample->setText(QStringLiteral("O z m e l"));
        label({232, 29, 71, 11}, PixelFont(kUiGothic, 11), Qt::AlignCenter)
            ->setText(QStringLiteral("16進RGB"));
        m_code = label({234, 41, 67, 11}, PixelFont(kGothic, 11), Qt::AlignCenter);
        m_contrast =
            label({150, 107, 150, 11}, PixelFont(kUiGothic, 9), Qt::AlignRight | Qt::AlignVCenter);

        m_chip = new QWidget(this);
        m_chip->setGeometry(17, 82, 15, 7);
        m_chip->setAutoFillBackground(true);
        new Knob(QStringLiteral("knob_r"), 62, this);
        auto* green = new Knob(QStringLiteral("knob_g"), 78, this);
        new Knob(QStringLiteral("knob_b"), 92, this);
        green->valueShown = [this](int value) { showGreen(value); };
        showGreen(0);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, m_back); }

private:
    QLabel* label(const QRect& place, const QFont& font, Qt::Alignment alignment)
    {
        auto* l = new QLabel(this);
        l->setGeometry(place);
        l->setFont(font);
        l->setAlignment(alignment);
        return l;
    }

    void showGreen(int green)
    {
        const Rgb text = Rgb::FromChannels(0, green, 0);
        QPalette sample = m_sample->palette();
        sample.setColor(QPalette::WindowText, ToQColor(text));
        sample.setColor(QPalette::Window, ToQColor(kBackground));
        m_sample->setPalette(sample);
        QPalette chip = m_chip->palette();
        chip.setColor(QPalette::Window, ToQColor(text));
        m_chip->setPalette(chip);
        m_code->setText(u'#' + QString::number(text.value(), 16).toUpper().rightJustified(6, u'0'));
        m_contrast->setText(ContrastBoardText(ContrastRatio(text, kBackground)));
    }

    QPixmap m_back;
    QLabel* m_sample = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_contrast = nullptr;
    QWidget* m_chip = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    const QPoint at = argc > 2 ? QPoint(atoi(argv[1]), atoi(argv[2])) : QPoint(0, 0);
    return RunReferenceWindow<Board>(argc, argv, QStringLiteral("drag"), at);
}
