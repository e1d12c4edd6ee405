// Settings file bytes in, one write, and the promises of the engine checked
// against a reading of the file done here independently: every key reads as the
// settings file's reading rules say, the written value reads back exactly, and every
// other line of the file survives the write byte for byte and in order.
//
// Input: one selector byte, a 16-bit little-endian field whose low 14 bits are
// the value's length, the value, then the file. The selector's top two bits
// choose what is written:
//   0  a settings key in its own section, spelled as the program spells it
//   1  the same with the letters' case flipped in key and section
//   2  a key that stands in the file, into its own section
//   3  a settings key into a section that stands in the file
// Bit 15 of the length, with no file bytes, means no file at all; bit 14 adds
// the writes of the close and of the settings dialog: the whole record read
// from the file, written back.
#include "inifile.h"
#include "settings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <variant>
#include <vector>

namespace {

void dump(const char* label, QByteArrayView bytes)
{
    std::fprintf(stderr, "  %s (%lld bytes): ", label, static_cast<long long>(bytes.size()));
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\')
            std::fputc(b, stderr);
        else
            std::fprintf(stderr, "\\x%02X", b);
    }
    std::fputc('\n', stderr);
}

struct Failure
{
    QByteArray file;
    QByteArray section;
    QByteArray key;
    QByteArray value;
    QByteArray written;
};

Failure g_case;

[[noreturn]] void fail(const char* what, QByteArrayView got = {}, QByteArrayView want = {})
{
    std::fprintf(stderr, "fuzz_inifile: %s\n", what);
    dump("file", g_case.file);
    dump("section", g_case.section);
    dump("key", g_case.key);
    dump("value", g_case.value);
    dump("written file", g_case.written);
    if (!got.isNull())
        dump("got", got);
    if (!want.isNull())
        dump("want", want);
    std::abort();
}

// The rules of the format, written out again here so that the engine is
// checked against something it does not share code with.

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QByteArray trimmed(QByteArrayView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s.toByteArray();
}

bool isLead(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// ASCII letters fold; the two bytes of a double-byte character compare exactly.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (isLead(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

struct Line
{
    QByteArray content;
    QByteArray brk; // "", "\r", "\n" or "\r\n"
    bool operator==(const Line&) const = default;
};

std::vector<Line> splitLines(const QByteArray& text)
{
    std::vector<Line> lines;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n')
            ++j;
        Line line{text.mid(i, j - i), {}};
        if (j + 1 < text.size() && text[j] == '\r' && text[j + 1] == '\n')
            line.brk = "\r\n";
        else if (j < text.size())
            line.brk = text.mid(j, 1);
        i = j + line.brk.size();
        lines.push_back(line);
    }
    return lines;
}

std::optional<QByteArray> sectionOf(const QByteArray& content)
{
    if (!content.startsWith('['))
        return std::nullopt;
    QByteArray rest = content.mid(1);
    const qsizetype close = rest.indexOf(']');
    if (close >= 0)
        rest.truncate(close);
    return trimmed(rest);
}

struct KeyValue
{
    QByteArray name;
    QByteArray value;
};

std::optional<KeyValue> keyOf(const QByteArray& content)
{
    if (content.isEmpty() || content.startsWith(';') || content.startsWith('['))
        return std::nullopt;
    const qsizetype eq = content.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return KeyValue{trimmed(content.first(eq)), trimmed(content.sliced(eq + 1))};
}

QByteArray unquoted(const QByteArray& v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.sliced(1, v.size() - 2);
    return v;
}

QByteArray cut(const QByteArray& v)
{
    if (v.size() <= kIniMaxValueBytes)
        return v;
    qsizetype i = 0;
    while (i < v.size()) {
        const qsizetype step = isLead(v[i]) ? 2 : 1;
        if (i + step > kIniMaxValueBytes)
            break;
        i += step;
    }
    return v.first(i);
}

// The file as the reads see it: its sections in order, each with its key lines
// in order. Keys above the first section belong to none.
struct Section
{
    QByteArray name;
    std::vector<KeyValue> keys;
};

// The line break that lines a write adds end with: the file's first one, CR LF
// in a file without any.
QByteArray addedBreak(const QByteArray& text)
{
    for (const Line& line : splitLines(text))
        if (!line.brk.isEmpty())
            return line.brk;
    return QByteArrayLiteral("\r\n");
}

// A UTF-8 byte order mark before the first line is no part of it.
std::vector<Section> parse(const QByteArray& text)
{
    std::vector<Section> sections;
    const QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    for (const Line& line : splitLines(body)) {
        const QByteArray content = trimmed(line.content);
        if (const auto name = sectionOf(content))
            sections.push_back({*name, {}});
        else if (const auto kv = keyOf(content); kv && !sections.empty())
            sections.back().keys.push_back(*kv);
    }
    return sections;
}

// What a read of the key returns: the first section of the name counts, and in
// it the first line of the key.
std::optional<QByteArray> lookup(const std::vector<Section>& sections, QByteArrayView section,
                                 QByteArrayView key)
{
    for (const Section& s : sections) {
        if (!sameName(s.name, section))
            continue;
        for (const KeyValue& kv : s.keys) {
            if (sameName(kv.name, key))
                return cut(unquoted(kv.value));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Optional sign, then decimal within int, or hexadecimal after "$", "0x" or
// "0X" within 32 bits, wrapping.
std::optional<int> integerOf(const QByteArray& text)
{
    QByteArray s = trimmed(text);
    bool negative = false;
    if (s.startsWith('+') || s.startsWith('-')) {
        negative = s.front() == '-';
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith('$')) {
        base = 16;
        s.remove(0, 1);
    } else if (s.startsWith("0x") || s.startsWith("0X")) {
        base = 16;
        s.remove(0, 2);
    }
    if (s.isEmpty())
        return std::nullopt;
    long long v = 0;
    for (char c : s) {
        const int d = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                               : 99;
        if (d >= base)
            return std::nullopt;
        v = v * base + d;
        if (v > 0xFFFFFFFFll)
            return std::nullopt;
    }
    if (base == 10) {
        if (v > (negative ? 2147483648ll : 2147483647ll))
            return std::nullopt;
        return static_cast<int>(negative ? -v : v);
    }
    const auto bits = static_cast<std::uint32_t>(v);
    return static_cast<int>(negative ? 0u - bits : bits);
}

struct Target
{
    QByteArray section;
    QByteArray key;
};

QByteArray flippedCase(QByteArray s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    return s;
}

// Every key line of the file below a section, with that section's name, those
// of one name together, as a read of each name indexes its section anew.
std::vector<Target> keysInFile(const std::vector<Section>& sections)
{
    std::vector<Target> keys;
    std::vector<bool> taken(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        if (taken[i])
            continue;
        for (size_t j = i; j < sections.size(); ++j) {
            if (taken[j] || !sameName(sections[j].name, sections[i].name))
                continue;
            taken[j] = true;
            for (const KeyValue& kv : sections[j].keys)
                keys.push_back({sections[j].name, kv.name});
        }
    }
    return keys;
}

Target chooseTarget(std::uint8_t selector, const std::vector<Section>& sections)
{
    const SettingKey& setting = kSettingKeys[(selector & 0x3F) % std::size(kSettingKeys)];
    Target t{kSettingsSection, setting.name};
    switch (selector >> 6) {
    case 1:
        t = {flippedCase(t.section), flippedCase(t.key)};
        break;
    case 2:
        if (const auto keys = keysInFile(sections); !keys.empty())
            t = keys[(selector & 0x3F) % keys.size()];
        break;
    case 3:
        if (!sections.empty())
            t.section = sections[(selector & 0x3F) % sections.size()].name;
        break;
    default:
        break;
    }
    return t;
}

// The write may change the key's own line, or add lines: the key's line inside
// its section, or a new section with it at the end, after a line break for a
// last line that had none. Everything else stays, byte for byte and in order.
void checkOtherLinesKept(const QByteArray& before, const QByteArray& after, const Target& t)
{
    std::vector<Line> old = splitLines(before);
    const std::vector<Line> now = splitLines(after);
    const QByteArray brk = addedBreak(before);
    if (!old.empty() && old.back().brk.isEmpty() && after.startsWith(QByteArray(before + brk)))
        old.back().brk = brk;

    size_t head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head])
        ++head;
    size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const size_t removed = old.size() - head - tail;
    const size_t added = now.size() - head - tail;

    if (removed == 1 && added == 1) {
        const Line& was = old[head];
        const Line& is = now[head];
        const auto oldKey = keyOf(trimmed(was.content));
        const auto newKey = keyOf(is.content);
        if (!oldKey || !sameName(oldKey->name, t.key))
            fail("a line that is not the key's was changed", is.content, was.content);
        if (!newKey || newKey->name != oldKey->name)
            fail("the key's line lost the key's spelling in the file", is.content, was.content);
        if (is.brk != was.brk)
            fail("the key's line lost its line break", is.brk, was.brk);
        return;
    }
    if (removed != 0 || added > 2)
        fail("the write changed more than the key's line");
    for (size_t i = head; i < head + added; ++i) {
        if (now[i].brk != brk)
            fail("an added line does not end as the file's lines do", now[i].content);
    }
    if (added == 2) {
        // Only a section the file lacked comes with a header, and at the end.
        if (tail != 0 || now[head].content != '[' + t.section + ']')
            fail("a section header was added where the section was", now[head].content);
        for (const Section& s : parse(before)) {
            if (sameName(s.name, t.section))
                fail("the section was added again", now[head].content);
        }
    }
    if (added >= 1) {
        const auto kv = keyOf(now[head + added - 1].content);
        if (!kv || kv->name != t.key)
            fail("the added line is not the key's", now[head + added - 1].content);
    }
}

QString iniPath()
{
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "fuzz_inifile: no temporary folder\n");
        std::abort();
    }
    return dir.filePath(QStringLiteral("ozmel.ini"));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz_inifile: cannot write the input file\n");
        std::abort();
    }
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("the written file cannot be read");
    return f.readAll();
}

// Puts the field of the key named after from into to, so that two records can
// be compared on everything else.
void copyField(ColorSettings& to, const ColorSettings& from, QByteArrayView section,
               QByteArrayView key)
{
    if (!sameName(section, kSettingsSection))
        return;
    for (const SettingKey& k : kSettingKeys) {
        if (sameName(k.name, key))
            std::visit([&](auto field) { to.*field = from.*field; }, k.field);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t selector = data[0];
    const unsigned lengthField = data[1] | (data[2] << 8);
    const size_t valueSize = std::min<size_t>(lengthField & 0x3FFF, size - 3);
    const QByteArray value(reinterpret_cast<const char*>(data + 3), qsizetype(valueSize));
    const QByteArray file(reinterpret_cast<const char*>(data + 3 + valueSize),
                          qsizetype(size - 3 - valueSize));
    const bool noFile = (lengthField & 0x8000) && file.isEmpty();

    const QString path = iniPath();
    if (noFile)
        QFile::remove(path);
    else
        writeFile(path, file);

    const std::vector<Section> parsed = parse(file);
    const Target t = chooseTarget(selector, parsed);
    g_case = {file, t.section, t.key, value, {}};

    // Reads: the whole record, then every key of the file through one engine,
    // which indexes a section per pass.
    const ColorSettings settingsBefore = ReadSettings(path);
    IniFile ini(path);
    const QByteArray absent = "\x01"
                              "absent"
                              "\x01";
    const std::vector<Target> keys = keysInFile(parsed);
    std::vector<QByteArray> valuesBefore;
    for (const Target& k : keys) {
        const QByteArray got = ini.ReadString(k.section, k.key, absent);
        const QByteArray want = lookup(parsed, k.section, k.key).value_or(absent);
        if (got != want)
            fail("a key read other than the rules say", got, want);
        const std::optional<int> number = integerOf(want);
        if (want != absent && ini.ReadInteger(k.section, k.key, 0x5EED) != number.value_or(0x5EED))
            fail("an integer read other than the rules say", got);
        valuesBefore.push_back(got);
    }

    try {
        ini.WriteString(t.section, t.key, value);
    } catch (...) {
        fail("the write was refused");
    }
    const QByteArray written = readFile(path);
    g_case.written = written;

    // Line breaks cannot be kept in a one-line value; they become blanks.
    QByteArray expected = value;
    expected.replace('\r', ' ').replace('\n', ' ');
    expected = cut(expected);
    const QByteArray readBack = IniFile(path).ReadString(t.section, t.key, absent);
    if (readBack != expected)
        fail("the written value does not read back", readBack, expected);
    if (ini.ReadString(t.section, t.key, absent) != expected)
        fail("the engine that wrote reads its old value", ini.ReadString(t.section, t.key, absent),
             expected);
    if (lookup(parse(written), t.section, t.key) != expected)
        fail("the written file reads other than the rules say");

    if (noFile) {
        const QByteArray want = '[' + t.section + "]\r\n" + t.key + '=';
        if (!written.startsWith(want) || !written.endsWith("\r\n") ||
            splitLines(written).size() != 2)
            fail("a new file is not the section and the key", written, want);
    } else {
        checkOtherLinesKept(file, written, t);
    }

    for (size_t i = 0; i < keys.size(); ++i) {
        if (sameName(keys[i].section, t.section) && sameName(keys[i].key, t.key))
            continue;
        const QByteArray got = ini.ReadString(keys[i].section, keys[i].key, absent);
        if (got != valuesBefore[i])
            fail("the write changed another key", got, valuesBefore[i]);
    }
    ColorSettings settingsAfter = ReadSettings(path);
    copyField(settingsAfter, settingsBefore, t.section, t.key);
    if (!(settingsAfter == settingsBefore))
        fail("the write changed another setting");

    // What the program read, written back at the close and after the settings
    // dialog, reads the same, and the keys of other sections stay.
    if (lengthField & 0x4000) {
        const ColorSettings record = ReadSettings(path);
        try {
            WriteSettings(path, record);
            WriteMultiExec(path, record);
        } catch (...) {
            fail("the close's writes were refused");
        }
        g_case.written = readFile(path);
        if (!(ReadSettings(path) == record))
            fail("the record does not read back after the close's writes");
        const IniFile reread(path);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (sameName(keys[i].section, kSettingsSection) ||
                (sameName(keys[i].section, t.section) && sameName(keys[i].key, t.key)))
                continue;
            const QByteArray got = reread.ReadString(keys[i].section, keys[i].key, absent);
            if (got != valuesBefore[i])
                fail("the close's writes changed a key of another section", got, valuesBefore[i]);
        }
    }
    return 0;
}
