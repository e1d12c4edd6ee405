#include "colorparse.h"

#include "codetext.h"
#include "cp932.h"
#include "csscolor.h"
#include "directformat.h"
#include "hexdigit.h"

#include <optional>

namespace {

constexpr quint32 kMaxColor = 0xFFFFFF;

// The code text is at most a quote, a four-byte prefix, eight digits and a quote.
constexpr qsizetype kMaxOwnCodeLength = 16;

// A printed value of at most 24 bits, in any base with any flags, fits in this
// beside the field width.
constexpr qsizetype kMaxConversionDigits = 32;

PastedColor colorOf(Rgb c)
{
    return {PastedColor::Kind::Color, c};
}

constexpr PastedColor kNoColor{};
constexpr PastedColor kTransparent{PastedColor::Kind::Transparent, Rgb()};

int digitValue(QChar c, int base)
{
    const int v = HexDigitValue(c);
    return v < base ? v : -1;
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

QStringView withoutQuotes(QStringView t, char16_t quote)
{
    if (t.size() >= 2 && t.front() == quote && t.back() == quote)
        return t.sliced(1, t.size() - 2);
    return t;
}

// Digits in a base, leading zeros allowed; nullopt when any character is not
// a digit, when there is none, or when the value exceeds 24 bits.
std::optional<quint32> numberOf(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint32 v = 0;
    for (QChar c : digits) {
        const int d = digitValue(c, base);
        if (d < 0)
            return std::nullopt;
        v = v * quint32(base) + quint32(d);
        if (v > kMaxColor)
            return std::nullopt;
    }
    return v;
}

// The body of the code text, prefix and digits, as FormatCodeText writes it,
// the digits in either case.
std::optional<Rgb> ownCodeBody(QStringView body, const ColorSettings& s)
{
    if (!s.Mode) {
        const auto v = numberOf(body, 10);
        // Written without leading zeros.
        if (!v || QString::number(*v) != body)
            return std::nullopt;
        return ColorOfCodeValue(s.RGB, *v);
    }
    const QString prefix = PrefixTextFor(s.Prefix, s.UserPrefix);
    if (!body.startsWith(prefix))
        return std::nullopt;
    const QStringView digits = body.sliced(prefix.size());
    const auto v = numberOf(digits, 16);
    if (!v)
        return std::nullopt;
    const qsizetype written = std::max(qsizetype(MinimumDigits(s)), QString::number(*v, 16).size());
    if (digits.size() != written)
        return std::nullopt;
    return ColorOfCodeValue(s.RGB, *v);
}

std::optional<Rgb> ownCode(QStringView text, const ColorSettings& s)
{
    if (text.size() > kMaxOwnCodeLength)
        return std::nullopt;
    // The quotes are tried first when the program adds them; a user prefix may
    // itself be a quote, so the other reading is tried as well.
    const QStringView unquoted = withoutQuotes(text, u'"');
    const QStringView first = s.Quote ? unquoted : text;
    const QStringView second = s.Quote ? text : unquoted;
    if (const auto c = ownCodeBody(first, s))
        return c;
    if (second != first)
        return ownCodeBody(second, s);
    return std::nullopt;
}

bool isCp932Text(const QByteArray& bytes)
{
    return cp932::encode(cp932::decode(bytes)) == bytes;
}

// The value as the one conversion printed it: blanks of the field, a sign,
// the "0x" of the '#' flag, then the digits of the base.
std::optional<quint32> conversionValue(QStringView printed, char letter)
{
    const int base = (letter == 'x' || letter == 'X') ? 16 : letter == 'o' ? 8 : 10;
    qsizetype b = 0;
    qsizetype e = printed.size();
    while (b < e && printed[b] == u' ')
        ++b;
    while (e > b && printed[e - 1] == u' ')
        --e;
    QStringView digits = printed.sliced(b, e - b);
    if (digits.startsWith(u'+'))
        digits = digits.sliced(1);
    if (base == 16 && (digits.startsWith(u"0x") || digits.startsWith(u"0X")))
        digits = digits.sliced(2);
    // A precision of zero prints no digit for the value 0.
    if (digits.isEmpty())
        return 0;
    return numberOf(digits, base);
}

// The direct format's output, read back through its one conversion: the texts
// before and after it are fixed, the digits between are parsed, and the result
// counts only when formatting the value again gives exactly the text.
std::optional<Rgb> ownDirect(QStringView text, const ColorSettings& s)
{
    const DirectFormatCheck check = AnalyzeDirectFormat(s.Direct);
    if (check.conversions != 1 || !check.firstHonoured())
        return std::nullopt;
    // Bytes that are no CP932 text (a hand-edited settings file) may join with the
    // digits into one character of the copy, which then holds no number to find.
    if (!isCp932Text(s.Direct))
        return std::nullopt;
    const QByteArrayView conversion =
        QByteArrayView(s.Direct).sliced(check.firstBegin, check.firstEnd - check.firstBegin);
    const char letter = conversion.back();
    // %c shows one byte of the value and h or hh cut it: the colour is lost.
    if (letter == 'c' || conversion.contains('h'))
        return std::nullopt;
    // Nothing around the conversion consumes the value, so any value formats it.
    const QString before =
        cp932::decode(DirectFormat(QByteArrayView(s.Direct).first(check.firstBegin), 0));
    const QString after =
        cp932::decode(DirectFormat(QByteArrayView(s.Direct).sliced(check.firstEnd), 0));
    if (text.size() > before.size() + after.size() + kDirectFormatMaxField + kMaxConversionDigits)
        return std::nullopt;
    if (text.size() < before.size() + after.size() || !text.startsWith(before) ||
        !text.endsWith(after))
        return std::nullopt;
    const QStringView printed =
        text.sliced(before.size(), text.size() - before.size() - after.size());
    const auto v = conversionValue(printed, letter);
    if (!v || cp932::decode(DirectFormat(s.Direct, *v)) != text)
        return std::nullopt;
    return ColorOfCodeValue(s.RGB, *v);
}

std::optional<Rgb> ownCopy(QStringView text, const ColorSettings& s)
{
    return s.UseDirect ? ownDirect(text, s) : ownCode(text, s);
}

// A left-to-right scanner over the trimmed text: every step consumes or stops,
// so the work is linear in the text.
struct Scanner
{
    QStringView t;
    qsizetype i = 0;

    bool atEnd() const { return i == t.size(); }
    bool skipBlanks()
    {
        const qsizetype from = i;
        while (i < t.size() && isBlank(t[i]))
            ++i;
        return i > from;
    }
    bool take(char16_t c)
    {
        if (i < t.size() && t[i].toLower() == QChar(c)) {
            ++i;
            return true;
        }
        return false;
    }
    // One channel: one to three decimal digits, at most 255.
    std::optional<int> channel()
    {
        const qsizetype from = i;
        int v = 0;
        while (i < t.size() && i - from < 4 && digitValue(t[i], 10) >= 0)
            v = v * 10 + digitValue(t[i++], 10);
        if (i == from || i - from > 3 || v > 255)
            return std::nullopt;
        return v;
    }
    // Between channels: a comma with optional blanks around it, or blanks.
    bool separator()
    {
        const bool blanks = skipBlanks();
        if (take(u',')) {
            skipBlanks();
            return true;
        }
        return blanks;
    }
};

// Three channels with their separators; the scanner stops after the third.
std::optional<Rgb> channels(Scanner& s)
{
    int v[3];
    for (int n = 0; n < 3; ++n) {
        if (n > 0 && !s.separator())
            return std::nullopt;
        const auto c = s.channel();
        if (!c)
            return std::nullopt;
        v[n] = *c;
    }
    return Rgb::FromChannels(v[0], v[1], v[2]);
}

PastedColor threeNumbers(Scanner s)
{
    const auto c = channels(s);
    if (!c || !s.atEnd())
        return kNoColor;
    return colorOf(*c);
}

// Hexadecimal digits after "0x", "$" or "&H", as 0x00RRGGBB: the forms of
// program source, which CSS does not know.
PastedColor prefixedNumber(QStringView t)
{
    for (const QStringView prefix : {u"0x", u"$", u"&h"}) {
        if (t.startsWith(prefix, Qt::CaseInsensitive)) {
            const QStringView digits = t.sliced(prefix.size());
            if (digits.size() > 8)
                return kNoColor;
            const auto v = numberOf(digits, 16);
            return v ? colorOf(Rgb(*v)) : kNoColor;
        }
    }
    return kNoColor;
}

PastedColor fromCss(const CssColor& c)
{
    switch (c.kind) {
    case CssColor::Kind::Color:
        return colorOf(c.code());
    case CssColor::Kind::Transparent:
        return kTransparent;
    case CssColor::Kind::NoColor:
        break;
    }
    return kNoColor;
}

PastedColor commonForm(QStringView text)
{
    QStringView t = text;
    if (const QStringView q = withoutQuotes(t, u'"'); q.size() != t.size())
        t = q.trimmed();
    else
        t = withoutQuotes(t, u'\'').trimmed();
    if (t.isEmpty())
        return kNoColor;

    // Full-width digits and signs read as their ASCII forms in every form.
    const QString normal = t.toString().normalized(QString::NormalizationForm_KC);
    if (const PastedColor c = threeNumbers(Scanner{normal}); c.kind != PastedColor::Kind::NoColor)
        return c;
    if (const PastedColor c = prefixedNumber(normal); c.kind != PastedColor::Kind::NoColor)
        return c;
    return fromCss(ParseCssColor(normal));
}

} // namespace

PastedColor ReadPastedColor(QStringView text, const ColorSettings& settings)
{
    if (const auto own = ownCopy(text, settings))
        return colorOf(*own);
    const QStringView trimmed = text.trimmed();
    if (trimmed.size() != text.size()) {
        if (const auto own = ownCopy(trimmed, settings))
            return colorOf(*own);
    }
    if (trimmed.size() > kMaxColorTextLength)
        return kNoColor;
    return commonForm(trimmed);
}
