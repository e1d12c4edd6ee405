#pragma once

#include "inifile.h"
#include "settings.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <cstdio>

// Settings files a user, a crash or another program may leave beside the
// executable, made at run time (the big ones are never stored). Each comes with
// the record the program must read from it. Shared by the tests and the
// benchmarks, so the start-up figures are measured on the files the tests prove.
namespace badsettings {

struct File
{
    QByteArray bytes;
    ColorSettings expected;
};

// Some keys the program knows, readable in every file that has a section for them.
inline QByteArray knownKeys()
{
    return QByteArrayLiteral("Left=12\r\nTop=34\r\nF_Color=1193046\r\nPrefix=2\r\n");
}

inline ColorSettings withKnownKeys(ColorSettings s = ColorSettings())
{
    s.Left = 12;
    s.Top = 34;
    s.F_Color = Rgb(1193046);
    s.Prefix = PrefixChoice::ZeroX;
    return s;
}

inline QByteArray randomBytes(QRandomGenerator& random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// Random bytes around a readable section: every byte value, NULs, stray line
// breaks of all three kinds and lines that happen to start with "[".
inline File garbage()
{
    QRandomGenerator random(20240611);
    QByteArray bytes = randomBytes(random, 256 * 1024);
    bytes += "\r\n[Quarn]\r\n" + knownKeys() + "Sample=garbage\r\n";
    bytes += randomBytes(random, 256 * 1024);
    ColorSettings s = withKnownKeys();
    s.Sample = "garbage";
    return {bytes, s};
}

// About 100 MB: two million unknown keys in the program's own section, its keys
// split between the section's start and end, and a section after it.
inline File huge()
{
    constexpr int kLines = 2'000'000;
    QByteArray bytes;
    bytes.reserve(qsizetype(kLines) * 52 + 4096);
    bytes += "; written by a program that never cleans up\r\n[Quarn]\r\n";
    bytes += "Left=12\r\nTop=34\r\n";
    char line[64];
    for (int i = 0; i < kLines; ++i) {
        const int n = std::snprintf(
            line, sizeof line, "Entry%07d=value %07d of a rather long list\r\n", i, kLines - i);
        bytes.append(line, n);
    }
    bytes += "F_Color=1193046\r\nPrefix=2\r\n";
    bytes += "[Other]\r\nLeft=999\r\n";
    return {bytes, withKnownKeys()};
}

// Bytes that start no CP932 character, lead bytes without their trail byte, and
// names and values made of them; the program's own texts among them.
inline File invalidCp932()
{
    QByteArray bytes = "\xFF\xFE\xFD\r\n[\x81]\r\n\x80\xA0=\xFF\r\n";
    bytes += "[Quarn]\r\n" + knownKeys();
    bytes += "Sample=\x82\xA0\xFF\x80\x81\r\n";
    bytes += "UserPrefix=\x81\r\n";
    bytes += "\xE0\x40\xFC=\x85\r\n";
    bytes += "Direct=%06X\xFD\xFE\r\n";
    bytes += "\x81\r\n[\xEF\xBB\xBFOther]\r\nk=\x9F\r\n";
    ColorSettings s = withKnownKeys();
    s.Sample = "\x82\xA0\xFF\x80\x81";
    s.UserPrefix = "\x81";
    s.Direct = "%06X\xFD\xFE";
    return {bytes, s};
}

// Lines of a megabyte: a known text key, an unknown key and a comment.
inline File longLine()
{
    constexpr qsizetype kLength = 1024 * 1024;
    QByteArray bytes = "[Quarn]\r\n" + knownKeys();
    bytes += "Sample=" + QByteArray(kLength, 's') + "\r\n";
    bytes += "Unknown=" + QByteArray(kLength, 'u') + "\r\n";
    bytes += ";" + QByteArray(kLength, 'c') + "\r\n";
    ColorSettings s = withKnownKeys();
    s.Sample = QByteArray(kIniMaxValueBytes, 's');
    return {bytes, s};
}

// A megabyte without a single line break: what looks like keys is one line, so
// nothing can be read and the section has to be added.
inline File noLineBreaks()
{
    QByteArray bytes;
    while (bytes.size() < 1024 * 1024)
        bytes += "Left=5 Top=6 [Quarn] F_Color=7 ";
    return {bytes, ColorSettings()};
}

// The section's header starts the one line, and all keys follow on it.
inline File noLineBreaksAfterHeader()
{
    QByteArray bytes = "[Quarn]";
    while (bytes.size() < 1024 * 1024)
        bytes += " Left=5 Top=6 F_Color=7";
    return {bytes, ColorSettings()};
}

struct Maker
{
    const char* name;
    File (*make)();
};

inline QList<Maker> all()
{
    return {
        {"binary garbage", garbage},
        {"100 MB, two million keys", huge},
        {"invalid CP932", invalidCp932},
        {"1 MB line", longLine},
        {"no line breaks", noLineBreaks},
        {"no line breaks after the header", noLineBreaksAfterHeader},
    };
}

} // namespace badsettings
