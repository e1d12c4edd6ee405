#pragma once

#include "colorcode.h"

#include <QString>
#include <vector>

class IniFile;
struct IniSection;

// The colours the user last took, newest first, each once.
class RecentColors
{
public:
    static constexpr int kCapacity = 16;

    RecentColors() = default;
    // Oldest last; repeats after the first and entries past the capacity are dropped.
    explicit RecentColors(const std::vector<Rgb>& newestFirst);

    // Puts the colour first, moving it there when it is already listed.
    void Add(Rgb color);
    void Clear() { m_colors.clear(); }

    const std::vector<Rgb>& Colors() const { return m_colors; }
    bool operator==(const RecentColors&) const = default;

private:
    std::vector<Rgb> m_colors;
};

// The section of the settings file that holds them, keys C0 (newest) to C15,
// each a decimal 0x00RRGGBB value like the stored colours.
inline constexpr char kRecentSection[] = "Recent";

// The list when the file's list may have changed since this instance read it
// (base), as when a pick from a shortcut ran beside the board: the colours the
// file gained meanwhile, newest first, then this instance's own list, without
// what either side took away since base (a clear, or the oldest dropped when
// the list was full). Neither side's additions are lost.
RecentColors MergedRecentColors(const RecentColors& base, const RecentColors& ours,
                                const RecentColors& theirs);

// A missing section is an empty list; a missing, malformed or out-of-range
// value is passed over.
RecentColors ReadRecentColors(const QString& iniFileName);
RecentColors RecentColorsIn(const IniFile& ini);

// The section as a write leaves it: a key for each colour, and those past the
// end of the list emptied where the file has them.
IniSection RecentColorsSection(const RecentColors& recent);

// Writes RecentColorsSection in one replacement of the file, so that a shorter list leaves no
// old entry behind and an empty list adds nothing to a file without the
// section. A refused write throws OzmelError.
void WriteRecentColors(const QString& iniFileName, const RecentColors& recent);

// Puts the colour first in the file's list as the file holds it under the lock,
// so that another instance writing meanwhile loses nothing. A refused write
// throws OzmelError.
void AddRecentColor(const QString& iniFileName, Rgb color);
