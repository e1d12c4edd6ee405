#pragma once

#include <QString>
#include <cstdio>

// Writes text to stream in the terminal's encoding and flushes it, so that what
// a caller reads is complete before the program goes on or ends.
void WriteText(std::FILE* stream, const QString& text);
