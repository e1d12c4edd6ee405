#include "testfiles.h"

#include "paths.h"

#include <QCoreApplication>
#include <QFile>

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString iniPath()
{
    return WithExtension(QCoreApplication::applicationFilePath(), QStringLiteral(".ini"));
}
