#include "cp932.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace cp932 {
namespace {

// One converter per direction and thread: opening one loads a gconv module,
// which is too slow to repeat on every slider step.
class Converter
{
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts in; on an unconvertible or incomplete sequence calls onBad with
    // the rest of the input and stops unless it returns true (after which one
    // input byte has been skipped).
    template <typename OnBad> bool run(QByteArrayView in, QByteArray& out, OnBad onBad)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = static_cast<size_t>(in.size());
        qsizetype used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            size_t dstLeft = static_cast<size_t>(out.size() - used);
            const size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            used = dst - out.data();
            if (r != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: a sequence that has no counterpart.
            if (!onBad(out, used))
                return false;
            ++src;
            --srcLeft;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return true;
    }

private:
    iconv_t m_cd;
};

Converter& encoder()
{
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

Converter& decoder()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

bool isAscii(QStringView text)
{
    for (QChar ch : text)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    return true;
}

} // namespace

std::optional<QByteArray> encode(QStringView text)
{
    // Plain ASCII is the same in CP932; most texts take this road.
    if (isAscii(text))
        return text.toLatin1();
    Converter& c = encoder();
    if (!c.valid())
        return std::nullopt;
    QByteArray out;
    if (!c.run(text.toUtf8(), out, [](QByteArray&, qsizetype&) { return false; }))
        return std::nullopt;
    return out;
}

QString decode(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    Converter& c = decoder();
    QByteArray out;
    if (!c.valid())
        return QString::fromLatin1(bytes);
    c.run(bytes, out, [](QByteArray& buf, qsizetype& used) {
        static const char replacement[] = "\xEF\xBF\xBD";
        if (buf.size() - used < 3)
            buf.resize(buf.size() + 16);
        memcpy(buf.data() + used, replacement, 3);
        used += 3;
        return true;
    });
    return QString::fromUtf8(out);
}

bool canEncode(QStringView text)
{
    return encode(text).has_value();
}

qsizetype byteLength(QStringView text)
{
    const auto bytes = encode(text);
    return bytes ? bytes->size() : -1;
}

QByteArray truncated(QByteArrayView bytes, qsizetype maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes.toByteArray();
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype step = isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + step > maxBytes)
            break;
        i += step;
    }
    return bytes.first(i).toByteArray();
}

} // namespace cp932
