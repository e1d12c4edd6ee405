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

namespace {

// How many of the list's first colours were added since base: every colour
// after them stands in base, in base's order. Each side adds at the front and
// drops from the end, so what follows its additions is base with some taken out.
size_t addedSince(const std::vector<Rgb>& base, const std::vector<Rgb>& list)
{
    auto baseEnd = base.end();
    for (size_t i = list.size(); i > 0; --i) {
        const auto found = std::find(base.begin(), baseEnd, list[i - 1]);
        if (found == baseEnd)
            return i;
        baseEnd = found;
    }
    return 0;
}

} // namespace

RecentColors MergedRecentColors(const RecentColors& base, const RecentColors& ours,
                                const RecentColors& theirs)
{
    const std::vector<Rgb>& o = ours.Colors();
    const std::vector<Rgb>& t = theirs.Colors();
    const size_t ourAdded = addedSince(base.Colors(), o);
    const size_t theirAdded = addedSince(base.Colors(), t);
    std::vector<Rgb> merged(t.begin(), t.begin() + std::ptrdiff_t(theirAdded));
    merged.insert(merged.end(), o.begin(), o.begin() + std::ptrdiff_t(ourAdded));
    // Of the colours both had at base, those both still have.
    for (auto c = o.begin() + std::ptrdiff_t(ourAdded); c != o.end(); ++c)
        if (std::find(t.begin() + std::ptrdiff_t(theirAdded), t.end(), *c) != t.end())
            merged.push_back(*c);
    return RecentColors(merged);
}

RecentColors ReadRecentColors(const QString& iniFileName)
{
    return RecentColorsIn(IniFile(iniFileName, SettingsSeedOf(iniFileName)));
}

RecentColors RecentColorsIn(const IniFile& ini)
{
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

void AddRecentColor(const QString& iniFileName, Rgb color)
{
    IniFile(iniFileName, SettingsSeedOf(iniFileName))
        .WriteFromCurrent([color](const IniFile& current) {
            RecentColors recent = RecentColorsIn(current);
            recent.Add(color);
            return std::vector<IniSection>{RecentColorsSection(recent)};
        });
}
