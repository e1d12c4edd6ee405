// A native Wayland client that covers its output with the desktop pattern, one
// colour for each of the output's physical pixels: the background of a desktop
// whose shell paints none of its own. With --write FILE WIDTHxHEIGHT it writes
// the pattern as a picture instead, for a desktop that paints its own.

#include "desktoppattern.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class Wallpaper : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatio();
        QImage picture = desktopPattern((QSizeF(size()) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(), picture);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // Whole pixels of the output's own scale: no rounding of a fractional one.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    if (argc == 4 && QByteArrayView(argv[1]) == "--write") {
        const QList<QByteArray> size = QByteArray(argv[3]).split('x');
        if (size.size() != 2)
            return 2;
        return desktopPattern(QSize(size[0].toInt(), size[1].toInt()))
                       .save(QString::fromLocal8Bit(argv[2]))
                   ? 0
                   : 1;
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("ozmel-wallpaper"));
    Wallpaper window;
    window.setFlags(Qt::FramelessWindowHint);
    window.showFullScreen();
    return app.exec();
}
