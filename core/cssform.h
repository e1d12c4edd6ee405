#pragma once

#include "colorcode.h"

#include <QString>
#include <QStringView>
#include <optional>

// The forms style sheets write a colour in, as the program copies them.
enum class CssForm
{
    Hex,   // #12abef
    Rgb,   // rgb(18 171 239)
    Hsl,   // hsl(198.5 86.9% 50.4%)
    Oklch, // oklch(68.61% 0.1495 238.2)
};

// The form's name on the command line and in the menu ("hex", "rgb", "hsl",
// "oklch"), and back; none for any other name.
QString CssFormName(CssForm form);
std::optional<CssForm> CssFormNamed(QStringView name);

inline constexpr CssForm kCssForms[] = {CssForm::Hex, CssForm::Rgb, CssForm::Hsl, CssForm::Oklch};

// The colour in the form, with the fewest decimals each component needs for the
// text to read back as exactly this 8-bit colour. A hue without meaning (no
// saturation or chroma) is written as 0.
QString CssFormText(CssForm form, Rgb color);
