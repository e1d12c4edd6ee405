#include "picturepixels.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdio>

// Writes a committed PNG picture as the program loads it: the header of
// picturepixels.h and the rows as Qt's PNG reader gives them, so the program
// shows exactly the pixels it would have decoded itself.
//   ozmel_pixelsfile IN.png OUT.pixels
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ozmel_pixelsfile IN.png OUT.pixels\n");
        return 2;
    }
    QImageReader reader(QFile::decodeName(argv[1]), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull() || image.colorCount() != 0) {
        std::fprintf(stderr, "ozmel_pixelsfile: %s: %s\n", argv[1],
                     image.isNull() ? qPrintable(reader.errorString()) : "an indexed picture");
        return 1;
    }
    PicturePixelsHeader header;
    header.width = image.width();
    header.height = image.height();
    header.bytesPerLine = int(image.bytesPerLine());
    header.format = int(image.format());
    QFile out(QFile::decodeName(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(&header), sizeof header) != sizeof header ||
        out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) !=
            image.sizeInBytes() ||
        !out.flush()) {
        std::fprintf(stderr, "ozmel_pixelsfile: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
