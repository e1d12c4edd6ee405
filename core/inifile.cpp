#include "inifile.h"

#include "cp932.h"
#include "errors.h"
#include "hexdigit.h"
#include "regularfile.h"

#include <QCoreApplication>
#include <algorithm>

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

// Each write as a change of the text: [begin, end) becomes text.
struct Edit
{
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArray text;
};

struct Plan
{
    std::vector<Edit> edits; // in the order of the text
    bool changed = false;
};

// The writes of values, in their order, as one pass over text finds their
// places: a key's first line in the first matching section is replaced (the key
// keeps its spelling in the file), a missing key goes after the section's last
// non-blank line, a missing section to the end of the file.
Plan plan(const QByteArray& text, QByteArrayView section, const std::vector<IniValue>& values)
{
    // A key given twice ends with its last value, in the first one's place.
    std::vector<IniValue> wanted;
    for (const IniValue& v : values) {
        const auto same = std::find_if(wanted.begin(), wanted.end(),
                                       [&](const IniValue& w) { return sameName(w.key, v.key); });
        if (same != wanted.end())
            same->text = v.text;
        else
            wanted.push_back(v);
    }

    std::vector<std::optional<Line>> keyLines(wanted.size());
    bool found = false;
    Line lastContent;
    LineReader reader(text);
    Line line;
    while (reader.next(line)) {
        const QByteArrayView content =
            trimmed(QByteArrayView(text).sliced(line.begin, line.end - line.begin));
        if (const auto name = sectionName(content)) {
            if (found)
                break; // only the first matching section counts
            if (sameName(*name, section)) {
                found = true;
                lastContent = line;
            }
            continue;
        }
        if (!found || content.isEmpty())
            continue;
        lastContent = line;
        if (const auto kl = keyLine(content))
            for (size_t i = 0; i < wanted.size(); ++i)
                if (!keyLines[i] && sameName(kl->name, wanted[i].key))
                    keyLines[i] = line;
    }

    Plan p;
    QByteArray added;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const QByteArray value = protectedValue(wanted[i].text);
        if (!keyLines[i]) {
            added += wanted[i].key + '=' + value + "\r\n";
            continue;
        }
        const Line& l = *keyLines[i];
        const QByteArrayView old = QByteArrayView(text).sliced(l.begin, l.end - l.begin);
        Edit e{l.begin, l.end, keyLine(trimmed(old))->name.toByteArray() + '=' + value};
        p.changed = p.changed || e.text != old;
        p.edits.push_back(std::move(e));
    }
    if (!found) {
        QByteArray header;
        if (!text.isEmpty() && !endsWithLineBreak(text))
            header += "\r\n";
        header += '[' + section.toByteArray() + "]\r\n";
        p.edits.push_back({text.size(), text.size(), header + added});
        p.changed = true;
    } else if (!added.isEmpty()) {
        // The last line of the file may lack its break.
        if (lastContent.next == lastContent.end)
            added.prepend("\r\n");
        p.edits.push_back({lastContent.next, lastContent.next, added});
        p.changed = true;
    }
    std::sort(p.edits.begin(), p.edits.end(),
              [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    return p;
}

} // namespace

IniFile::IniFile(QString fileName, QString seedFileName)
    : m_fileName(std::move(fileName)), m_seedFileName(std::move(seedFileName))
{}

void IniFile::load() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    regularfile::Contents file = regularfile::Read(m_fileName);
    if (file.kind == regularfile::Kind::Missing && !m_seedFileName.isEmpty())
        file = regularfile::Read(m_seedFileName);
    m_content = std::move(file.bytes);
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

void IniFile::Write(QByteArrayView section, const std::vector<IniValue>& values)
{
    regularfile::Update update(m_fileName);
    const regularfile::Contents& current = update.Current();
    if (current.kind == regularfile::Kind::Special || current.kind == regularfile::Kind::Unreadable)
        writeFailed();
    regularfile::Contents seed;
    if (current.kind == regularfile::Kind::Missing && !m_seedFileName.isEmpty())
        seed = regularfile::Read(m_seedFileName);
    const QByteArray& text =
        current.kind == regularfile::Kind::Missing ? seed.bytes : current.bytes;

    const Plan p = plan(text, section, values);
    // A missing file is created even when the seed already holds the values.
    if (p.changed || current.kind == regularfile::Kind::Missing) {
        std::vector<QByteArrayView> pieces;
        qsizetype at = 0;
        for (const Edit& e : p.edits) {
            pieces.push_back(QByteArrayView(text).sliced(at, e.begin - at));
            pieces.push_back(e.text);
            at = e.end;
        }
        pieces.push_back(QByteArrayView(text).sliced(at));
        if (!update.Replace(pieces))
            writeFailed();
    }
    // Later reads see the file as this write left it.
    m_loaded = false;
    m_indexed = false;
    m_content.clear();
}

void IniFile::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    Write(section, {IniValue{key.toByteArray(), value.toByteArray()}});
}

void IniFile::WriteInteger(QByteArrayView section, QByteArrayView key, int value)
{
    Write(section, {IniValue::Integer(key, value)});
}

void IniFile::WriteBool(QByteArrayView section, QByteArrayView key, bool value)
{
    Write(section, {IniValue::Bool(key, value)});
}

IniValue IniValue::Integer(QByteArrayView key, int value)
{
    return {key.toByteArray(), QByteArray::number(value)};
}

IniValue IniValue::Bool(QByteArrayView key, bool value)
{
    return {key.toByteArray(), value ? QByteArrayLiteral("1") : QByteArrayLiteral("0")};
}

void IniFile::writeFailed() const
{
    throw OzmelError(QCoreApplication::translate("IniFile", "%1 に書き込めません").arg(m_fileName));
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
    // and wraps, so that "$FFFFFFFF" reads as -1.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (char c : s) {
        const int digit = HexDigitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<quint32>(value);
    return static_cast<int>(negative ? 0u - bits : bits);
}
