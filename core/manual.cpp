#include "manual.h"

#include <QDir>
#include <QFileInfo>

QStringList ManualCandidates(const QString& executableDir)
{
    const QDir dir(executableDir);
    const QString page = QString::fromLatin1(kManualPage);
    return {
        QDir::cleanPath(dir.filePath(page)),
        QDir::cleanPath(dir.filePath(QStringLiteral(OZMEL_DATA_FROM_BINDIR "/") + page)),
    };
}

QString FindManual(const QString& executableDir)
{
    for (const QString& candidate : ManualCandidates(executableDir))
        if (QFileInfo(candidate).isFile())
            return candidate;
    return {};
}
