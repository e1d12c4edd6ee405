#include "settings.h"

#include "cp932.h"
#include "inifile.h"
#include "settingsplace.h"

#include <algorithm>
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

// UseDirect is a boolean: a hand-edited file may hold any integer there, and the
// boolean rule (default 0, any non-zero value true, written as 0 or 1) reads
// and writes such a value exactly as an integer flag would.
const SettingKey kSettingKeys[18] = {
    {"Left", &ColorSettings::Left, 0, kAnyInteger},
    {"Top", &ColorSettings::Top, 1, kAnyInteger},
    {"Type", &ColorSettings::Type, 2, std::nullopt},
    {"Quote", &ColorSettings::Quote, 3, std::nullopt},
    {"Mode", &ColorSettings::Mode, 8, std::nullopt},
    {"Prefix", &ColorSettings::Prefix, 9, IntegerRange{0, 5}},
    {"UserPrefix", &ColorSettings::UserPrefix, 10, std::nullopt},
    {"RGB", &ColorSettings::RGB, 7, IntegerRange{0, 1}},
    {"Caps", &ColorSettings::Caps, 11, std::nullopt},
    {"Padding", &ColorSettings::Padding, 12, std::nullopt},
    {"OutSize", &ColorSettings::OutSize, 13, IntegerRange{0, 1}},
    {"F_Color", &ColorSettings::F_Color, 5, IntegerRange{0, 0xFFFFFF}},
    {"F_BakColor", &ColorSettings::F_BakColor, 6, IntegerRange{0, 0xFFFFFF}},
    {"Sample", &ColorSettings::Sample, 4, std::nullopt},
    {"UseDirect", &ColorSettings::UseDirect, 14, std::nullopt},
    {"Direct", &ColorSettings::Direct, 15, std::nullopt},
    {"MultiExec", &ColorSettings::MultiExec, kNotAtClose, std::nullopt},
    {"ScreenshotNotice", &ColorSettings::ScreenshotNotice, kNotAtClose, std::nullopt},
};

namespace {

template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

void readKey(const std::optional<QByteArray>& value, const SettingKey& key, ColorSettings& s)
{
    static const ColorSettings defaults;
    std::visit(Overloaded{
                   [&](bool ColorSettings::*f) { s.*f = IniBool(value, defaults.*f); },
                   [&](QByteArray ColorSettings::*f) { s.*f = value.value_or(defaults.*f); },
                   [&]<class T>(T ColorSettings::*f) {
                       s.*f = FromFileInteger<T>(IniInteger(value, ToFileInteger(defaults.*f)));
                   },
               },
               key.field);
}

IniValue valueOf(const SettingKey& key, const ColorSettings& s)
{
    return std::visit(Overloaded{
                          [&](bool ColorSettings::*f) { return IniValue::Bool(key.name, s.*f); },
                          [&](QByteArray ColorSettings::*f) {
                              return IniValue{key.name, s.*f};
                          },
                          [&]<class T>(T ColorSettings::*f) {
                              return IniValue::Integer(key.name, ToFileInteger(s.*f));
                          },
                      },
                      key.field);
}

} // namespace

std::optional<int> FileIntegerOf(const SettingKey& key, const ColorSettings& s)
{
    return std::visit(
        Overloaded{
            [](bool ColorSettings::*) { return std::optional<int>(); },
            [](QByteArray ColorSettings::*) { return std::optional<int>(); },
            [&]<class T>(T ColorSettings::*f) { return std::optional<int>(ToFileInteger(s.*f)); },
        },
        key.field);
}

ColorSettings ReadSettings(const QString& iniFileName)
{
    const IniFile ini(iniFileName, SettingsSeedOf(iniFileName));
    std::vector<QByteArray> names;
    for (const SettingKey& key : kSettingKeys)
        names.push_back(key.name);
    const std::vector<std::optional<QByteArray>> values = ini.ReadValues(kSettingsSection, names);
    ColorSettings s;
    for (size_t i = 0; i < names.size(); ++i)
        readKey(values[i], kSettingKeys[i], s);
    return s;
}

IniSection SettingsAtClose(const ColorSettings& settings)
{
    std::vector<const SettingKey*> keys;
    for (const SettingKey& key : kSettingKeys)
        if (key.closeOrder != kNotAtClose)
            keys.push_back(&key);
    std::sort(keys.begin(), keys.end(), [](const SettingKey* a, const SettingKey* b) {
        return a->closeOrder < b->closeOrder;
    });
    IniSection section{kSettingsSection, {}};
    for (const SettingKey* key : keys)
        section.values.push_back(valueOf(*key, settings));
    return section;
}

void WriteSettings(const QString& iniFileName, const ColorSettings& settings)
{
    IniFile(iniFileName, SettingsSeedOf(iniFileName)).Write({SettingsAtClose(settings)});
}

namespace {

// The keys written alone, each when it changes rather than at the close.
void writeAlone(const QString& iniFileName, const ColorSettings& settings, const char* name)
{
    const SettingKey* key =
        std::find_if(std::begin(kSettingKeys), std::end(kSettingKeys), [name](const SettingKey& k) {
            return k.closeOrder == kNotAtClose && std::string_view(k.name) == name;
        });
    IniFile(iniFileName, SettingsSeedOf(iniFileName))
        .Write(kSettingsSection, {valueOf(*key, settings)});
}

} // namespace

void WriteMultiExec(const QString& iniFileName, const ColorSettings& settings)
{
    writeAlone(iniFileName, settings, "MultiExec");
}

void WriteScreenshotNotice(const QString& iniFileName, const ColorSettings& settings)
{
    writeAlone(iniFileName, settings, "ScreenshotNotice");
}
