#include "pictures.h"

#include "picturepixels.h"

#include <QResource>
#include <algorithm>
#include <cstring>

QImage LoadPictureImage(const QString& name)
{
    // The rows Qt's PNG reader decoded from the committed picture at build time
    // (picturepixels.h), copied into an image of its own: resource data keeps no
    // alignment an image could rely on.
    const QResource resource(QStringLiteral(":/images/") + name + QStringLiteral(".pixels"));
    if (!resource.isValid())
        return QImage();
    const QByteArray bytes =
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                      qsizetype(resource.size()))
            : resource.uncompressedData();
    PicturePixelsHeader header;
    if (bytes.size() < qsizetype(sizeof header))
        return QImage();
    std::memcpy(&header, bytes.constData(), sizeof header);
    if (header.magic != PicturePixelsHeader::kMagic || header.width <= 0 || header.height <= 0)
        return QImage();
    QImage image(header.width, header.height, QImage::Format(header.format));
    const qsizetype stored = qsizetype(header.bytesPerLine);
    if (image.isNull() || stored < image.bytesPerLine() ||
        bytes.size() - qsizetype(sizeof header) < stored * header.height)
        return QImage();
    const char* row = bytes.constData() + sizeof header;
    for (int y = 0; y < header.height; ++y, row += stored)
        std::memcpy(image.scanLine(y), row, size_t(image.bytesPerLine()));
    return image;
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
    // An RGB32 picture holds each pixel as 0xffRRGGBB, which is already its
    // premultiplied form with full alpha.
    QImage keyed = image;
    if (keyed.format() != QImage::Format_RGB32 ||
        !keyed.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied))
        keyed = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb key = keyed.pixel(0, keyed.height() - 1);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        std::replace(line, line + keyed.width(), key, QRgb(0));
    }
    return QPixmap::fromImage(std::move(keyed));
}
