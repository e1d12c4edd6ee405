#pragma once

#include "colorcode.h"

#include <QDebug>

// Failed comparisons of colours, alone or in lists, show the byte order and the
// value in hexadecimal.
template <int RedShift> QDebug operator<<(QDebug d, PackedColor<RedShift> c)
{
    const QDebugStateSaver saver(d);
    d.nospace().noquote() << (RedShift == 16 ? "Rgb(0x" : "Bgr(0x")
                          << QString::number(c.value(), 16).toUpper() << ')';
    return d;
}
