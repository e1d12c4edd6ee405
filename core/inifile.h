#pragma once

#include "regularfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One key's new text for IniFile::Write.
struct IniValue
{
    QByteArray key;
    QByteArray text;
    // Written only over a line the key already has: a key that is not there
    // stays away.
    bool onlyIfPresent = false;

    static IniValue Integer(QByteArrayView key, int value);
    static IniValue Bool(QByteArrayView key, bool value);
};

// The values of one section for IniFile::Write.
struct IniSection
{
    QByteArray name;
    std::vector<IniValue> values;
};

// A settings file of INI form. Section and key names compare case-insensitively,
// lines are trimmed, one pair of enclosing quotes is dropped, values are limited
// to 2047 bytes, and a write replaces the key's line in place or adds it at the
// end of its section, keeping every other byte of the file, a byte order mark at
// its start included; new lines end as the file's first line does (CR LF in a
// file without one). Texts are CP932 bytes.
//
// Reads come from the file as it was at the first read. A write works on the
// file as it is now, under the lock that every instance takes (regularfile.h),
// and replaces it once, so a crash never leaves a half-written file and another
// instance's keys are never lost; a write that would leave the text as it is
// does not touch the file. A refused write throws OzmelError
// "<path> に書き込めません"; one that did not wait for another instance's lock
// throws its subclass FileBusyError with the same text.
//
// A seed file, when given, stands in for a missing file: it is read instead,
// and the first write starts from its text.
//
// Nothing but the file's own bytes is kept: a section of millions of keys costs
// no more memory than its text. Each read is one pass over the file.
class IniFile
{
public:
    explicit IniFile(QString fileName, QString seedFileName = QString());

    const QString& FileName() const { return m_fileName; }

    // The values of keys in section, in one pass, each trimmed, unquoted and cut
    // as a read returns it; nullopt for a key that is not there.
    std::vector<std::optional<QByteArray>> ReadValues(QByteArrayView section,
                                                      const std::vector<QByteArray>& keys) const;

    QByteArray ReadString(QByteArrayView section, QByteArrayView key,
                          QByteArrayView defaultValue) const;
    int ReadInteger(QByteArrayView section, QByteArrayView key, int defaultValue) const;
    bool ReadBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const;

    // Every value of every section in one replacement of the file, all or none;
    // each as its own write one after the other would leave it.
    void Write(const std::vector<IniSection>& sections,
               regularfile::LockWait wait = regularfile::LockWait::Bounded);
    void Write(QByteArrayView section, const std::vector<IniValue>& values);
    // The sections made from the file as the write finds it, under the lock:
    // a list that another instance changed since this one read it can be
    // merged rather than replaced.
    using SectionsFromCurrent = std::function<std::vector<IniSection>(const IniFile& current)>;
    void WriteFromCurrent(const SectionsFromCurrent& sections,
                          regularfile::LockWait wait = regularfile::LockWait::Bounded);

    void WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    void WriteInteger(QByteArrayView section, QByteArrayView key, int value);
    void WriteBool(QByteArrayView section, QByteArrayView key, bool value);

private:
    void load() const;
    [[noreturn]] void writeFailed(bool busy) const;

    QString m_fileName;
    QString m_seedFileName;
    mutable QByteArray m_content;
    mutable bool m_loaded = false;
};

// A read value as the settings' integer and boolean keys take it.
int IniInteger(const std::optional<QByteArray>& value, int defaultValue);
bool IniBool(const std::optional<QByteArray>& value, bool defaultValue);

// The longest value a read returns; a longer one is cut without splitting a
// double-byte character.
inline constexpr qsizetype kIniMaxValueBytes = 2047;

// Integer text as the settings are read: optional leading blanks, optional sign, then
// decimal digits or hexadecimal after "$", "0x" or "0X"; nullopt for anything else.
std::optional<int> ParseIniInteger(QByteArrayView text);
