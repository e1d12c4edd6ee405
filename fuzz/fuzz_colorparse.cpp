// The board's paste: any text under any settings, and the program's own copy of
// any colour under those settings, which has to read back as that colour.
//
// Input: one byte of switches (Mode, Quote, Caps, Padding, OutSize, UseDirect,
// and two bits of RGB), one byte of Prefix, three bytes of colour, one byte n and
// n bytes of user prefix (at most 4), one byte m and m bytes of direct format,
// then the pasted text as UTF-8.
#include "codetext.h"
#include "colorparse.h"
#include "cp932.h"
#include "directformat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "fuzz_colorparse: %s: %s\n", what, text.toUtf8().constData());
    std::abort();
}

// The direct formats whose output names the whole value: CP932 text with one
// honoured integer conversion, neither a character nor narrowed.
bool showsWholeValue(const QByteArray& format)
{
    if (cp932::encode(cp932::decode(format)) != format)
        return false;
    const DirectFormatCheck check = AnalyzeDirectFormat(format);
    if (check.conversions != 1 || !check.firstHonoured())
        return false;
    const QByteArray conversion = format.mid(check.firstBegin, check.firstEnd - check.firstBegin);
    return !conversion.endsWith('c') && !conversion.contains('h');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data);
    ColorSettings s;
    s.Mode = data[0] & 1;
    s.Quote = data[0] & 2;
    s.Caps = data[0] & 4;
    s.Padding = data[0] & 8;
    s.OutSize = DigitCount((data[0] >> 4) & 1);
    s.UseDirect = data[0] & 32;
    s.RGB = ByteOrder(data[0] >> 6);
    s.Prefix = PrefixChoice(data[1] % 7);
    const Rgb colour = Rgb::FromChannels(data[2], data[3], data[4]);
    size_t at = 5;
    const size_t userBytes = std::min<size_t>(data[at] % 5, size - at - 1);
    ++at;
    s.UserPrefix = QByteArray(bytes + at, qsizetype(userBytes));
    at += userBytes;
    if (at < size) {
        const size_t directBytes = std::min<size_t>(data[at], size - at - 1);
        ++at;
        s.Direct = QByteArray(bytes + at, qsizetype(directBytes));
        at += directBytes;
    }
    const QString text = QString::fromUtf8(bytes + at, qsizetype(size - at));

    const PastedColor pasted = ReadPastedColor(text, s);
    if (pasted.kind != PastedColor::Kind::Color && pasted.color != Rgb())
        fail("a colour without the kind", text);
    if (pasted.color.value() > 0xFFFFFF)
        fail("more than 24 bits", text);

    const QString copy = FormatCodeText(s, PrefixTextFor(s.Prefix, s.UserPrefix), colour).CopyText;
    if (s.UseDirect && !showsWholeValue(s.Direct))
        return 0;
    const PastedColor back = ReadPastedColor(copy, s);
    if (back.kind != PastedColor::Kind::Color || back.color != colour)
        fail("the own copy reads back otherwise", copy);
    return 0;
}
