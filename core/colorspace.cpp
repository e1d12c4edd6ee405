#include "colorspace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The conversions into OKLab are written once for doubles and once for long
// doubles, whose range holds the cube of a Lab axis or the 2.4th power of a
// channel near the largest double; the cube root brings it back.
using Wide = long double;

// Below this a double holds every intermediate value.
constexpr double kDoubleRange = 1e100;

template <typename T> struct Linear
{
    T r = 0;
    T g = 0;
    T b = 0;
};

template <typename T> T toLinear(T c)
{
    // Odd around zero, so that a colour outside the gamut keeps its side.
    const T a = std::abs(c);
    const T v = a <= T(0.04045L) ? a / T(12.92L) : std::pow((a + T(0.055L)) / T(1.055L), T(2.4L));
    return std::copysign(v, c);
}

double fromLinear(double c)
{
    const double a = std::abs(c);
    const double v = a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return std::copysign(v, c);
}

// The matrices of the OKLab definition, from linear sRGB through the cone
// responses.
template <typename T> Oklab oklabOfLinear(const Linear<T>& c)
{
    const T l = std::cbrt(T(0.4122214708L) * c.r + T(0.5363325363L) * c.g + T(0.0514459929L) * c.b);
    const T m = std::cbrt(T(0.2119034982L) * c.r + T(0.6806995451L) * c.g + T(0.1073969566L) * c.b);
    const T s = std::cbrt(T(0.0883024619L) * c.r + T(0.2817188376L) * c.g + T(0.6299787005L) * c.b);
    return {double(T(0.2104542553L) * l + T(0.7936177850L) * m - T(0.0040720468L) * s),
            double(T(1.9779984951L) * l - T(2.4285922050L) * m + T(0.4505937099L) * s),
            double(T(0.0259040371L) * l + T(0.7827717662L) * m - T(0.8086757660L) * s)};
}

// CIE Lab to XYZ under D50, the Bradford adaptation to D65, then linear sRGB;
// the matrices are those CSS Color 4 publishes.
template <typename T> Linear<T> linearOfLabD50(const Lab& lab)
{
    constexpr T kappa = T(24389.0L / 27.0L);
    constexpr T epsilon = T(216.0L / 24389.0L);
    const T f1 = (T(lab.L) + 16) / 116;
    const T f0 = T(lab.a) / 500 + f1;
    const T f2 = f1 - T(lab.b) / 200;
    const T x = f0 * f0 * f0 > epsilon ? f0 * f0 * f0 : (116 * f0 - 16) / kappa;
    const T y = T(lab.L) > kappa * epsilon ? f1 * f1 * f1 : T(lab.L) / kappa;
    const T z = f2 * f2 * f2 > epsilon ? f2 * f2 * f2 : (116 * f2 - 16) / kappa;
    const T X50 = x * T(0.3457L / 0.3585L);
    const T Y50 = y;
    const T Z50 = z * T((1.0L - 0.3457L - 0.3585L) / 0.3585L);

    const T X =
        T(0.955473421488075L) * X50 - T(0.02309845494876471L) * Y50 + T(0.06325924320057072L) * Z50;
    const T Y = T(-0.0283697093338637L) * X50 + T(1.0099953980813041L) * Y50 +
                T(0.021041441191917323L) * Z50;
    const T Z = T(0.012314014864481998L) * X50 - T(0.020507649298898964L) * Y50 +
                T(1.330365926242124L) * Z50;

    return {T(12831.0L / 3959) * X - T(329.0L / 214) * Y - T(1974.0L / 3959) * Z,
            T(-851781.0L / 878810) * X + T(1648619.0L / 878810) * Y + T(36519.0L / 878810) * Z,
            T(705.0L / 12673) * X - T(2585.0L / 12673) * Y + T(705.0L / 667) * Z};
}

bool inDoubleRange(double x, double y, double z)
{
    return std::abs(x) < kDoubleRange && std::abs(y) < kDoubleRange && std::abs(z) < kDoubleRange;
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

Oklab ToOklab(const RgbF& srgb)
{
    if (inDoubleRange(srgb.r, srgb.g, srgb.b))
        return oklabOfLinear(Linear<double>{toLinear(srgb.r), toLinear(srgb.g), toLinear(srgb.b)});
    return oklabOfLinear(
        Linear<Wide>{toLinear<Wide>(srgb.r), toLinear<Wide>(srgb.g), toLinear<Wide>(srgb.b)});
}

Oklab OklabFromLinearSrgb(const RgbF& linear)
{
    return oklabOfLinear(Linear<double>{linear.r, linear.g, linear.b});
}

Oklab OklabFromLabD50(const Lab& lab)
{
    if (inDoubleRange(lab.L, lab.a, lab.b))
        return oklabOfLinear(linearOfLabD50<double>(lab));
    return oklabOfLinear(linearOfLabD50<Wide>(lab));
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

RgbF FromLabD50(const Lab& lab)
{
    const Linear<double> c = linearOfLabD50<double>(lab);
    return {fromLinear(c.r), fromLinear(c.g), fromLinear(c.b)};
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
    // No sRGB colour has an OKLCH chroma beyond 0.33, so a colour of more
    // chroma than this lies outside and its clip is farther than jnd: each
    // bisection step there only halves the upper end, which is done without
    // converting a colour that may not fit a double.
    constexpr double farOutside = 1;
    if (color.L >= 1)
        return {1, 1, 1};
    if (color.L <= 0)
        return {0, 0, 0};
    Oklch current = color;
    double low = 0;
    double high = color.C;
    RgbF clip;
    if (color.C <= farOutside) {
        const RgbF origin = FromOklab(FromOklch(color));
        if (InSrgbGamut(origin))
            return clipped(origin);
        clip = clipped(origin);
        if (deltaEOK(ToOklab(clip), FromOklch(color)) < jnd)
            return clip;
    }
    while (high - low > epsilon && high / 2 > farOutside)
        high /= 2;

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
