#include "captureform.h"
#include "platform.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <unistd.h>

// One pick's set-up on the X server's real screen, beside the plain grab of that
// screen it is built on: the picker adds the window and its first painting. Run on
// a large screen (xvfb-test.sh 3840x2160x24) to see what a 4K desktop costs.

namespace {

double residentMiB()
{
    long pages = 0;
    long resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_GrabPrimaryScreen(benchmark::State& state)
{
    for (auto _ : state) {
        std::optional<QImage> shot = platform::Platform::instance().grabPrimaryScreen();
        benchmark::DoNotOptimize(shot->constBits());
    }
}
BENCHMARK(BM_GrabPrimaryScreen)->Unit(benchmark::kMillisecond);

// The constructor alone: the snapshot and the picker's widgets, not shown.
void BM_PickerCreate(benchmark::State& state)
{
    for (auto _ : state) {
        TCaptureForm picker(ColorSettings{});
        benchmark::DoNotOptimize(picker.PickedColor);
    }
}
BENCHMARK(BM_PickerCreate)->Unit(benchmark::kMillisecond);

// Until the picker is on the screen with the keyboard, then closed and gone.
void BM_PickerShowAndClose(benchmark::State& state)
{
    for (auto _ : state) {
        TCaptureForm picker(ColorSettings{});
        picker.show();
        if (!QTest::qWaitForWindowExposed(&picker)) {
            state.SkipWithError("the picker was not shown");
            break;
        }
        QCoreApplication::processEvents();
        picker.reject();
    }
}
BENCHMARK(BM_PickerShowAndClose)->Unit(benchmark::kMillisecond);

// Resident memory around one pick, in MiB: the snapshot is held while the picker
// lives and released with it.
void BM_PickerMemory(benchmark::State& state)
{
    double before = 0;
    double during = 0;
    double after = 0;
    for (auto _ : state) {
        before = residentMiB();
        {
            TCaptureForm picker(ColorSettings{});
            picker.show();
            if (!QTest::qWaitForWindowExposed(&picker)) {
                state.SkipWithError("the picker was not shown");
                break;
            }
            QCoreApplication::processEvents();
            during = residentMiB();
            picker.reject();
        }
        QCoreApplication::processEvents();
        after = residentMiB();
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_during_MiB"] = during;
    state.counters["rss_after_MiB"] = after;
}
BENCHMARK(BM_PickerMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_picker needs an X server (QT_QPA_PLATFORM=xcb)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
