#include "colorspace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double toLinear(double c)
{
    // Odd around zero, so that a colour outside the gamut keeps its side.
    const double a = std::abs(c);
    const double v = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return std::copysign(v, c);
}

double fromLinear(double c)
{
    const double a = std::abs(c);
    const double v = a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return std::copysign(v, c);
}

double clip01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

RgbF clipped(const RgbF& c)
{
    return {clip01(c.r), clip01(c.g), clip01(c.b)};
}

double deltaEOK(const Oklab& x, const Oklab& y)
{
    return std::hypot(x.L - y.L, x.a - y.a, x.b - y.b);
}

constexpr double kDegrees = 180.0 / std::numbers::pi;

} // namespace

RgbF ToRgbF(Rgb c)
{
    return {c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0};
}

Rgb RoundedRgb(const RgbF& c)
{
    auto byte = [](double v) { return int(std::lround(clip01(v) * 255.0)); };
    return Rgb::FromChannels(byte(c.r), byte(c.g), byte(c.b));
}

RgbF FromLinearSrgb(const RgbF& linear)
{
    return {fromLinear(linear.r), fromLinear(linear.g), fromLinear(linear.b)};
}

// The matrices of the OKLab definition, from linear sRGB through the cone
// responses.
Oklab ToOklab(const RgbF& srgb)
{
    const double r = toLinear(srgb.r);
    const double g = toLinear(srgb.g);
    const double b = toLinear(srgb.b);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

RgbF FromOklab(const Oklab& lab)
{
    const double l = std::pow(lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b, 3);
    const double m = std::pow(lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b, 3);
    const double s = std::pow(lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b, 3);
    return {fromLinear(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
            fromLinear(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
            fromLinear(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)};
}

Oklch ToOklch(const Oklab& lab)
{
    const double h = std::atan2(lab.b, lab.a) * kDegrees;
    return {lab.L, std::hypot(lab.a, lab.b), h < 0 ? h + 360 : h};
}

Oklab FromOklch(const Oklch& lch)
{
    const double h = lch.h / kDegrees;
    return {lch.L, lch.C * std::cos(h), lch.C * std::sin(h)};
}

Lab LabFromLch(double L, double C, double hueDegrees)
{
    const double h = hueDegrees / kDegrees;
    return {L, C * std::cos(h), C * std::sin(h)};
}

// CIE Lab to XYZ under D50, the Bradford adaptation to D65, then linear sRGB;
// the matrices are those CSS Color 4 publishes.
RgbF FromLabD50(const Lab& lab)
{
    constexpr double kappa = 24389.0 / 27.0;
    constexpr double epsilon = 216.0 / 24389.0;
    const double f1 = (lab.L + 16) / 116;
    const double f0 = lab.a / 500 + f1;
    const double f2 = f1 - lab.b / 200;
    const double x = f0 * f0 * f0 > epsilon ? f0 * f0 * f0 : (116 * f0 - 16) / kappa;
    const double y = lab.L > kappa * epsilon ? f1 * f1 * f1 : lab.L / kappa;
    const double z = f2 * f2 * f2 > epsilon ? f2 * f2 * f2 : (116 * f2 - 16) / kappa;
    const double X50 = x * (0.3457 / 0.3585);
    const double Y50 = y;
    const double Z50 = z * ((1.0 - 0.3457 - 0.3585) / 0.3585);

    const double X =
        0.955473421488075 * X50 - 0.02309845494876471 * Y50 + 0.06325924320057072 * Z50;
    const double Y =
        -0.0283697093338637 * X50 + 1.0099953980813041 * Y50 + 0.021041441191917323 * Z50;
    const double Z =
        0.012314014864481998 * X50 - 0.020507649298898964 * Y50 + 1.330365926242124 * Z50;

    return {fromLinear(12831.0 / 3959 * X - 329.0 / 214 * Y - 1974.0 / 3959 * Z),
            fromLinear(-851781.0 / 878810 * X + 1648619.0 / 878810 * Y + 36519.0 / 878810 * Z),
            fromLinear(705.0 / 12673 * X - 2585.0 / 12673 * Y + 705.0 / 667 * Z)};
}

bool InSrgbGamut(const RgbF& c)
{
    // Conversions land a hair outside for colours exactly on the boundary.
    constexpr double slack = 1e-6;
    auto inside = [](double v) { return v >= -slack && v <= 1 + slack; };
    return inside(c.r) && inside(c.g) && inside(c.b);
}

RgbF MapIntoSrgb(const Oklch& color)
{
    constexpr double jnd = 0.02;
    constexpr double epsilon = 0.0001;
    if (color.L >= 1)
        return {1, 1, 1};
    if (color.L <= 0)
        return {0, 0, 0};
    const RgbF origin = FromOklab(FromOklch(color));
    if (InSrgbGamut(origin))
        return clipped(origin);
    RgbF clip = clipped(origin);
    if (deltaEOK(ToOklab(clip), FromOklch(color)) < jnd)
        return clip;

    Oklch current = color;
    double low = 0;
    double high = color.C;
    bool lowInGamut = true;
    while (high - low > epsilon) {
        current.C = (low + high) / 2;
        const Oklab currentLab = FromOklch(current);
        const RgbF rgb = FromOklab(currentLab);
        if (lowInGamut && InSrgbGamut(rgb)) {
            low = current.C;
            continue;
        }
        clip = clipped(rgb);
        const double e = deltaEOK(ToOklab(clip), currentLab);
        if (e < jnd) {
            if (jnd - e < epsilon)
                return clip;
            lowInGamut = false;
            low = current.C;
        } else {
            high = current.C;
        }
    }
    return clip;
}
