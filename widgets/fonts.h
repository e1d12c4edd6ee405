#pragma once

// The program asks for three Japanese font families by name; each is mapped to
// an installed font of the same kind.
void InstallFontSubstitutions();

// Font family names as the program uses them.
inline constexpr char kUiGothic[] = "MS UI Gothic";
inline constexpr char kPMincho[] = "ＭＳ Ｐ明朝";
inline constexpr char kGothic[] = "ＭＳ ゴシック";
