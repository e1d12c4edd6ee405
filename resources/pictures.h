#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The skin's pictures are stored as 24-bit images and drawn transparent: the
// colour of a picture's bottom-left pixel is see-through wherever it occurs.
// Names are the file names without ".png", for example "back", "exit" or
// "knob_r". A missing picture gives a null pixmap or image.

// The named picture with every pixel of its bottom-left pixel's colour masked
// out; a picture with an alpha channel of its own (the icons) is returned as it
// is. Needs a QGuiApplication.
QPixmap LoadPicture(const QString& name);

// The named picture as stored, without a mask (the bottom-left colour is still
// there).
QImage LoadPictureImage(const QString& name);
