#include "badsettingsfiles.h"
#include "settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

// The read at start-up, on the files a user may leave beside the executable:
// the whole start waits for it, so it has to stay well under a second even on a
// file of 100 MB. The files are made once, on first use, in a folder of their own.

namespace {

QString FileFor(badsettings::File (*make)())
{
    static QTemporaryDir dir;
    static std::map<badsettings::File (*)(), QString> paths;
    if (const auto it = paths.find(make); it != paths.end())
        return it->second;
    const badsettings::File file = make();
    const QString path = dir.filePath(QString::number(paths.size()) + QStringLiteral(".ini"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
        return QString();
    return paths[make] = path;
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

// One figure per file, named after it.
const bool Registered = [] {
    for (const badsettings::Maker& maker : badsettings::all()) {
        const std::string name = std::string("BM_ReadSettings/") + maker.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_ReadSettings, maker.make)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
