#include "colorparse.h"

#include "codetext.h"

#include <QColor>
#include <QRegularExpression>

namespace {

QString unquoted(const QString& t)
{
    if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front())
        return t.mid(1, t.size() - 2).trimmed();
    return t;
}

std::optional<quint32> number(const QString& digits, int base)
{
    if (digits.isEmpty() || digits.size() > (base == 16 ? 8 : 10))
        return std::nullopt;
    bool ok = false;
    const quint64 v = digits.toULongLong(&ok, base);
    if (!ok || v > 0xFFFFFF)
        return std::nullopt;
    return quint32(v);
}

bool allHexDigits(const QString& s)
{
    for (QChar c : s)
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return false;
    return !s.isEmpty();
}

bool allDecimalDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// The code text as FormatCodeText writes it under these settings.
std::optional<ColorCode> ownCode(const QString& text, const ColorSettings& s)
{
    const QString t = unquoted(text);
    std::optional<quint32> v;
    if (s.Mode) {
        const QString prefix = PrefixTextFor(s.Prefix, s.UserPrefix);
        if (!t.startsWith(prefix))
            return std::nullopt;
        const QString digits = t.mid(prefix.size());
        if (!allHexDigits(digits))
            return std::nullopt;
        if (s.Padding && digits.size() != (s.OutSize == 0 ? 6 : 8))
            return std::nullopt;
        v = number(digits, 16);
    } else {
        if (!allDecimalDigits(t))
            return std::nullopt;
        v = number(t, 10);
    }
    if (!v)
        return std::nullopt;
    return s.RGB == 1 ? SwapRedBlue(*v) : *v;
}

ColorCode fromChannels(const QStringList& parts)
{
    ColorCode c = 0;
    for (const QString& p : parts)
        c = (c << 8) | ColorCode(p.toUInt());
    return c;
}

bool channelsValid(const QStringList& parts)
{
    for (const QString& p : parts)
        if (p.size() > 3 || p.toUInt() > 255)
            return false;
    return parts.size() == 3;
}

std::optional<ColorCode> commonForm(const QString& text)
{
    const QString t = unquoted(text).toLower();

    static const QRegularExpression rgbFunction(
        QStringLiteral("^rgba?\\(\\s*(\\d+)\\s*(?:,\\s*|\\s+)(\\d+)\\s*(?:,\\s*|\\s+)(\\d+)\\s*"
                       "(?:[,/]\\s*[0-9.]+%?\\s*)?\\)$"));
    static const QRegularExpression threeNumbers(
        QStringLiteral("^(\\d+)\\s*(?:,\\s*|\\s+)(\\d+)\\s*(?:,\\s*|\\s+)(\\d+)$"));
    for (const QRegularExpression* re : {&rgbFunction, &threeNumbers}) {
        const QRegularExpressionMatch m = re->match(t);
        if (m.hasMatch()) {
            const QStringList parts{m.captured(1), m.captured(2), m.captured(3)};
            if (!channelsValid(parts))
                return std::nullopt;
            return fromChannels(parts);
        }
    }

    static const QRegularExpression prefixed(QStringLiteral("^(#|0x|\\$|&h)?([0-9a-f]+)$"));
    const QRegularExpressionMatch m = prefixed.match(t);
    if (m.hasMatch()) {
        const QString prefix = m.captured(1);
        const QString digits = m.captured(2);
        if (prefix == u"#" && digits.size() == 3) {
            QString wide;
            for (QChar c : digits)
                wide += QString(2, c);
            return number(wide, 16);
        }
        // Bare digits only as six of them: shorter ones could be anything.
        if (prefix.isEmpty() && digits.size() != 6)
            return std::nullopt;
        if (prefix == u"#" && digits.size() != 6 && digits.size() != 8)
            return std::nullopt;
        return number(digits, 16);
    }

    static const QRegularExpression name(QStringLiteral("^[a-z]+$"));
    if (name.match(t).hasMatch()) {
        // Qt knows the SVG names; CSS added this one name since.
        if (t == u"rebeccapurple")
            return 0x663399;
        const QColor c = QColor::fromString(t);
        if (c.isValid())
            return ColorCode(c.rgb() & 0xFFFFFF);
    }
    return std::nullopt;
}

} // namespace

std::optional<ColorCode> ParseColorText(const QString& text, const ColorSettings& settings)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const auto own = ownCode(t, settings))
        return own;
    return commonForm(t);
}
