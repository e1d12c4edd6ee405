#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// A settings file in the private-profile form of the Windows INI functions:
// names compare case-insensitively, lines are trimmed, one pair of enclosing
// quotes is dropped, values are cut to 2047 bytes, and a write replaces the
// key's line in place or adds it at the end of its section, keeping every other
// byte of the file. Texts are CP932 bytes.
//
// Each write reaches the disk at once through a temporary file renamed over the
// old one, so a crash never leaves a half-written file. A refused write throws
// OzmelError "<path> に書き込めません".
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }

    QByteArray ReadString(QByteArrayView section, QByteArrayView key,
                          QByteArrayView defaultValue) const;
    int ReadInteger(QByteArrayView section, QByteArrayView key, int defaultValue) const;
    bool ReadBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const;

    void WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    void WriteInteger(QByteArrayView section, QByteArrayView key, int value);
    void WriteBool(QByteArrayView section, QByteArrayView key, bool value);

private:
    void load() const;
    std::optional<QByteArray> lookup(QByteArrayView section, QByteArrayView key) const;
    [[noreturn]] void writeFailed() const;

    QString m_fileName;
    mutable QByteArray m_content;
    mutable bool m_loaded = false;
    // The key lines of one section, found in one pass, so that reading every
    // setting from a huge file stays one scan; dropped by each write. A flat list
    // in file order rather than a map: a section of millions of unknown keys is
    // indexed without an allocation per key, and a lookup, which happens a few
    // dozen times per file, walks the hashes in order, so the first key wins.
    mutable bool m_indexed = false;
    mutable QByteArray m_indexedSection;
    mutable std::vector<quint32> m_keyHashes;
    mutable std::vector<qsizetype> m_keyLines; // first byte of each key's line
    // The file exists but could not be read: writing would drop its lines.
    mutable bool m_unreadable = false;
};

// The longest value a read returns, as the Windows functions' 2048-byte buffer.
inline constexpr qsizetype kIniMaxValueBytes = 2047;

// Integer text as the settings are read: optional leading blanks, optional sign, then
// decimal digits or hexadecimal after "$", "0x" or "0X"; nullopt for anything else.
std::optional<int> ParseIniInteger(QByteArrayView text);
