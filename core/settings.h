#pragma once

#include "colorcode.h"

#include <QByteArray>
#include <QString>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>

// The options below are the item indexes of the settings dialog's radio groups.
// Each holds any integer the settings file gave, also one the program has no
// meaning for (a hand-edited file), so that it goes back to the file unchanged;
// the code text says what such a value gives.

// The prefix of a hexadecimal code (rg_Head); any other value gives none.
enum class PrefixChoice : int
{
    None = 0,
    Hash = 1,       // "#"
    ZeroX = 2,      // "0x"
    AmpersandH = 3, // "&H"
    Dollar = 4,     // "$"
    User = 5,       // UserPrefix
};

// The byte order of the code value (rg_RGB); any other value codes in RGB order
// and shows no order in the status text.
enum class ByteOrder : int
{
    Rgb = 0,
    Bgr = 1,
};

// The digit count of a zero-filled hexadecimal code (rg_Padding); any other
// value gives eight digits.
enum class DigitCount : int
{
    Six = 0,
    Eight = 1,
};

struct IniSection;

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
    PrefixChoice Prefix = PrefixChoice::Hash;
    QByteArray UserPrefix;
    ByteOrder RGB = ByteOrder::Rgb;
    bool Caps = true;
    bool Padding = true;
    DigitCount OutSize = DigitCount::Six;
    Rgb F_Color{0};
    Rgb F_BakColor{0xFFFFFF};
    QByteArray Sample;
    bool UseDirect = false;
    QByteArray Direct;
    bool MultiExec = false;
    // Whether a pick on a desktop that refuses screenshots explains, once a run,
    // how to allow them again. Cleared by the box's own check box, and written
    // at once, like MultiExec, not at the close.
    bool ScreenshotNotice = true;

    ColorSettings();
    bool operator==(const ColorSettings&) const = default;
};

inline constexpr char kSettingsSection[] = "Quarn";

// The integer the settings file holds for a value of an integer key, and back.
// Every integer goes both ways unchanged, those the program has no meaning for
// included, so a hand-edited value is written back as it was read.
template <class T> constexpr int ToFileInteger(T v)
{
    if constexpr (std::is_same_v<T, Rgb>)
        return int(v.value());
    else
        return int(v);
}
template <class T> constexpr T FromFileInteger(int v)
{
    if constexpr (std::is_same_v<T, Rgb>)
        return Rgb(std::uint32_t(v));
    else
        return T(v);
}

// The values of an integer key that the program has a meaning for.
struct IntegerRange
{
    int min;
    int max;

    constexpr bool contains(int v) const { return v >= min && v <= max; }
};

inline constexpr IntegerRange kAnyInteger{std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max()};

// One key of the settings file. The table below is the only place that names
// keys, their types, defaults, ranges and the order of the close.
struct SettingKey
{
    const char* name;
    std::variant<int ColorSettings::*, bool ColorSettings::*, QByteArray ColorSettings::*,
                 Rgb ColorSettings::*, PrefixChoice ColorSettings::*, ByteOrder ColorSettings::*,
                 DigitCount ColorSettings::*>
        field;
    int closeOrder; // the key's place among the close's lines; kNotAtClose for MultiExec
    // Integer keys only. A value outside is read, used and written back as it
    // is; the range says what the dialog and the code text have a meaning for.
    std::optional<IntegerRange> range;
};

inline constexpr int kNotAtClose = -1;

// In the order of the read at start-up.
extern const SettingKey kSettingKeys[18];

// The integer the file holds for an integer key's value in s; nullopt for the
// boolean and text keys.
std::optional<int> FileIntegerOf(const SettingKey& key, const ColorSettings& s);

// Each operation works on the file named; when that is this program's own
// settings file (ThisProgramsSettingsPlace, settingsplace.h) and does not exist
// yet, a seed file left beside the executable stands in for it.

// Reads every key; missing or malformed values give the defaults. Never fails.
ColorSettings ReadSettings(const QString& iniFileName);

// Writes every key but MultiExec, in the order of the close, in one replacement
// of the file: on a refused write (OzmelError) the file is as it was.
void WriteSettings(const QString& iniFileName, const ColorSettings& settings);

// The section as the close writes it: every key but MultiExec, in the order of
// the close.
IniSection SettingsAtClose(const ColorSettings& settings);

// Writes MultiExec alone, after each run of the settings dialog.
void WriteMultiExec(const QString& iniFileName, const ColorSettings& settings);
// Writes ScreenshotNotice alone, when the user turned the notice off.
void WriteScreenshotNotice(const QString& iniFileName, const ColorSettings& settings);

// The defaults' texts in CP932.
QByteArray DefaultSample();
QByteArray DefaultDirect();
