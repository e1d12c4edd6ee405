#pragma once

#include <QString>

// The help command: opens the manual found from executableDir with the desktop's opener,
// the English page first under the English face.
// When there is no manual, or the opener cannot be started or reports a failure, a box
// (caption "Ozmel", error icon) says so: a desktop without a working opener would
// otherwise swallow the command without a word. Returns before the opener has ended.
void OpenManual(const QString& executableDir);

// The texts of those boxes.
QString ManualMissingText(const QString& executableDir, bool english);
QString OpenerNotStartedText(const QString& manual);
QString OpenerFailedText(const QString& manual, int exitCode);
