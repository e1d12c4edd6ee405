#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// The Japanese Windows code page, the encoding of the settings file and of the
// byte-length limits shown to the user. Converted with iconv's CP932, not
// Shift_JIS, which maps 0x5C to the yen sign and lacks the vendor rows.
namespace cp932 {

// The bytes of text, or nullopt when some character has no CP932 form.
std::optional<QByteArray> encode(QStringView text);

// Text of bytes; a byte that starts no valid character decodes as U+FFFD.
QString decode(QByteArrayView bytes);

bool canEncode(QStringView text);

// Byte count of text in CP932, or -1 when it cannot be encoded.
qsizetype byteLength(QStringView text);

// True for the first byte of a double-byte character.
constexpr bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The longest prefix of bytes of at most maxBytes that does not end in the
// middle of a double-byte character.
QByteArray truncated(QByteArrayView bytes, qsizetype maxBytes);

} // namespace cp932
