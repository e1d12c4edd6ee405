#include "pictures.h"

#include <QImageReader>
#include <algorithm>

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
    // The icons carry their own alpha channel and need no key colour.
    if (image.hasAlphaChannel())
        return QPixmap::fromImage(image);
    // The key colour's pixels made transparent in the format a pixmap with a mask
    // is drawn from anyway: one pass over the pixels, where a mask costs a
    // bitmap, a conversion and a pass to apply it on every start.
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb key = keyed.pixel(0, keyed.height() - 1);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        std::replace(line, line + keyed.width(), key, QRgb(0));
    }
    return QPixmap::fromImage(std::move(keyed));
}
