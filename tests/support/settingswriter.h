#pragma once

#include "settings.h"

#include <QByteArray>

// What the settings writer helper writes in its round n, so that a test can
// tell from the file which writes of which round have reached it. Every key
// changes from one round to the next; round 0 is the file the test starts from.
namespace settingswriter {

// The other section the helper writes to, one long value per round.
inline constexpr char kLongSection[] = "Notes";
inline constexpr char kLongKey[] = "Long";

inline ColorSettings settingsFor(int n)
{
    ColorSettings s;
    const bool odd = n % 2 != 0;
    s.Left = n;
    s.Top = -n;
    s.Type = odd;
    s.Quote = !odd;
    s.Mode = odd;
    s.Prefix = PrefixChoice(n % 6);
    s.UserPrefix = "u" + QByteArray::number(n % 1000);
    s.RGB = ByteOrder(odd ? 1 : 0);
    s.Caps = !odd;
    s.Padding = odd;
    s.OutSize = DigitCount(odd ? 0 : 1);
    s.F_Color = Rgb((quint32(n) * 40503u) & 0xFFFFFF);
    s.F_BakColor = Rgb(quint32(0xFFFFFF - (n & 0xFFFF)));
    s.Sample = "s" + QByteArray::number(n);
    s.UseDirect = !odd;
    s.MultiExec = odd;
    // <font color="#%06X">文字n</font>, with 文字 in CP932.
    s.Direct = "<font color=\"#%06X\">\x95\xB6\x8E\x9A" + QByteArray::number(n) + "</font>";
    return s;
}

// Some kilobytes, a different length each round, with double-byte characters
// throughout and the round at both ends, so a cut or a mix of two rounds shows.
inline QByteArray longValueFor(int n)
{
    const QByteArray round = QByteArray::number(n);
    const QByteArray unit = "L" + round + "\x95\xB6\x8E\x9A" + "-";
    const qsizetype length = 3000 + (qsizetype(n) * 7919) % 40000;
    QByteArray value = "begin" + round + ":";
    while (value.size() < length)
        value += unit;
    return value + ":end" + round;
}

} // namespace settingswriter
