#include "csscolor.h"

#include "hexdigit.h"

#include <QColor>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <gmpxx.h>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

namespace {

using Kind = CssColor::Kind;

constexpr CssColor kNoColor{};
constexpr CssColor kTransparent{Kind::Transparent, {}, Rgb()};

CssColor colorOf(const RgbF& rgb)
{
    return {Kind::Color, rgb, RoundedRgb(rgb)};
}

CssColor colorOf(const RgbF& rgb, Rgb rounded)
{
    return {Kind::Color, rgb, rounded};
}

// Numbers as written are decimal fractions; the forms whose channels are
// rational in their components are rounded to 8 bits from these exact values,
// so that a channel exactly half-way between two steps goes up.
using Exact = mpq_class;

// The value of the decimal number text (sign, digits, fraction, exponent).
Exact exactDecimal(std::string_view text)
{
    std::string digits;
    long long exponent = 0;
    bool fraction = false;
    std::size_t k = 0;
    for (; k < text.size() && text[k] != 'e'; ++k) {
        if (text[k] == '.')
            fraction = true;
        else {
            digits += text[k];
            if (fraction && text[k] != '-')
                --exponent;
        }
    }
    mpz_class mantissa(digits, 10);
    if (mantissa == 0)
        return 0;
    if (k < text.size()) {
        long long written = 0;
        const auto [end, error] =
            std::from_chars(text.data() + k + 1, text.data() + text.size(), written);
        // The double read of the same text is finite, so a nonzero mantissa
        // has an exponent of a few hundred at most.
        if (error != std::errc() || end != text.data() + text.size())
            return 0;
        exponent += written;
    }
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::llabs(exponent)));
    Exact v = exponent < 0 ? Exact(mantissa, scale) : Exact(mantissa * scale);
    v.canonicalize();
    return v;
}

Exact clampedExact(const Exact& v, const Exact& low, const Exact& high)
{
    return v < low ? low : v > high ? high : v;
}

mpz_class floorOf(const Exact& v)
{
    mpz_class q;
    mpz_fdiv_q(q.get_mpz_t(), v.get_num_mpz_t(), v.get_den_mpz_t());
    return q;
}

// A channel of 0..1 to 8 bits, half-way up.
int byteOf(const Exact& unit)
{
    const Exact v = clampedExact(unit, 0, 1) * 255 + Exact(1, 2);
    return int(floorOf(v).get_si());
}

Rgb codeOf(const Exact& r, const Exact& g, const Exact& b)
{
    return Rgb::FromChannels(byteOf(r), byteOf(g), byteOf(b));
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    return c >= u'a' && c <= u'z';
}

bool isNameChar(QChar c)
{
    return isLetter(c) || isDigit(c) || c == u'-' || c == u'_';
}

// One component as written: a number, a percentage, an angle or "none".
struct Component
{
    enum class Type
    {
        Number,
        Percent,
        Angle, // value in degrees
        None,
    };
    Type type = Type::None;
    double value = 0;
    // The same value as written, where it is a decimal fraction: not for an
    // angle in radians.
    std::optional<Exact> exact = Exact(0);

    // Percentages scaled so that 100% is full; numbers as they are.
    double scaled(double full) const
    {
        return type == Type::Percent ? value / 100 * full : type == Type::None ? 0 : value;
    }
    Exact exactScaled(const Exact& full) const
    {
        return type == Type::Percent ? Exact(*exact / 100 * full) : *exact;
    }
    // A hue in degrees, 0 to 360.
    double hue() const
    {
        const double h = std::fmod(type == Type::None ? 0 : value, 360.0);
        return h < 0 ? h + 360 : h;
    }
    Exact exactHue() const { return *exact - 360 * Exact(floorOf(*exact / 360)); }
};

// The text between the parentheses of a colour function.
struct Arguments
{
    std::array<Component, 3> channels;
    std::optional<Component> alpha;
    bool commas = false; // the legacy form: every part after a comma
};

// A left-to-right scanner: every step consumes or stops.
struct Scanner
{
    QStringView t;
    qsizetype i = 0;

    bool atEnd() const { return i == t.size(); }
    QChar peek() const { return atEnd() ? QChar() : t[i]; }
    void skipBlanks()
    {
        while (!atEnd() && t[i].isSpace())
            ++i;
    }
    bool take(char16_t c)
    {
        if (peek() != QChar(c))
            return false;
        ++i;
        return true;
    }
    QStringView name()
    {
        const qsizetype from = i;
        while (!atEnd() && isNameChar(t[i]))
            ++i;
        return t.sliced(from, i - from);
    }
    // The value, and the text as read for its exact value.
    struct Number
    {
        double value;
        std::string text;
    };
    std::optional<Number> number()
    {
        // sign, digits, a fraction, an exponent; copied into a short buffer for
        // from_chars, which reads the same independent of the C locale.
        std::array<char, 64> buffer{};
        std::size_t n = 0;
        auto put = [&](QChar c) {
            if (n < buffer.size())
                buffer[n++] = char(c.unicode());
            ++i;
        };
        if (peek() == u'-')
            put(peek());
        else if (peek() == u'+')
            ++i;
        bool digits = false;
        while (isDigit(peek())) {
            put(peek());
            digits = true;
        }
        if (peek() == u'.' && i + 1 < t.size() && isDigit(t[i + 1])) {
            put(peek());
            while (isDigit(peek()))
                put(peek());
            digits = true;
        }
        if (!digits)
            return std::nullopt;
        // An exponent only when digits follow, as "1e" could start a unit.
        if (peek() == u'e') {
            qsizetype k = i + 1;
            if (k < t.size() && (t[k] == u'+' || t[k] == u'-'))
                ++k;
            if (k < t.size() && isDigit(t[k])) {
                put(peek());
                if (peek() == u'+')
                    ++i;
                else if (peek() == u'-')
                    put(peek());
                while (isDigit(peek()))
                    put(peek());
            }
        }
        if (n == buffer.size())
            return std::nullopt;
        double v = 0;
        const auto [end, error] = std::from_chars(buffer.data(), buffer.data() + n, v);
        if (error != std::errc() || end != buffer.data() + n || !std::isfinite(v))
            return std::nullopt;
        return Number{v, std::string(buffer.data(), n)};
    }
    std::optional<Component> component()
    {
        using Type = Component::Type;
        if (isLetter(peek())) {
            if (name() == u"none")
                return Component{Type::None, 0};
            return std::nullopt;
        }
        const auto n = number();
        if (!n)
            return std::nullopt;
        const double v = n->value;
        const Exact exact = exactDecimal(n->text);
        if (take(u'%'))
            return Component{Type::Percent, v, exact};
        if (!isLetter(peek()))
            return Component{Type::Number, v, exact};
        const QStringView unit = name();
        if (unit == u"deg")
            return Component{Type::Angle, v, exact};
        if (unit == u"grad")
            return Component{Type::Angle, v * 0.9, Exact(exact * Exact(9, 10))};
        if (unit == u"rad")
            return Component{Type::Angle, v * 180 / std::numbers::pi, std::nullopt};
        if (unit == u"turn")
            return Component{Type::Angle, v * 360, Exact(exact * 360)};
        return std::nullopt;
    }
    // Three channels and an optional alpha up to the closing parenthesis, which
    // must end the text.
    std::optional<Arguments> arguments()
    {
        Arguments a;
        skipBlanks();
        for (int n = 0; n < 3; ++n) {
            if (n > 0) {
                skipBlanks();
                const bool comma = take(u',');
                if (n == 1)
                    a.commas = comma;
                else if (comma != a.commas)
                    return std::nullopt;
                skipBlanks();
            }
            const auto c = component();
            if (!c)
                return std::nullopt;
            a.channels[size_t(n)] = *c;
        }
        // The comma form, known only at the first separator, has no "none",
        // the first component included.
        if (a.commas && std::any_of(a.channels.begin(), a.channels.end(), [](const Component& c) {
                return c.type == Component::Type::None;
            }))
            return std::nullopt;
        skipBlanks();
        if (a.commas ? take(u',') : take(u'/')) {
            skipBlanks();
            a.alpha = component();
            if (!a.alpha || a.alpha->type == Component::Type::Angle ||
                (a.commas && a.alpha->type == Component::Type::None))
                return std::nullopt;
            skipBlanks();
        }
        if (!take(u')') || !atEnd())
            return std::nullopt;
        return a;
    }
};

bool isTransparent(const std::optional<Component>& alpha)
{
    return alpha && alpha->scaled(1) <= 0;
}

bool isPlain(const Component& c)
{
    return c.type == Component::Type::Number || c.type == Component::Type::Percent ||
           c.type == Component::Type::None;
}

bool isHue(const Component& c)
{
    return c.type == Component::Type::Number || c.type == Component::Type::Angle ||
           c.type == Component::Type::None;
}

bool allPlain(const Arguments& a)
{
    return std::all_of(a.channels.begin(), a.channels.end(), isPlain);
}

bool hasExact(const Component& c)
{
    return c.exact.has_value();
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// hsl() and hwb() in doubles and in exact fractions: the same formulas of CSS
// Color 4, written once for either kind of number.
template <typename T>
std::array<T, 3> hslToRgb(const T& hue, const T& saturation, const T& lightness)
{
    auto f = [&](int n) {
        T k = n + hue / 30;
        if (k >= 12)
            k -= 12;
        const T a = saturation * std::min<T>(lightness, 1 - lightness);
        return T(lightness - a * std::max<T>(-1, std::min<T>({k - 3, 9 - k, 1})));
    };
    return {f(0), f(8), f(4)};
}

template <typename T> std::array<T, 3> hwbToRgb(const T& hue, const T& white, const T& black)
{
    if (white + black >= 1) {
        const T gray = white / (white + black);
        return {gray, gray, gray};
    }
    const std::array<T, 3> pure = hslToRgb<T>(hue, 1, T(1) / 2);
    auto mix = [&](const T& c) { return T(c * (1 - white - black) + white); };
    return {mix(pure[0]), mix(pure[1]), mix(pure[2])};
}

RgbF rgbOf(const std::array<double, 3>& c)
{
    return {c[0], c[1], c[2]};
}

Rgb codeOf(const std::array<Exact, 3>& c)
{
    return codeOf(c[0], c[1], c[2]);
}

// The legacy comma form of rgb(): three numbers or three percentages.
bool legacyRgb(const Arguments& a)
{
    const Component::Type t = a.channels[0].type;
    return (t == Component::Type::Number || t == Component::Type::Percent) &&
           a.channels[1].type == t && a.channels[2].type == t;
}

// The legacy comma form of hsl(): a hue and two percentages.
bool legacyHsl(const Arguments& a)
{
    return a.channels[1].type == Component::Type::Percent &&
           a.channels[2].type == Component::Type::Percent;
}

std::optional<CssColor> fromFunction(QStringView function, const Arguments& a)
{
    const Component& x = a.channels[0];
    const Component& y = a.channels[1];
    const Component& z = a.channels[2];
    if (function == u"rgb" || function == u"rgba") {
        if (!allPlain(a) || (a.commas && !legacyRgb(a)))
            return std::nullopt;
        const Exact full = 255;
        auto unit = [&](const Component& c) { return Exact(c.exactScaled(full) / full); };
        return colorOf({clamp01(x.scaled(255) / 255), clamp01(y.scaled(255) / 255),
                        clamp01(z.scaled(255) / 255)},
                       codeOf(unit(x), unit(y), unit(z)));
    }
    const bool hsl = function == u"hsl" || function == u"hsla";
    // The newer functions have the blank form only.
    if (!hsl && a.commas)
        return std::nullopt;
    if (hsl || function == u"hwb") {
        if (!isHue(x) || !isPlain(y) || !isPlain(z) || (a.commas && !legacyHsl(a)))
            return std::nullopt;
        auto convert = hsl ? hslToRgb<double> : hwbToRgb<double>;
        const RgbF rgb =
            rgbOf(convert(x.hue(), clamp01(y.scaled(100) / 100), clamp01(z.scaled(100) / 100)));
        if (!hasExact(x))
            return colorOf(rgb);
        const Exact full = 100;
        auto unit = [&](const Component& c) {
            return clampedExact(c.exactScaled(full) / full, 0, 1);
        };
        auto exactConvert = hsl ? hslToRgb<Exact> : hwbToRgb<Exact>;
        return colorOf(rgb, codeOf(exactConvert(x.exactHue(), unit(y), unit(z))));
    }
    if (function == u"lab" || function == u"lch") {
        // Lightness past white is clamped to it; whether the colour shows as
        // white is then up to its OKLCH lightness.
        const double L = std::clamp(x.scaled(100), 0.0, 100.0);
        Lab lab;
        if (function == u"lab") {
            if (!allPlain(a))
                return std::nullopt;
            lab = {L, y.scaled(125), z.scaled(125)};
        } else {
            if (!isPlain(x) || !isPlain(y) || !isHue(z))
                return std::nullopt;
            lab = LabFromLch(L, std::max(y.scaled(150), 0.0), z.hue());
        }
        return colorOf(MapIntoSrgb(ToOklch(OklabFromLabD50(lab))));
    }
    if (function == u"oklab" || function == u"oklch") {
        Oklch lch;
        const double L = std::clamp(x.scaled(1), 0.0, 1.0);
        if (function == u"oklab") {
            if (!allPlain(a))
                return std::nullopt;
            lch = ToOklch({L, y.scaled(0.4), z.scaled(0.4)});
        } else {
            if (!isPlain(x) || !isPlain(y) || !isHue(z))
                return std::nullopt;
            lch = {L, std::max(y.scaled(0.4), 0.0), z.hue()};
        }
        return colorOf(MapIntoSrgb(lch));
    }
    return std::nullopt;
}

std::optional<CssColor> fromColorFunction(QStringView space, const Arguments& a)
{
    if (a.commas || !allPlain(a))
        return std::nullopt;
    const RgbF c{a.channels[0].scaled(1), a.channels[1].scaled(1), a.channels[2].scaled(1)};
    if (space == u"srgb-linear")
        return colorOf(MapIntoSrgb(ToOklch(OklabFromLinearSrgb(c))));
    auto unit = [](const Component& c) { return c.exactScaled(1); };
    const std::array<Exact, 3> exact{unit(a.channels[0]), unit(a.channels[1]), unit(a.channels[2])};
    const bool inside =
        std::all_of(exact.begin(), exact.end(), [](const Exact& v) { return v >= 0 && v <= 1; });
    if (inside)
        return colorOf(c, codeOf(exact));
    return colorOf(MapIntoSrgb(ToOklch(ToOklab(c))));
}

CssColor colorFunction(QStringView function, Scanner& s)
{
    std::optional<CssColor> color;
    std::optional<Arguments> a;
    if (function == u"color") {
        s.skipBlanks();
        const QStringView space = s.name();
        if (space != u"srgb" && space != u"srgb-linear")
            return kNoColor;
        if (s.atEnd() || !s.peek().isSpace())
            return kNoColor;
        a = s.arguments();
        if (a)
            color = fromColorFunction(space, *a);
    } else {
        a = s.arguments();
        if (a)
            color = fromFunction(function, *a);
    }
    if (!color)
        return kNoColor;
    return isTransparent(a->alpha) ? kTransparent : *color;
}

CssColor hexColor(QStringView digits)
{
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return kNoColor;
    for (QChar c : digits)
        if (HexDigitValue(c) < 0)
            return kNoColor;
    const bool shortForm = digits.size() <= 4;
    auto channel = [&](int n) {
        if (shortForm)
            return HexDigitValue(digits[n]) * 17;
        return HexDigitValue(digits[2 * n]) * 16 + HexDigitValue(digits[2 * n + 1]);
    };
    if ((digits.size() == 4 || digits.size() == 8) && channel(3) == 0)
        return kTransparent;
    return colorOf({channel(0) / 255.0, channel(1) / 255.0, channel(2) / 255.0});
}

// The longest name, "lightgoldenrodyellow", has 20 letters.
constexpr qsizetype kMaxNameLength = 20;

CssColor namedColor(QStringView name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return kNoColor;
    for (QChar c : name)
        if (!isLetter(c))
            return kNoColor;
    if (name == u"transparent")
        return kTransparent;
    // Qt knows the SVG names; CSS added this one since.
    if (name == u"rebeccapurple")
        return colorOf(ToRgbF(Rgb(0x663399)));
    const QColor c = QColor::fromString(name);
    if (!c.isValid() || c.alpha() == 0)
        return kNoColor;
    return colorOf(ToRgbF(FromQColor<Rgb>(c)));
}

// What is left after the blanks, one ";", "!important" and a "name:" around
// the colour. The text is in lower case already.
QStringView colorPart(QStringView t)
{
    t = t.trimmed();
    if (t.endsWith(u';'))
        t = t.chopped(1).trimmed();
    if (t.endsWith(u"important")) {
        const QStringView before = t.chopped(9).trimmed();
        if (before.endsWith(u'!'))
            t = before.chopped(1).trimmed();
    }
    Scanner s{t};
    s.name();
    s.skipBlanks();
    if (s.i > 0 && s.take(u':'))
        t = t.sliced(s.i).trimmed();
    return t;
}

} // namespace

CssColor ParseCssColor(QStringView text)
{
    if (text.size() > kMaxCssColorText)
        return kNoColor;
    const QString normal = text.toString().normalized(QString::NormalizationForm_KC).toLower();
    if (normal.size() > kMaxCssColorText)
        return kNoColor;
    const QStringView t = colorPart(normal);
    if (t.startsWith(u'#'))
        return hexColor(t.sliced(1));
    if (t.size() == 6)
        if (const CssColor c = hexColor(t); c.kind == Kind::Color)
            return c;
    Scanner s{t};
    const QStringView function = s.name();
    if (s.take(u'('))
        return colorFunction(function, s);
    return s.atEnd() ? namedColor(function) : kNoColor;
}
