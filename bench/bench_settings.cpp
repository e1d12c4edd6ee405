#include "badsettingsfiles.h"
#include "settings.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The read at start-up, on the files a user may leave beside the executable:
// the whole start waits for it, so it has to stay well under a second even on a
// file of 100 MB. The files are made once, on first use, in a folder of their own.

namespace {

QString FileFor(badsettings::File (*make)())
{
    static QTemporaryDir dir;
    static QHash<void*, QString> paths;
    auto it = paths.find(reinterpret_cast<void*>(make));
    if (it != paths.end())
        return *it;
    const badsettings::File file = make();
    const QString path = dir.filePath(QString::number(paths.size()) + QStringLiteral(".ini"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
        return QString();
    return *paths.insert(reinterpret_cast<void*>(make), path);
}

void BM_ReadSettings(benchmark::State& state, badsettings::File (*make)())
{
    const QString path = FileFor(make);
    if (path.isEmpty()) {
        state.SkipWithError("the settings file could not be made");
        return;
    }
    for (auto _ : state) {
        const ColorSettings s = ReadSettings(path);
        benchmark::DoNotOptimize(s.F_Color);
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK_CAPTURE(BM_ReadSettings, garbage, &badsettings::garbage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadSettings, huge, &badsettings::huge)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadSettings, invalidCp932, &badsettings::invalidCp932)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadSettings, longLine, &badsettings::longLine)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadSettings, noLineBreaks, &badsettings::noLineBreaks)
    ->Unit(benchmark::kMillisecond);

} // namespace
