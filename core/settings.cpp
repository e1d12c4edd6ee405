#include "settings.h"

#include "cp932.h"
#include "inifile.h"

#include <array>
#include <string_view>

QByteArray DefaultSample()
{
    return QByteArrayLiteral("O z m e l");
}

QByteArray DefaultDirect()
{
    // "<font color="#%06X">文字</font>" with 文字 in CP932.
    return QByteArrayLiteral("<font color=\"#%06X\">\x95\xB6\x8E\x9A</font>");
}

ColorSettings::ColorSettings() : Sample(DefaultSample()), Direct(DefaultDirect()) {}

// UseDirect is read and written through the integer form; as the integer's
// default is 0 and any other value means true, that is the boolean rule exactly.
const SettingKey kSettingKeys[17] = {
    {"Left", &ColorSettings::Left},
    {"Top", &ColorSettings::Top},
    {"Type", &ColorSettings::Type},
    {"Quote", &ColorSettings::Quote},
    {"Mode", &ColorSettings::Mode},
    {"Prefix", &ColorSettings::Prefix},
    {"UserPrefix", &ColorSettings::UserPrefix},
    {"RGB", &ColorSettings::RGB},
    {"Caps", &ColorSettings::Caps},
    {"Padding", &ColorSettings::Padding},
    {"OutSize", &ColorSettings::OutSize},
    {"F_Color", &ColorSettings::F_Color},
    {"F_BakColor", &ColorSettings::F_BakColor},
    {"Sample", &ColorSettings::Sample},
    {"UseDirect", &ColorSettings::UseDirect},
    {"Direct", &ColorSettings::Direct},
    {"MultiExec", &ColorSettings::MultiExec},
};

namespace {

template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

const SettingKey& keyNamed(std::string_view name)
{
    for (const SettingKey& key : kSettingKeys)
        if (name == key.name)
            return key;
    Q_UNREACHABLE();
}

void readKey(const IniFile& ini, const SettingKey& key, ColorSettings& s)
{
    static const ColorSettings defaults;
    std::visit(Overloaded{
                   [&](int ColorSettings::*f) {
                       s.*f = ini.ReadInteger(kSettingsSection, key.name, defaults.*f);
                   },
                   [&](bool ColorSettings::*f) {
                       s.*f = ini.ReadBool(kSettingsSection, key.name, defaults.*f);
                   },
                   [&](QByteArray ColorSettings::*f) {
                       s.*f = ini.ReadString(kSettingsSection, key.name, defaults.*f);
                   },
               },
               key.field);
}

void writeKey(IniFile& ini, const SettingKey& key, const ColorSettings& s)
{
    std::visit(
        Overloaded{
            [&](int ColorSettings::*f) { ini.WriteInteger(kSettingsSection, key.name, s.*f); },
            [&](bool ColorSettings::*f) { ini.WriteBool(kSettingsSection, key.name, s.*f); },
            [&](QByteArray ColorSettings::*f) {
                ini.WriteString(kSettingsSection, key.name, s.*f);
            },
        },
        key.field);
}

// The order of the close; MultiExec is written only after the settings dialog.
constexpr std::array<std::string_view, 16> kWriteOrder = {
    "Left", "Top",    "Type",       "Quote", "Sample",  "F_Color", "F_BakColor", "RGB",
    "Mode", "Prefix", "UserPrefix", "Caps",  "Padding", "OutSize", "UseDirect",  "Direct",
};

} // namespace

ColorSettings ReadSettings(const QString& iniFileName)
{
    const IniFile ini(iniFileName);
    ColorSettings s;
    for (const SettingKey& key : kSettingKeys)
        readKey(ini, key, s);
    return s;
}

void WriteSettings(const QString& iniFileName, const ColorSettings& settings)
{
    IniFile ini(iniFileName);
    for (std::string_view name : kWriteOrder)
        writeKey(ini, keyNamed(name), settings);
}

void WriteMultiExec(const QString& iniFileName, const ColorSettings& settings)
{
    IniFile ini(iniFileName);
    writeKey(ini, keyNamed("MultiExec"), settings);
}
