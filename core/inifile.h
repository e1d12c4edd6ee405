#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// One key's new text for IniFile::Write.
struct IniValue
{
    QByteArray key;
    QByteArray text;

    static IniValue Integer(QByteArrayView key, int value);
    static IniValue Bool(QByteArrayView key, bool value);
};

// A settings file of INI form. Section and key names compare case-insensitively,
// lines are trimmed, one pair of enclosing quotes is dropped, values are limited
// to 2047 bytes, and a write replaces the key's line in place or adds it at the
// end of its section, keeping every other byte of the file. Texts are CP932
// bytes.
//
// Reads come from the file as it was at the first read. A write works on the
// file as it is now, under the lock that every instance takes (regularfile.h),
// and replaces it once, so a crash never leaves a half-written file and another
// instance's keys are never lost; a write that would leave the text as it is
// does not touch the file. A refused write throws OzmelError
// "<path> に書き込めません".
//
// A seed file, when given, stands in for a missing file: it is read instead,
// and the first write starts from its text.
class IniFile
{
public:
    explicit IniFile(QString fileName, QString seedFileName = QString());

    const QString& FileName() const { return m_fileName; }

    QByteArray ReadString(QByteArrayView section, QByteArrayView key,
                          QByteArrayView defaultValue) const;
    int ReadInteger(QByteArrayView section, QByteArrayView key, int defaultValue) const;
    bool ReadBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const;

    // Every value in one replacement of the file, all or none; each as its own
    // write one after the other would leave it.
    void Write(QByteArrayView section, const std::vector<IniValue>& values);

    void WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    void WriteInteger(QByteArrayView section, QByteArrayView key, int value);
    void WriteBool(QByteArrayView section, QByteArrayView key, bool value);

private:
    void load() const;
    std::optional<QByteArray> lookup(QByteArrayView section, QByteArrayView key) const;
    [[noreturn]] void writeFailed() const;

    QString m_fileName;
    QString m_seedFileName;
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
};

// The longest value a read returns; a longer one is cut without splitting a
// double-byte character.
inline constexpr qsizetype kIniMaxValueBytes = 2047;

// Integer text as the settings are read: optional leading blanks, optional sign, then
// decimal digits or hexadecimal after "$", "0x" or "0X"; nullopt for anything else.
std::optional<int> ParseIniInteger(QByteArrayView text);
