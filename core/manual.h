#pragma once

#include <QString>
#include <QStringList>

// The manual's pages, relative to the folder that holds the manual: the program's
// own Japanese one, and the English one for the English face.
inline constexpr char kManualPage[] = "manual/ja/index.html";
inline constexpr char kEnglishManualPage[] = "manual/en/index.html";

// Where the help command looks for the manual, in this order: the English page first
// when english (a copy that lacks it still has the Japanese one to offer), then the
// Japanese page; each beside the executable (the build tree, and a program unpacked
// into one folder), then in the program's own data folder of an installed program
// (<prefix>/share/ozmel beside <prefix>/bin), which a package needs to work, unlike
// share/doc, which minimal installs strip.
QStringList ManualCandidates(const QString& executableDir, bool english);

// The first candidate that is a file; empty when there is none.
QString FindManual(const QString& executableDir, bool english);
