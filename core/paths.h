#pragma once

#include <QString>

// The path with its extension replaced by ext (which includes the dot); a path
// whose file name has no extension gets ext appended.
QString WithExtension(const QString& path, const QString& ext);
