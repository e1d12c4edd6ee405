#include "recentcolors.h"

#include "inifile.h"
#include "settingsplace.h"

#include <algorithm>

namespace {

QByteArray keyName(int i)
{
    return QByteArrayLiteral("C") + QByteArray::number(i);
}

} // namespace

RecentColors::RecentColors(const std::vector<Rgb>& newestFirst)
{
    for (Rgb c : newestFirst) {
        if (int(m_colors.size()) == kCapacity)
            break;
        if (std::find(m_colors.begin(), m_colors.end(), c) == m_colors.end())
            m_colors.push_back(c);
    }
}

void RecentColors::Add(Rgb color)
{
    color = color.withoutHighByte();
    const auto it = std::find(m_colors.begin(), m_colors.end(), color);
    if (it != m_colors.end())
        m_colors.erase(it);
    else if (int(m_colors.size()) == kCapacity)
        m_colors.pop_back();
    m_colors.insert(m_colors.begin(), color);
}

RecentColors ReadRecentColors(const QString& iniFileName)
{
    const IniFile ini(iniFileName, SettingsSeedOf(iniFileName));
    std::vector<QByteArray> names;
    for (int i = 0; i < RecentColors::kCapacity; ++i)
        names.push_back(keyName(i));
    std::vector<Rgb> colors;
    for (const std::optional<QByteArray>& text : ini.ReadValues(kRecentSection, names)) {
        const auto v = text ? ParseIniInteger(*text) : std::nullopt;
        if (v && *v >= 0 && *v <= 0xFFFFFF)
            colors.push_back(Rgb(std::uint32_t(*v)));
    }
    return RecentColors(colors);
}

IniSection RecentColorsSection(const RecentColors& recent)
{
    const std::vector<Rgb>& colors = recent.Colors();
    IniSection section{kRecentSection, {}};
    for (int i = 0; i < RecentColors::kCapacity; ++i) {
        if (i < int(colors.size()))
            section.values.push_back(IniValue::Integer(keyName(i), int(colors[size_t(i)].value())));
        else
            section.values.push_back(IniValue{keyName(i), {}, true});
    }
    return section;
}

void WriteRecentColors(const QString& iniFileName, const RecentColors& recent)
{
    IniFile(iniFileName, SettingsSeedOf(iniFileName)).Write({RecentColorsSection(recent)});
}
