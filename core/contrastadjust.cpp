#include "contrastadjust.h"

#include "colorspace.h"
#include "contrast.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct Candidate
{
    double lightness; // where the colour starts, seen from the edited lightness
    Rgb color;
};

bool oneStepApart(Rgb x, Rgb y)
{
    int differing = 0;
    for (const int d : {x.red() - y.red(), x.green() - y.green(), x.blue() - y.blue()})
        if (d != 0 && (std::abs(d) != 1 || ++differing > 1))
            return false;
    return true;
}

// The 8-bit colour does not pass on one interval of lightness only: rounding
// each channel, and channels that fall while the lightness rises, make the
// ratio go back and forth. So the line is walked from the edited lightness
// outwards, colour by colour, and the first colour that passes is the nearest
// on that side.
class LightnessWalk
{
public:
    LightnessWalk(Rgb edited, Rgb other, double level)
        : m_edited(edited), m_other(other), m_level(level)
    {}

    std::optional<Candidate> nearest(double start, double end) const
    {
        // A colour that shows up and goes again within one step would be
        // missed; a step is a fraction of the lightness an 8-bit channel
        // step takes.
        constexpr double step = 1.0 / 2048;
        double a = start;
        Rgb ca = colorAt(a);
        if (passes(ca))
            return Candidate{start, ca};
        while (a != end) {
            const double b = end > start ? std::min(a + step, end) : std::max(a - step, end);
            const Rgb cb = colorAt(b);
            if (const auto found = firstPassing(a, ca, b, cb))
                return found;
            a = b;
            ca = cb;
        }
        return std::nullopt;
    }

private:
    Rgb colorAt(double L) const { return WithOklchLightness(m_edited, L); }
    bool passes(Rgb c) const { return ContrastRatio(c, m_other) >= m_level; }

    // The first passing colour from a (whose colour ca fails) to b, and the
    // lightness where it starts.
    std::optional<Candidate> firstPassing(double a, Rgb ca, double b, Rgb cb) const
    {
        // Where the colour changes, it is found to far below any step of the
        // lightness an 8-bit colour takes.
        constexpr double precision = 1e-9;
        if (ca == cb)
            return std::nullopt;
        if (std::abs(b - a) <= precision)
            return passes(cb) ? std::optional(Candidate{b, cb}) : std::nullopt;
        // One channel one step apart: no colour lies between, and unless cb
        // passes there is no lightness to narrow down.
        if (oneStepApart(ca, cb) && !passes(cb))
            return std::nullopt;
        const double middle = (a + b) / 2;
        const Rgb cm = colorAt(middle);
        if (const auto found = firstPassing(a, ca, middle, cm))
            return found;
        return firstPassing(middle, cm, b, cb);
    }

    Rgb m_edited;
    Rgb m_other;
    double m_level;
};

} // namespace

Rgb WithOklchLightness(Rgb base, double L)
{
    Oklch lch = ToOklch(ToOklab(ToRgbF(base)));
    lch.L = L;
    const RgbF c = MapIntoSrgb(lch);
    // A grey stays grey: its channels come out of the conversion a hair apart,
    // and rounding each on its own would tint it where they straddle a step.
    const bool grey = base.red() == base.green() && base.blue() == base.green();
    if (grey) {
        const double v = (c.r + c.g + c.b) / 3;
        return RoundedRgb({v, v, v});
    }
    return RoundedRgb(c);
}

ContrastAdjustment NearestPassingColor(Rgb edited, Rgb other, double level)
{
    using Kind = ContrastAdjustment::Kind;
    const double start = ToOklch(ToOklab(ToRgbF(edited))).L;
    if (ContrastRatio(edited, other) >= level)
        return {Kind::AlreadyPasses, edited, start};
    const LightnessWalk walk(edited, other, level);
    const auto darker = walk.nearest(start, 0.0);
    const auto lighter = walk.nearest(start, 1.0);
    if (!darker && !lighter)
        return {Kind::Impossible, edited, start};
    auto distance = [&](const Candidate& c) { return std::abs(c.lightness - start); };
    const Candidate& nearer =
        !lighter || (darker && distance(*darker) <= distance(*lighter)) ? *darker : *lighter;
    return {Kind::Adjusted, nearer.color, nearer.lightness};
}
