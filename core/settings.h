#pragma once

#include "colorcode.h"

#include <QByteArray>
#include <QString>
#include <type_traits>
#include <variant>

// Every persisted option and both colours. Field names are the keys of the
// settings file; texts are CP932 bytes exactly as the file holds them, so a
// value the program does not touch goes back to the file byte for byte.
struct ColorSettings
{
    int Left = 0;
    int Top = 0;
    bool Type = true;
    bool Quote = false;
    bool Mode = true;
    int Prefix = 1;
    QByteArray UserPrefix;
    int RGB = 0;
    bool Caps = true;
    bool Padding = true;
    int OutSize = 0;
    Rgb F_Color{0};
    Rgb F_BakColor{0xFFFFFF};
    QByteArray Sample;
    bool UseDirect = false;
    QByteArray Direct;
    bool MultiExec = false;

    ColorSettings();
    bool operator==(const ColorSettings&) const = default;
};

inline constexpr char kSettingsSection[] = "Quarn";

// The integer the settings file holds for a value of an integer key, and back.
// Every integer goes both ways unchanged, those the program has no meaning for
// included, so a hand-edited value is written back as it was read.
constexpr int ToFileInteger(int v)
{
    return v;
}
constexpr int ToFileInteger(Rgb c)
{
    return int(c.value());
}
template <class T> constexpr T FromFileInteger(int v)
{
    if constexpr (std::is_same_v<T, Rgb>)
        return Rgb(std::uint32_t(v));
    else
        return T(v);
}

// One key of the settings file. The table below is the only place that names
// keys, their types, defaults and the order of the close.
struct SettingKey
{
    const char* name;
    std::variant<int ColorSettings::*, bool ColorSettings::*, QByteArray ColorSettings::*,
                 Rgb ColorSettings::*>
        field;
    int closeOrder; // the key's place among the close's lines; kNotAtClose for MultiExec
};

inline constexpr int kNotAtClose = -1;

// In the order of the read at start-up.
extern const SettingKey kSettingKeys[17];

// Each operation works on the file named; when that is this program's own
// settings file (ThisProgramsSettingsPlace, settingsplace.h) and does not exist
// yet, a seed file left beside the executable stands in for it.

// Reads every key; missing or malformed values give the defaults. Never fails.
ColorSettings ReadSettings(const QString& iniFileName);

// Writes every key but MultiExec, in the order of the close, in one replacement
// of the file: on a refused write (OzmelError) the file is as it was.
void WriteSettings(const QString& iniFileName, const ColorSettings& settings);

// Writes MultiExec alone, after each run of the settings dialog.
void WriteMultiExec(const QString& iniFileName, const ColorSettings& settings);

// The defaults' texts in CP932.
QByteArray DefaultSample();
QByteArray DefaultDirect();
