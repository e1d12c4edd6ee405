#pragma once

#include <QColor>
#include <compare>
#include <cstdint>

// A colour packed into 32 bits with green in bits 8 to 15 and red at RedShift,
// blue at the other end. The byte order is part of the type, so a value in one
// order cannot be passed where the other is meant: ToBgr and ToRgb are the only
// way between them. The value keeps all 32 bits it was made of, so a colour
// read from the settings file goes back to it unchanged; the channels read the
// low 24.
template <int RedShift> class PackedColor
{
    static_assert(RedShift == 0 || RedShift == 16);
    static constexpr int kBlueShift = 16 - RedShift;

public:
    constexpr PackedColor() = default;
    constexpr explicit PackedColor(std::uint32_t value) : m_value(value) {}
    // Each channel 0 to 255; higher bits are dropped.
    static constexpr PackedColor FromChannels(int red, int green, int blue)
    {
        return PackedColor(std::uint32_t(red & 0xFF) << RedShift |
                           std::uint32_t(green & 0xFF) << 8 |
                           std::uint32_t(blue & 0xFF) << kBlueShift);
    }

    constexpr std::uint32_t value() const { return m_value; }
    constexpr int red() const { return int((m_value >> RedShift) & 0xFF); }
    constexpr int green() const { return int((m_value >> 8) & 0xFF); }
    constexpr int blue() const { return int((m_value >> kBlueShift) & 0xFF); }
    // The colour without the bits above the low 24.
    constexpr PackedColor withoutHighByte() const { return PackedColor(m_value & 0xFFFFFF); }

    friend constexpr bool operator==(PackedColor, PackedColor) = default;
    friend constexpr auto operator<=>(PackedColor, PackedColor) = default;

private:
    std::uint32_t m_value = 0;
};

// 0x00RRGGBB: the stored colours and the code value in RGB order.
using Rgb = PackedColor<16>;
// 0x00BBGGRR: the colour value that paints controls, and the code value in BGR
// order.
using Bgr = PackedColor<0>;

constexpr Bgr ToBgr(Rgb c)
{
    return Bgr::FromChannels(c.red(), c.green(), c.blue());
}

constexpr Rgb ToRgb(Bgr c)
{
    return Rgb::FromChannels(c.red(), c.green(), c.blue());
}

// The main window's own colour, which is also its transparency key.
inline constexpr Bgr kKeyColor{0xFFFFFE};

// A sample painted in the key colour would be see-through, so that one colour
// is painted as white. Only painting is affected, never the code text.
constexpr Bgr ToDisplayColor(Rgb c)
{
    const Bgr p = ToBgr(c);
    return p == kKeyColor ? Bgr(0xFFFFFF) : p;
}

// The one conversion between a colour value and Qt's colours; alpha is dropped.
template <int RedShift> QColor ToQColor(PackedColor<RedShift> c)
{
    return QColor(c.red(), c.green(), c.blue());
}

template <class Color> Color FromQColor(const QColor& c)
{
    return Color::FromChannels(c.red(), c.green(), c.blue());
}
