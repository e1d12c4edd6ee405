#pragma once

#include "colorcode.h"
#include "settings.h"

#include <QString>
#include <optional>

// Reads a colour from pasted text. A code in the form the program itself
// copies under the current settings (prefix or user prefix, quotes, case,
// padding, decimal) is read first, in the current byte order; otherwise the
// common forms, always in RGB order: "#RGB", "#RRGGBB", "0x…", "$…", "&H…",
// six bare hexadecimal digits, "rgb(r, g, b)" and "rgb(r g b)", three numbers
// separated by commas or blanks, and the CSS colour names.
std::optional<ColorCode> ParseColorText(const QString& text, const ColorSettings& settings);
