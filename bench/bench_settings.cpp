#include "badsettingsfiles.h"
#include "settings.h"
#include "settingsofsize.h"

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

void BM_ReadSettingsAt(benchmark::State& state, const QString& path)
{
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

void BM_ReadSettings(benchmark::State& state, badsettings::File (*make)())
{
    BM_ReadSettingsAt(state, FileFor(make));
}

QString FileOfSize(qsizetype size)
{
    static QTemporaryDir dir;
    static std::map<qsizetype, QString> paths;
    if (const auto it = paths.find(size); it != paths.end())
        return it->second;
    const QByteArray bytes = SettingsFileOfSize(size);
    const QString path = dir.filePath(QStringLiteral("size-%1.ini").arg(size));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return paths[size] = path;
}

void BM_CloseOfSize(benchmark::State& state)
{
    const QString path = FileOfSize(state.range(0));
    if (path.isEmpty()) {
        state.SkipWithError("the settings file could not be made");
        return;
    }
    ColorSettings s = ReadSettings(path);
    for (auto _ : state) {
        s.Left ^= 1;
        WriteSettings(path, s);
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void BM_ReadSettingsOfSize(benchmark::State& state)
{
    BM_ReadSettingsAt(state, FileOfSize(state.range(0)));
}

// One figure per file, named after it.
const bool Registered = [] {
    for (const badsettings::Maker& maker : badsettings::all()) {
        const std::string name = std::string("BM_ReadSettings/") + maker.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_ReadSettings, maker.make)
            ->Unit(benchmark::kMillisecond);
    }
    for (auto* bm : {benchmark::RegisterBenchmark("BM_CloseOfSize", BM_CloseOfSize),
                     benchmark::RegisterBenchmark("BM_ReadSettingsOfSize", BM_ReadSettingsOfSize)})
        bm->Arg(1 << 10)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
