#pragma once

#include <QFont>

// The program asks for three Japanese font families by name; each is mapped to
// an installed font of the same kind.
void InstallFontSubstitutions();

// A font of one of the families below at a height in pixels, as every window
// of the program sets its texts.
QFont PixelFont(const char* family, int pixels, bool bold = false);

// The font of every window's own texts (buttons, labels, edits, the loupe's
// read-out), at 12 pixels unless a text asks for another height.
QFont UiFont(int pixels = 12);

// Font family names as the program uses them.
inline constexpr char kUiGothic[] = "MS UI Gothic";
inline constexpr char kPMincho[] = "ＭＳ Ｐ明朝";
inline constexpr char kGothic[] = "ＭＳ ゴシック";
