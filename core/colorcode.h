#pragma once

#include <QColor>
#include <cstdint>

// 0x00RRGGBB: the stored colours and the code value in RGB order.
using ColorCode = std::uint32_t;
// 0x00BBGGRR: the colour value that paints controls, and the code value in BGR
// order.
using PlatformColor = std::uint32_t;

// The main window's own colour, which is also its transparency key.
inline constexpr PlatformColor kKeyColor = 0xFFFFFE;

constexpr std::uint32_t SwapRedBlue(std::uint32_t c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A sample painted in the key colour would be see-through, so that one colour
// is painted as white. Only painting is affected, never the code text.
constexpr PlatformColor ToDisplayColor(ColorCode c)
{
    const PlatformColor p = SwapRedBlue(c);
    return p == kKeyColor ? 0xFFFFFF : p;
}

constexpr ColorCode ToColorCode(PlatformColor p)
{
    return SwapRedBlue(p);
}

// The one conversion between a colour value and Qt's colours; alpha is dropped.
inline QColor ToQColor(PlatformColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline PlatformColor ToPlatformColor(const QColor& c)
{
    return PlatformColor(c.blue()) << 16 | PlatformColor(c.green()) << 8 | PlatformColor(c.red());
}
