#include "contrastadjust.h"

#include "colorspace.h"
#include "contrast.h"

#include <cmath>
#include <optional>

namespace {

struct Candidate
{
    double distance;
    Rgb color;
};

// The lightness ratio reaches level from towards the far end (0 or 1). The 8-bit
// colour's luminance grows with the lightness, so the passing lightnesses on
// one side form one interval that ends there, and bisection finds its near end.
std::optional<Candidate> nearestOnOneSide(Rgb edited, const Oklch& start, double end, Rgb other,
                                          double level)
{
    auto passes = [&](double L) {
        return ContrastRatio(WithOklchLightness(edited, L), other) >= level;
    };
    if (!passes(end))
        return std::nullopt;
    double failing = start.L;
    double passing = end;
    // Far past the lightness step that changes one 8-bit channel.
    for (int i = 0; i < 48 && failing != passing; ++i) {
        const double middle = (failing + passing) / 2;
        if (passes(middle))
            passing = middle;
        else
            failing = middle;
    }
    return Candidate{std::abs(passing - start.L), WithOklchLightness(edited, passing)};
}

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
    if (ContrastRatio(edited, other) >= level)
        return {Kind::AlreadyPasses, edited};
    const Oklch start = ToOklch(ToOklab(ToRgbF(edited)));
    const auto darker = nearestOnOneSide(edited, start, 0.0, other, level);
    const auto lighter = nearestOnOneSide(edited, start, 1.0, other, level);
    if (!darker && !lighter)
        return {Kind::Impossible, edited};
    if (!lighter || (darker && darker->distance <= lighter->distance))
        return {Kind::Adjusted, darker->color};
    return {Kind::Adjusted, lighter->color};
}
