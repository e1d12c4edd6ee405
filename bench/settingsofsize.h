#pragma once

#include <QByteArray>
#include <cstdio>

// A user's settings file of about the given size: the program's section with
// some of its keys, then the user's own keys in the same section up to the
// size, then another section. The program's missing keys go after all of the
// user's, so every close passes the whole file.
inline QByteArray SettingsFileOfSize(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size + 128);
    bytes += "; kept by the user\r\n[Quarn]\r\nLeft=40\r\nTop=30\r\nF_Color=1193046\r\n";
    char line[64];
    for (int i = 0; bytes.size() < size - 32; ++i)
        bytes.append(line,
                     std::snprintf(line, sizeof line, "Note%07d=a line of the user's\r\n", i));
    bytes += "[Other]\r\nLeft=9\r\n";
    return bytes;
}

// The shape that costs most per byte: nothing but short key lines ("a=", a line
// feed), 33 million of them in 100 MB, in the program's own section, where every
// read looks.
inline QByteArray ShortKeysFileOfSize(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size + 16);
    bytes += "[Quarn]\n";
    const qsizetype lines = (size - bytes.size()) / 3;
    for (qsizetype i = 0; i < lines; ++i)
        bytes += "a=\n";
    return bytes;
}
