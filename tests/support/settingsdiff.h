#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Compares a settings file before and after the program wrote it. The program
// may only touch its own key lines: replace one in place (keeping its line
// break), add one to its section, or add its section at the end of the file,
// the lines it adds ending as the file's first line does; every other line
// stays byte for byte, line breaks included.
namespace settingsdiff {

struct Line
{
    QByteArrayView text; // without the line break
    QByteArrayView ends; // "\r\n", "\r", "\n" or, for a last line without one, ""
};

// Lines end at CR, LF or CRLF, as the program reads them.
inline QList<Line> split(const QByteArray& bytes)
{
    QList<Line> lines;
    const qsizetype size = bytes.size();
    qsizetype begin = 0;
    while (begin < size) {
        qsizetype i = begin;
        while (i < size && bytes[i] != '\n' && bytes[i] != '\r')
            ++i;
        qsizetype next = i;
        if (i < size)
            next = (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n') ? i + 2 : i + 1;
        lines.append({QByteArrayView(bytes).sliced(begin, i - begin),
                      QByteArrayView(bytes).sliced(i, next - i)});
        begin = next;
    }
    return lines;
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline QByteArrayView trimmed(QByteArrayView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

inline bool sameAsciiName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The key's name, or empty when the line holds no key.
inline QByteArrayView keyName(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    if (t.isEmpty() || t.front() == ';' || t.front() == '[')
        return {};
    const qsizetype eq = t.indexOf('=');
    return eq < 0 ? QByteArrayView() : trimmed(t.first(eq));
}

inline bool isProgramKey(QByteArrayView name)
{
    static const char* const keys[] = {
        "Left",       "Top",    "Type",      "Quote",   "Mode",      "Prefix",
        "UserPrefix", "RGB",    "Caps",      "Padding", "OutSize",   "F_Color",
        "F_BakColor", "Sample", "UseDirect", "Direct",  "MultiExec",
    };
    for (const char* k : keys)
        if (sameAsciiName(name, k))
            return true;
    return false;
}

// A section header's name, or nullopt for any other line.
inline std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    if (t.isEmpty() || t.front() != '[')
        return std::nullopt;
    QByteArrayView rest = t.sliced(1);
    const qsizetype close = rest.indexOf(']');
    return trimmed(close >= 0 ? rest.first(close) : rest);
}

inline QString shown(QByteArrayView text)
{
    const QByteArray t = text.first(qMin<qsizetype>(text.size(), 60)).toByteArray();
    return QString::fromLatin1(t.toPercentEncoding(" =[];")) +
           (text.size() > 60 ? QStringLiteral("...") : QString());
}

// The recent colours' keys, C0 to C15, in their own section.
inline bool isRecentKey(QByteArrayView name)
{
    for (int i = 0; i < 16; ++i)
        if (sameAsciiName(name, QByteArray(QByteArray("C") + QByteArray::number(i))))
            return true;
    return false;
}

// Empty when after is before changed only as the program may change it;
// otherwise the first other difference. The program owns the first section
// named Quarn, with the settings' keys, and the first named Recent, with the
// recent colours' keys.
inline QString unexpectedDifference(const QByteArray& before, const QByteArray& after)
{
    const QList<Line> b = split(before);
    const QList<Line> a = split(after);
    QByteArrayView eol = "\r\n";
    for (const Line& line : b)
        if (!line.ends.isEmpty()) {
            eol = line.ends;
            break;
        }
    qsizetype i = 0;
    qsizetype j = 0;
    enum class Own
    {
        None,
        Settings,
        Recent,
    };
    Own own = Own::None;    // inside one of the program's sections
    bool quarnSeen = false; // that section has begun
    bool recentSeen = false;
    // A line break may be added to the last line when something follows it.
    auto sameEnds = [&](qsizetype bi, qsizetype aj) {
        return b[bi].ends == a[aj].ends ||
               (bi == b.size() - 1 && b[bi].ends.isEmpty() && a[aj].ends == eol);
    };
    auto enter = [&](QByteArrayView name) {
        own = Own::None;
        if (!quarnSeen && sameAsciiName(name, "Quarn")) {
            own = Own::Settings;
            quarnSeen = true;
        } else if (!recentSeen && sameAsciiName(name, "Recent")) {
            own = Own::Recent;
            recentSeen = true;
        }
    };
    auto take = [&](qsizetype bi) {
        if (const auto name = sectionName(b[bi].text))
            enter(*name);
    };
    auto ownKey = [&](QByteArrayView name) {
        return !name.isEmpty() && ((own == Own::Settings && isProgramKey(name)) ||
                                   (own == Own::Recent && isRecentKey(name)));
    };
    while (j < a.size()) {
        if (i < b.size() && a[j].text == b[i].text && sameEnds(i, j)) {
            take(i++);
            ++j;
            continue;
        }
        const QByteArrayView name = keyName(a[j].text);
        if (ownKey(name) && i < b.size() && sameAsciiName(keyName(b[i].text), name) &&
            sameEnds(i, j)) {
            take(i++);
            ++j;
            continue;
        }
        if (ownKey(name) && a[j].ends == eol) {
            ++j;
            continue;
        }
        if (i == b.size() && a[j].ends == eol &&
            ((!quarnSeen && a[j].text == "[Quarn]") || (!recentSeen && a[j].text == "[Recent]"))) {
            enter(*sectionName(a[j].text));
            ++j;
            continue;
        }
        return QStringLiteral("line %1 of the file before (%2) became line %3 (%4)")
            .arg(QString::number(i + 1),
                 i < b.size() ? shown(b[i].text) : QStringLiteral("end of file"),
                 QString::number(j + 1), shown(a[j].text));
    }
    if (i < b.size())
        return QStringLiteral("line %1 of the file before (%2) and the lines after it are gone")
            .arg(i + 1)
            .arg(shown(b[i].text));
    return QString();
}

} // namespace settingsdiff
