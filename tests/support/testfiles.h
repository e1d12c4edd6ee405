#pragma once

#include <QByteArray>
#include <QString>

// The whole file, or nothing when it cannot be read.
QByteArray readAll(const QString& path);

// The settings file the main window reads and writes: beside the running test
// program, as it lies beside the executable.
QString iniPath();
