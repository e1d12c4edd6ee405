#include "manual.h"

#include <QDir>
#include <QFileInfo>

QStringList ManualCandidates(const QString& executableDir, bool english)
{
    const QDir dir(executableDir);
    QStringList pages;
    if (english)
        pages << QString::fromLatin1(kEnglishManualPage);
    pages << QString::fromLatin1(kManualPage);
    QStringList candidates;
    for (const QString& page : pages)
        candidates << QDir::cleanPath(dir.filePath(page))
                   << QDir::cleanPath(
                          dir.filePath(QStringLiteral(OZMEL_DATA_FROM_BINDIR "/") + page));
    return candidates;
}

QString FindManual(const QString& executableDir, bool english)
{
    for (const QString& candidate : ManualCandidates(executableDir, english))
        if (QFileInfo(candidate).isFile())
            return candidate;
    return {};
}
