#include "directformat.h"
#include "settings.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>

// The direct format runs on every step of a slider drag; the plain snprintf of
// the same conversion is the floor it is measured against.

namespace {

// Steps through the colours as a drag would, so nothing is folded away.
std::uint32_t NextColor(std::uint32_t c)
{
    return (c + 0x010203) & 0xFFFFFF;
}

void runFormat(benchmark::State& state, const QByteArray& format)
{
    std::uint32_t v = 0x12ABEF;
    for (auto _ : state) {
        QByteArray text = DirectFormat(format, v);
        benchmark::DoNotOptimize(text.data());
        v = NextColor(v);
    }
}

void BM_DirectFormatDefault(benchmark::State& state)
{
    runFormat(state, DefaultDirect());
}
BENCHMARK(BM_DirectFormatDefault);

void BM_DirectFormatHex6(benchmark::State& state)
{
    runFormat(state, QByteArray("%06X"));
}
BENCHMARK(BM_DirectFormatHex6);

void BM_SnprintfHex6(benchmark::State& state)
{
    char buf[16];
    std::uint32_t v = 0x12ABEF;
    for (auto _ : state) {
        const int n = std::snprintf(buf, sizeof buf, "%06X", v);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf);
        v = NextColor(v);
    }
}
BENCHMARK(BM_SnprintfHex6);

} // namespace
