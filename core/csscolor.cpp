#include "csscolor.h"

#include "hexdigit.h"

#include <QColor>
#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

using Kind = CssColor::Kind;

constexpr CssColor kNoColor{};
constexpr CssColor kTransparent{Kind::Transparent, {}};

CssColor colorOf(const RgbF& rgb)
{
    return {Kind::Color, rgb};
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

    // Percentages scaled so that 100% is full; numbers as they are.
    double scaled(double full) const
    {
        return type == Type::Percent ? value / 100 * full : type == Type::None ? 0 : value;
    }
    // A hue in degrees, 0 to 360.
    double hue() const
    {
        const double h = std::fmod(type == Type::None ? 0 : value, 360.0);
        return h < 0 ? h + 360 : h;
    }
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
    std::optional<double> number()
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
        return v;
    }
    std::optional<Component> component()
    {
        using Type = Component::Type;
        if (isLetter(peek())) {
            if (name() == u"none")
                return Component{Type::None, 0};
            return std::nullopt;
        }
        const auto v = number();
        if (!v)
            return std::nullopt;
        if (take(u'%'))
            return Component{Type::Percent, *v};
        if (!isLetter(peek()))
            return Component{Type::Number, *v};
        const QStringView unit = name();
        if (unit == u"deg")
            return Component{Type::Angle, *v};
        if (unit == u"grad")
            return Component{Type::Angle, *v * 0.9};
        if (unit == u"rad")
            return Component{Type::Angle, *v * 180 / std::numbers::pi};
        if (unit == u"turn")
            return Component{Type::Angle, *v * 360};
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
            if (!c || (a.commas && c->type == Component::Type::None))
                return std::nullopt;
            a.channels[size_t(n)] = *c;
        }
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

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// Components far beyond any display's gamut, which CSS leaves unbounded, are
// held to a range still far beyond it, where the mapping into sRGB gives the
// same colour and the arithmetic stays finite.
constexpr double kLabBound = 1000; // a, b and chroma; sRGB ends near 130
constexpr double kOklabBound = 10; // sRGB ends near 0.33
constexpr double kRgbBound = 1000; // color() channels; sRGB ends at 1

double bounded(double v, double limit)
{
    return std::clamp(v, -limit, limit);
}

double bounded(double v, double low, double high)
{
    return std::clamp(v, low, high);
}

RgbF hslToRgb(double hue, double saturation, double lightness)
{
    auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12.0);
        const double a = saturation * std::min(lightness, 1 - lightness);
        return lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {f(0), f(8), f(4)};
}

RgbF hwbToRgb(double hue, double white, double black)
{
    if (white + black >= 1) {
        const double gray = white / (white + black);
        return {gray, gray, gray};
    }
    const RgbF pure = hslToRgb(hue, 1, 0.5);
    auto mix = [&](double c) { return c * (1 - white - black) + white; };
    return {mix(pure.r), mix(pure.g), mix(pure.b)};
}

// sRGB channels that may lie outside, brought in the same way as the OKLab
// forms.
RgbF intoGamut(const RgbF& c)
{
    if (InSrgbGamut(c))
        return {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
    return MapIntoSrgb(ToOklch(ToOklab(c)));
}

std::optional<RgbF> fromFunction(QStringView function, const Arguments& a)
{
    const Component& x = a.channels[0];
    const Component& y = a.channels[1];
    const Component& z = a.channels[2];
    const bool plain = isPlain(x) && isPlain(y) && isPlain(z);
    if (function == u"rgb" || function == u"rgba") {
        if (!plain)
            return std::nullopt;
        return RgbF{clamp01(x.scaled(255) / 255), clamp01(y.scaled(255) / 255),
                    clamp01(z.scaled(255) / 255)};
    }
    if (function == u"hsl" || function == u"hsla") {
        if (!isHue(x) || !isPlain(y) || !isPlain(z))
            return std::nullopt;
        return hslToRgb(x.hue(), clamp01(y.scaled(100) / 100), clamp01(z.scaled(100) / 100));
    }
    // The newer functions have the blank form only.
    if (a.commas)
        return std::nullopt;
    if (function == u"hwb") {
        if (!isHue(x) || !isPlain(y) || !isPlain(z))
            return std::nullopt;
        return hwbToRgb(x.hue(), clamp01(y.scaled(100) / 100), clamp01(z.scaled(100) / 100));
    }
    if (function == u"lab" || function == u"lch") {
        const double L = std::clamp(x.scaled(100), 0.0, 100.0);
        Lab lab;
        if (function == u"lab") {
            if (!plain)
                return std::nullopt;
            lab = {L, bounded(y.scaled(125), kLabBound), bounded(z.scaled(125), kLabBound)};
        } else {
            if (!isPlain(x) || !isPlain(y) || !isHue(z))
                return std::nullopt;
            lab = LabFromLch(L, bounded(y.scaled(150), 0, kLabBound), z.hue());
        }
        if (L >= 100)
            return RgbF{1, 1, 1};
        return intoGamut(FromLabD50(lab));
    }
    if (function == u"oklab" || function == u"oklch") {
        Oklch lch;
        const double L = std::clamp(x.scaled(1), 0.0, 1.0);
        if (function == u"oklab") {
            if (!plain)
                return std::nullopt;
            lch = ToOklch(
                {L, bounded(y.scaled(0.4), kOklabBound), bounded(z.scaled(0.4), kOklabBound)});
        } else {
            if (!isPlain(x) || !isPlain(y) || !isHue(z))
                return std::nullopt;
            lch = {L, bounded(y.scaled(0.4), 0, kOklabBound), z.hue()};
        }
        return MapIntoSrgb(lch);
    }
    return std::nullopt;
}

CssColor colorFunction(QStringView function, Scanner& s)
{
    std::optional<RgbF> rgb;
    std::optional<Component> alpha;
    if (function == u"color") {
        s.skipBlanks();
        const QStringView space = s.name();
        if (space != u"srgb" && space != u"srgb-linear")
            return kNoColor;
        if (s.atEnd() || !s.peek().isSpace())
            return kNoColor;
        const auto a = s.arguments();
        if (!a || a->commas)
            return kNoColor;
        for (const Component& c : a->channels)
            if (!isPlain(c))
                return kNoColor;
        const RgbF c{bounded(a->channels[0].scaled(1), kRgbBound),
                     bounded(a->channels[1].scaled(1), kRgbBound),
                     bounded(a->channels[2].scaled(1), kRgbBound)};
        rgb = intoGamut(space == u"srgb" ? c : FromLinearSrgb(c));
        alpha = a->alpha;
    } else {
        const auto a = s.arguments();
        if (!a)
            return kNoColor;
        rgb = fromFunction(function, *a);
        alpha = a->alpha;
    }
    if (!rgb)
        return kNoColor;
    return isTransparent(alpha) ? kTransparent : colorOf(*rgb);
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
