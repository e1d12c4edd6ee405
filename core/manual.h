#pragma once

#include <QString>
#include <QStringList>

// The manual's page, relative to the folder that holds the manual. There is one
// language so far, the one the program speaks.
inline constexpr char kManualPage[] = "manual/ja/index.html";

// Where the help command looks for the manual, in this order: beside the executable
// (the build tree, and a program unpacked into one folder), then in the program's own
// data folder of an installed program (<prefix>/share/ozmel beside <prefix>/bin), which a
// package needs to work, unlike share/doc, which minimal installs strip.
QStringList ManualCandidates(const QString& executableDir);

// The first candidate that is a file; empty when there is none.
QString FindManual(const QString& executableDir);
