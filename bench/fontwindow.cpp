#include "fonts.h"
#include "referencewindow.h"

#include <QPainter>
#include <QWidget>

// The reference for the program's start-up and memory: a bare window of the
// main window's size and flags that draws the main window's first texts in the
// same fonts, the same Japanese substitutions installed. Finding and loading
// those fonts is most of what any program of this look spends before its first
// paint.

namespace {

class TextsWindow : public QWidget
{
public:
    TextsWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setFixedSize(320, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setFont(PixelFont(kPMincho, 29, true));
        p.drawText(QRect(9, 19, 175, 33), Qt::AlignCenter, QStringLiteral("O z m e l"));
        p.setFont(PixelFont(kUiGothic, 11));
        p.drawText(QRect(232, 29, 71, 11), Qt::AlignCenter, QStringLiteral("16進RGB"));
        p.setFont(PixelFont(kGothic, 11));
        p.drawText(QRect(234, 41, 67, 11), Qt::AlignCenter, QStringLiteral("#000000"));
        p.setFont(PixelFont(kUiGothic, 9));
        p.drawText(QRect(150, 107, 150, 11), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("21.00:1 AAA"));
    }
};

} // namespace

int main(int argc, char** argv)
{
    return RunReferenceWindow<TextsWindow>(argc, argv, QStringLiteral("fonts"), QPoint(0, 0));
}
