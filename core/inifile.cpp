#include "inifile.h"

#include "cp932.h"
#include "errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QByteArrayView trimmed(QByteArrayView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// ASCII letters fold; both bytes of a double-byte character compare exactly,
// since a trail byte may look like a letter.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (cp932::isLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

struct Line
{
    qsizetype begin = 0; // first byte
    qsizetype end = 0;   // one past the last byte before the line break
    qsizetype next = 0;  // first byte of the following line
};

// Lines end at CR, LF or CRLF, so files of any of the three conventions read alike.
class LineReader
{
public:
    explicit LineReader(const QByteArray& text) : m_text(text) {}

    bool next(Line& line)
    {
        if (m_pos >= m_text.size())
            return false;
        const char* data = m_text.constData();
        const qsizetype size = m_text.size();
        qsizetype i = m_pos;
        while (i < size && data[i] != '\n' && data[i] != '\r')
            ++i;
        line.begin = m_pos;
        line.end = i;
        if (i < size && data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            i += 2;
        else if (i < size)
            ++i;
        line.next = i;
        m_pos = i;
        return true;
    }

private:
    const QByteArray& m_text;
    qsizetype m_pos = 0;
};

std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    if (line.isEmpty() || line[0] != '[')
        return std::nullopt;
    QByteArrayView rest = line.sliced(1);
    const qsizetype close = rest.indexOf(']');
    if (close >= 0)
        rest = rest.first(close);
    return trimmed(rest);
}

struct KeyLine
{
    QByteArrayView name;
    QByteArrayView value;
};

std::optional<KeyLine> keyLine(QByteArrayView line)
{
    if (line.isEmpty() || line[0] == ';' || line[0] == '[')
        return std::nullopt;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return KeyLine{trimmed(line.first(eq)), trimmed(line.sliced(eq + 1))};
}

// Where a section stands in the file: its header line and the lines up to the next one.
struct SectionSpan
{
    bool found = false;
    Line header;
    qsizetype lastContentNext = -1; // after the last non-blank line of the section
    Line lastContent;
    std::optional<Line> keyLine; // the first line with the wanted key
};

SectionSpan findSection(const QByteArray& text, QByteArrayView section, QByteArrayView key)
{
    SectionSpan span;
    LineReader reader(text);
    Line line;
    while (reader.next(line)) {
        const QByteArrayView content =
            trimmed(QByteArrayView(text).sliced(line.begin, line.end - line.begin));
        if (const auto name = sectionName(content)) {
            if (span.found)
                break; // only the first matching section counts
            if (sameName(*name, section)) {
                span.found = true;
                span.header = line;
                span.lastContent = line;
            }
            continue;
        }
        if (!span.found)
            continue;
        if (!content.isEmpty())
            span.lastContent = line;
        if (!span.keyLine) {
            const auto kl = keyLine(content);
            if (kl && sameName(kl->name, key))
                span.keyLine = line;
        }
    }
    return span;
}

QByteArrayView unquoted(QByteArrayView value)
{
    if (value.size() >= 2) {
        const char first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            return value.sliced(1, value.size() - 2);
    }
    return value;
}

// A text with blanks at either end, or wrapped in a pair of quotes, would not read
// back as written; one extra pair of quotes, which the reader drops, keeps it.
QByteArray protectedValue(QByteArrayView value)
{
    QByteArray v = value.toByteArray();
    // A line break would split the line; no control of the program can produce one.
    v.replace('\r', ' ').replace('\n', ' ');
    if (v.isEmpty())
        return v;
    const bool blankEnds = isBlank(v.front()) || isBlank(v.back());
    const bool quotedEnds = unquoted(v).size() != v.size();
    if (blankEnds || quotedEnds)
        return '"' + v + '"';
    return v;
}

bool endsWithLineBreak(const QByteArray& text)
{
    return text.endsWith('\n') || text.endsWith('\r');
}

// Equal for names that sameName() calls equal.
quint32 nameHash(QByteArrayView name)
{
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (cp932::isLeadByte(static_cast<unsigned char>(c)) && i + 1 < name.size()) {
            h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
            c = name[++i];
        } else {
            c = asciiLower(c);
        }
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

// The trimmed text of the line that starts at begin.
QByteArrayView lineAt(const QByteArray& text, qsizetype begin)
{
    const char* data = text.constData();
    qsizetype end = begin;
    while (end < text.size() && data[end] != '\n' && data[end] != '\r')
        ++end;
    return trimmed(QByteArrayView(text).sliced(begin, end - begin));
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

void IniFile::load() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    QFile file(m_fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return;
    }
    m_content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_content.clear();
        m_unreadable = true;
    }
}

std::optional<QByteArray> IniFile::lookup(QByteArrayView section, QByteArrayView key) const
{
    load();
    if (!m_indexed || !sameName(m_indexedSection, section)) {
        m_keyHashes.clear();
        m_keyLines.clear();
        m_indexed = true;
        m_indexedSection = section.toByteArray();
        bool inSection = false;
        bool done = false;
        LineReader reader(m_content);
        Line line;
        while (!done && reader.next(line)) {
            const QByteArrayView content =
                trimmed(QByteArrayView(m_content).sliced(line.begin, line.end - line.begin));
            if (const auto name = sectionName(content)) {
                // Only the first matching section counts.
                done = inSection;
                inSection = !inSection && sameName(*name, section);
                continue;
            }
            if (!inSection)
                continue;
            if (const auto kl = keyLine(content)) {
                m_keyHashes.push_back(nameHash(kl->name));
                m_keyLines.push_back(line.begin);
            }
        }
    }
    const quint32 hash = nameHash(key);
    for (size_t i = 0; i < m_keyHashes.size(); ++i) {
        if (m_keyHashes[i] != hash)
            continue;
        const auto kl = keyLine(lineAt(m_content, m_keyLines[i]));
        if (kl && sameName(kl->name, key)) // the first key wins
            return cp932::truncated(unquoted(kl->value), kIniMaxValueBytes);
    }
    return std::nullopt;
}

QByteArray IniFile::ReadString(QByteArrayView section, QByteArrayView key,
                               QByteArrayView defaultValue) const
{
    if (auto value = lookup(section, key))
        return *value;
    return defaultValue.toByteArray();
}

int IniFile::ReadInteger(QByteArrayView section, QByteArrayView key, int defaultValue) const
{
    const auto value = lookup(section, key);
    if (!value)
        return defaultValue;
    return ParseIniInteger(*value).value_or(defaultValue);
}

bool IniFile::ReadBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    load();
    if (m_unreadable)
        writeFailed();

    QByteArray text = m_content;
    const QByteArray newLine = key.toByteArray() + '=' + protectedValue(value);
    const SectionSpan span = findSection(text, section, key);
    if (!span.found) {
        if (!text.isEmpty() && !endsWithLineBreak(text))
            text += "\r\n";
        text += '[' + section.toByteArray() + "]\r\n" + newLine + "\r\n";
    } else if (span.keyLine) {
        const Line& line = *span.keyLine;
        const QByteArrayView content =
            trimmed(QByteArrayView(text).sliced(line.begin, line.end - line.begin));
        // The key keeps its spelling in the file.
        const QByteArray replaced =
            keyLine(content)->name.toByteArray() + '=' + protectedValue(value);
        text.replace(line.begin, line.end - line.begin, replaced);
    } else {
        const Line& last = span.lastContent;
        QByteArray insert;
        if (last.next == last.end) // the last line of the file, without a break
            insert += "\r\n";
        insert += newLine + "\r\n";
        text.insert(last.next, insert);
    }

    // A file shorter than QFile's buffer reaches the disk only at the flush, and
    // commit() ignores a failed flush (a full disk): it would rename an empty file
    // over the settings. Flushing first lets the failure cancel the write.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() ||
        !file.commit())
        writeFailed();
    m_content = std::move(text);
    m_indexed = false;
}

void IniFile::WriteInteger(QByteArrayView section, QByteArrayView key, int value)
{
    WriteString(section, key, QByteArray::number(value));
}

void IniFile::WriteBool(QByteArrayView section, QByteArrayView key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::writeFailed() const
{
    throw OzmelError(QStringLiteral("%1 に書き込めません").arg(m_fileName));
}

std::optional<int> ParseIniInteger(QByteArrayView text)
{
    // Only leading blanks are skipped: quotes may keep a blank after the digits,
    // and a number followed by anything is no number.
    QByteArrayView s = text;
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    bool negative = false;
    if (!s.isEmpty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s = s.sliced(1);
    }
    int base = 10;
    if (s.startsWith('$')) {
        base = 16;
        s = s.sliced(1);
    } else if (s.startsWith("0x") || s.startsWith("0X")) {
        base = 16;
        s = s.sliced(2);
    }
    if (s.isEmpty())
        return std::nullopt;
    // Decimal must fit a signed 32-bit integer; hexadecimal may use all 32 bits
    // and wraps, as the toolkit's reading of "$FFFFFFFF" gives -1.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<quint32>(value);
    return static_cast<int>(negative ? 0u - bits : bits);
}
