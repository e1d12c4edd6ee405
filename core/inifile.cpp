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

// A UTF-8 byte order mark that an editor put before the first line.
constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

qsizetype textStart(const QByteArray& text)
{
    return text.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// Lines end at CR, LF or CRLF, so files of any of the three conventions read
// alike. The first line starts after a byte order mark, which stays where it is.
class LineReader
{
public:
    explicit LineReader(const QByteArray& text) : m_text(text), m_pos(textStart(text)) {}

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
    qsizetype m_pos;
};

// The line break the file already uses, from its first line; CR LF for a file
// that has none yet.
QByteArray lineBreakOf(const QByteArray& text)
{
    const char* data = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (data[i] == '\n')
            return QByteArrayLiteral("\n");
        if (data[i] == '\r')
            return i + 1 < text.size() && data[i + 1] == '\n' ? QByteArrayLiteral("\r\n")
                                                              : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\r\n");
}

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

// One section's writes while the pass over the text finds their places.
struct SectionPlan
{
    const IniSection* section = nullptr;
    std::vector<IniValue> wanted; // each key once, with its last value
    std::vector<std::optional<Line>> keyLines;
    bool found = false;
    Line lastContent;
};

SectionPlan sectionPlan(const IniSection& section)
{
    SectionPlan sp;
    sp.section = &section;
    // A key given twice ends with its last value, in the first one's place.
    for (const IniValue& v : section.values) {
        const auto same = std::find_if(sp.wanted.begin(), sp.wanted.end(),
                                       [&](const IniValue& w) { return sameName(w.key, v.key); });
        if (same != sp.wanted.end()) {
            same->text = v.text;
            same->onlyIfPresent = same->onlyIfPresent && v.onlyIfPresent;
        } else {
            sp.wanted.push_back(v);
        }
    }
    sp.keyLines.resize(sp.wanted.size());
    return sp;
}

// The writes of every section, in their order, as one pass over text finds
// their places: a key's first line in the first section of its name is
// replaced (the key keeps its spelling in the file), a missing key goes after
// the section's last non-blank line, and a missing section, with its keys, to
// the end of the file, in the order given.
Plan plan(const QByteArray& text, const std::vector<IniSection>& sections)
{
    const QByteArray eol = lineBreakOf(text);
    std::vector<SectionPlan> plans;
    for (const IniSection& section : sections)
        plans.push_back(sectionPlan(section));

    SectionPlan* current = nullptr; // the section the pass is in, if one of ours
    LineReader reader(text);
    Line line;
    while (reader.next(line)) {
        const QByteArrayView content =
            trimmed(QByteArrayView(text).sliced(line.begin, line.end - line.begin));
        if (const auto name = sectionName(content)) {
            // Only the first section of a name counts.
            current = nullptr;
            for (SectionPlan& sp : plans) {
                if (!sp.found && sameName(*name, sp.section->name)) {
                    sp.found = true;
                    sp.lastContent = line;
                    current = &sp;
                    break;
                }
            }
            continue;
        }
        if (!current || content.isEmpty())
            continue;
        current->lastContent = line;
        if (const auto kl = keyLine(content))
            for (size_t i = 0; i < current->wanted.size(); ++i)
                if (!current->keyLines[i] && sameName(kl->name, current->wanted[i].key))
                    current->keyLines[i] = line;
    }

    Plan p;
    QByteArray appended;
    for (const SectionPlan& sp : plans) {
        QByteArray added;
        for (size_t i = 0; i < sp.wanted.size(); ++i) {
            const QByteArray value = protectedValue(sp.wanted[i].text);
            if (!sp.keyLines[i]) {
                if (!sp.wanted[i].onlyIfPresent)
                    added += sp.wanted[i].key + '=' + value + eol;
                continue;
            }
            const Line& l = *sp.keyLines[i];
            const QByteArrayView old = QByteArrayView(text).sliced(l.begin, l.end - l.begin);
            Edit e{l.begin, l.end, keyLine(trimmed(old))->name.toByteArray() + '=' + value};
            p.changed = p.changed || e.text != old;
            p.edits.push_back(std::move(e));
        }
        if (added.isEmpty())
            continue;
        p.changed = true;
        if (!sp.found) {
            appended += '[' + sp.section->name + ']' + eol + added;
            continue;
        }
        // The last line of the file may lack its break.
        if (sp.lastContent.next == sp.lastContent.end)
            added.prepend(eol);
        p.edits.push_back({sp.lastContent.next, sp.lastContent.next, added});
    }
    if (!appended.isEmpty()) {
        if (text.size() > textStart(text) && !endsWithLineBreak(text))
            appended.prepend(eol);
        p.edits.push_back({text.size(), text.size(), appended});
    }
    // Keys added after a section's last line and a section added at the end of
    // the file may share a place; they stay in the order they were planned.
    std::stable_sort(p.edits.begin(), p.edits.end(),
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

std::vector<std::optional<QByteArray>>
IniFile::ReadValues(QByteArrayView section, const std::vector<QByteArray>& keys) const
{
    load();
    std::vector<std::optional<QByteArray>> values(keys.size());
    bool inSection = false;
    LineReader reader(m_content);
    Line line;
    while (reader.next(line)) {
        const QByteArrayView content =
            trimmed(QByteArrayView(m_content).sliced(line.begin, line.end - line.begin));
        if (const auto name = sectionName(content)) {
            // Only the first matching section counts.
            if (inSection)
                break;
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        if (const auto kl = keyLine(content))
            for (size_t i = 0; i < keys.size(); ++i)
                if (!values[i] && sameName(kl->name, keys[i])) // the first key wins
                    values[i] = cp932::truncated(unquoted(kl->value), kIniMaxValueBytes);
    }
    return values;
}

QByteArray IniFile::ReadString(QByteArrayView section, QByteArrayView key,
                               QByteArrayView defaultValue) const
{
    std::vector<std::optional<QByteArray>> values = ReadValues(section, {key.toByteArray()});
    return std::move(values.front()).value_or(defaultValue.toByteArray());
}

int IniFile::ReadInteger(QByteArrayView section, QByteArrayView key, int defaultValue) const
{
    return IniInteger(ReadValues(section, {key.toByteArray()}).front(), defaultValue);
}

bool IniFile::ReadBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    return IniBool(ReadValues(section, {key.toByteArray()}).front(), defaultValue);
}

int IniInteger(const std::optional<QByteArray>& value, int defaultValue)
{
    if (!value)
        return defaultValue;
    return ParseIniInteger(*value).value_or(defaultValue);
}

bool IniBool(const std::optional<QByteArray>& value, bool defaultValue)
{
    return IniInteger(value, defaultValue ? 1 : 0) != 0;
}

void IniFile::Write(QByteArrayView section, const std::vector<IniValue>& values)
{
    Write({IniSection{section.toByteArray(), values}});
}

void IniFile::Write(const std::vector<IniSection>& sections, regularfile::LockWait wait)
{
    WriteFromCurrent([&sections](const IniFile&) { return sections; }, wait);
}

void IniFile::WriteFromCurrent(const SectionsFromCurrent& sectionsOf, regularfile::LockWait wait)
{
    regularfile::Update update(m_fileName, wait);
    const regularfile::Contents& current = update.Current();
    if (current.kind == regularfile::Kind::Special || current.kind == regularfile::Kind::Unreadable)
        writeFailed(update.Busy());
    regularfile::Contents seed;
    if (current.kind == regularfile::Kind::Missing && !m_seedFileName.isEmpty())
        seed = regularfile::Read(m_seedFileName);
    const QByteArray& text =
        current.kind == regularfile::Kind::Missing ? seed.bytes : current.bytes;

    IniFile found(m_fileName);
    found.m_content = text;
    found.m_loaded = true;
    const Plan p = plan(text, sectionsOf(found));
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
            writeFailed(false);
    } else {
        update.RemoveLeftovers();
    }
    // Later reads see the file as this write left it.
    m_loaded = false;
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

void IniFile::writeFailed(bool busy) const
{
    const QString message =
        QCoreApplication::translate("IniFile", "%1 に書き込めません").arg(m_fileName);
    if (busy)
        throw FileBusyError(message);
    throw OzmelError(message);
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
