// The CSS colour reader on any text: every colour it gives lies inside sRGB,
// and blanks around the text or one ";" after it change nothing.
//
// Input: the text in UTF-8 (invalid sequences become replacement characters).
#include "csscolor.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "fuzz_csscolor: %s: %s\n", what, text.toUtf8().constData());
    std::abort();
}

bool inside(double v)
{
    return std::isfinite(v) && v >= 0 && v <= 1;
}

bool same(const CssColor& a, const CssColor& b)
{
    return a.kind == b.kind && (a.kind != CssColor::Kind::Color || a.code() == b.code());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const CssColor c = ParseCssColor(text);
    if (c.kind == CssColor::Kind::Color && !(inside(c.rgb.r) && inside(c.rgb.g) && inside(c.rgb.b)))
        fail("colour outside sRGB", text);
    // Normalisation can lengthen the text past the limit; compare only below it.
    // Compatibility characters such as U+037E read as ";" themselves.
    const QString normal = text.normalized(QString::NormalizationForm_KC);
    if (text.size() + 2 > kMaxCssColorText || normal.size() + 2 > kMaxCssColorText)
        return 0;
    if (!same(c, ParseCssColor(QString(u' ' + text + u' '))))
        fail("blanks around changed the result", text);
    if (!normal.trimmed().endsWith(u';') && !normal.trimmed().isEmpty() &&
        !same(c, ParseCssColor(QString(text + u';'))))
        fail("a semicolon after changed the result", text);
    return 0;
}
