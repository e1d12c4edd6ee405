#include "cssform.h"

#include "colorspace.h"
#include "csscolor.h"

#include <QStringBuilder>
#include <algorithm>
#include <cmath>

namespace {

// A component with at most decimals digits after the point, trailing zeros and
// a lone point dropped, and never "-0".
QString Component(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

// A hue that rounds to 360 is written as 0, the same angle.
QString Hue(double degrees, int decimals)
{
    QString text = Component(degrees, decimals);
    return text == u"360" ? QStringLiteral("0") : text;
}

QString HslText(Rgb color, int decimals)
{
    const double r = color.red() / 255.0, g = color.green() / 255.0, b = color.blue() / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double lightness = (hi + lo) / 2;
    const double range = hi - lo;
    double hue = 0, saturation = 0;
    if (range > 0) {
        saturation = range / (1 - std::abs(2 * lightness - 1));
        if (hi == r)
            hue = std::fmod((g - b) / range + 6, 6);
        else if (hi == g)
            hue = (b - r) / range + 2;
        else
            hue = (r - g) / range + 4;
        hue *= 60;
    }
    const QString s = Component(saturation * 100, decimals);
    return u"hsl(" % (s == u"0" ? QStringLiteral("0") : Hue(hue, decimals)) % u' ' % s % u"% " %
           Component(lightness * 100, decimals) % u"%)";
}

QString OklchText(Rgb color, int decimals)
{
    const Oklch lch = ToOklch(ToOklab(ToRgbF(color)));
    // The chroma is a fraction where the lightness is a percentage.
    const QString chroma = Component(lch.C, decimals + 2);
    const double hue = lch.h < 0 ? lch.h + 360 : lch.h;
    return u"oklch(" % Component(lch.L * 100, decimals) % u"% " % chroma % u' ' %
           (chroma == u"0" ? QStringLiteral("0") : Hue(hue, decimals)) % u')';
}

bool ReadsBackAs(const QString& text, Rgb color)
{
    const CssColor read = ParseCssColor(text);
    return read.kind == CssColor::Kind::Color && read.code() == color;
}

} // namespace

QString CssFormName(CssForm form)
{
    switch (form) {
    case CssForm::Hex:
        return QStringLiteral("hex");
    case CssForm::Rgb:
        return QStringLiteral("rgb");
    case CssForm::Hsl:
        return QStringLiteral("hsl");
    case CssForm::Oklch:
        return QStringLiteral("oklch");
    }
    return {};
}

std::optional<CssForm> CssFormNamed(QStringView name)
{
    for (CssForm form : kCssForms) {
        if (name == CssFormName(form))
            return form;
    }
    return std::nullopt;
}

QString CssFormText(CssForm form, Rgb color)
{
    color = color.withoutHighByte();
    switch (form) {
    case CssForm::Hex:
        return u'#' % QString::number(color.value(), 16).rightJustified(6, u'0');
    case CssForm::Rgb:
        return u"rgb(" % QString::number(color.red()) % u' ' % QString::number(color.green()) %
               u' ' % QString::number(color.blue()) % u')';
    case CssForm::Hsl:
    case CssForm::Oklch:
        break;
    }
    // Each of the 8-bit colours reads back from a few decimals; the loop's
    // bound is only a guard.
    constexpr int kMostDecimals = 8;
    QString text;
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        text = form == CssForm::Hsl ? HslText(color, decimals) : OklchText(color, decimals);
        if (ReadsBackAs(text, color))
            break;
    }
    return text;
}
