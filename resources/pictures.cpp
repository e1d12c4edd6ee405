#include "pictures.h"

#include <QBitmap>
#include <QImageReader>

QImage LoadPictureImage(const QString& name)
{
    // Every picture is a PNG, which Qt reads itself; a reader left to guess the
    // format loads each image format plugin, libjpeg among them, on the first one.
    QImageReader reader(QString(QStringLiteral(":/images/") + name + QStringLiteral(".png")),
                        "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap LoadPicture(const QString& name)
{
    const QImage image = LoadPictureImage(name);
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    // The icons carry their own alpha channel and need no key colour.
    if (image.hasAlphaChannel())
        return pixmap;
    // MaskInColor sets the bits of the key colour's pixels, and a QBitmap made
    // from that mask image shows exactly those pixels as transparent: the
    // opposite of what the mode's name suggests (MaskOutColor hides everything
    // else).
    const QRgb key = image.pixel(0, image.height() - 1);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
    return pixmap;
}
