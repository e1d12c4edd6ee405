#include "clipboardreader.h"
#include "colorparse.h"
#include "cp932.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <string>

// The paste reads whatever the clipboard holds, so no text may make it take
// longer than a fraction of a second. Each text here is one that a pattern with
// backtracking would have taken minutes over; the clipboard reader hands over at
// most its own bound, but the parser is measured on far more, as it is given.

namespace {

constexpr qsizetype kBlanks = 2'000'000;

struct Case
{
    const char* name;
    QString (*text)();
    ColorSettings (*settings)();
};

ColorSettings defaults()
{
    return {};
}

ColorSettings blankUserPrefix()
{
    ColorSettings s;
    s.Prefix = PrefixChoice::User;
    s.UserPrefix = " ";
    return s;
}

ColorSettings directDecimal()
{
    ColorSettings s;
    s.UseDirect = true;
    s.Direct = "%d";
    return s;
}

const Case kCases[] = {
    {"one, blanks, x", [] { return QString(u'1' + QStringLiteral(" ").repeated(kBlanks) + u'x'); },
     defaults},
    {"three numbers, blanks between, x",
     [] {
         const QString b = QStringLiteral("\t").repeated(kBlanks);
         return QString(u'1' + b + u'2' + b + u'3' + b + u'x');
     },
     defaults},
    {"only blanks, blank user prefix", [] { return QStringLiteral(" ").repeated(kBlanks); },
     blankUserPrefix},
    {"blanks around a code",
     [] {
         return QString(QStringLiteral("\n").repeated(kBlanks) + u"#12ABEF" +
                        QStringLiteral("\n").repeated(kBlanks));
     },
     defaults},
    {"digits, direct format %d", [] { return QStringLiteral("9").repeated(kBlanks); },
     directDecimal},
    // The longest text the common forms look at, in the shape that scans it all.
    {"rgb( at the length bound",
     [] {
         return QString(u"rgb(1" + QStringLiteral(" ").repeated(kMaxColorTextLength - 6) + u'x');
     },
     defaults},
    // The most the board's paste is handed: the clipboard read takes no more.
    {"blanks around a code, as much as a paste takes",
     [] {
         const QString half =
             QStringLiteral(" ").repeated(platform::kMaxClipboardTextBytes / 2 - 4);
         return QString(half + u"#12ABEF" + half);
     },
     defaults},
    {"a plain code", [] { return QStringLiteral("#12ABEF"); }, defaults},
};

void BM_ReadPastedColor(benchmark::State& state, const Case& c)
{
    const QString text = c.text();
    const ColorSettings settings = c.settings();
    for (auto _ : state) {
        const PastedColor parsed = ReadPastedColor(text, settings);
        benchmark::DoNotOptimize(parsed.color);
    }
    state.SetItemsProcessed(state.iterations() * text.size());
}

const bool Registered = [] {
    for (const Case& c : kCases) {
        const std::string name = std::string("BM_ReadPastedColor/") + c.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_ReadPastedColor, c)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
