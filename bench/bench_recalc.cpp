#include "application.h"
#include "fakeplatform.h"
#include "mainform.h"

#include <benchmark/benchmark.h>

// One step of a slider drag: the green channel changes, the colour state derives
// the colour and the code text, and the knobs, sample and labels follow it. The window is real but
// offscreen; painting itself happens later, in the event loop, and is not part of the step.

namespace {

TMainForm* Form()
{
    static TMainForm* form = [] {
        FakePlatform::install();
        auto* f = new TMainForm;
        f->show();
        return f;
    }();
    return form;
}

void BM_RecalcColorStep(benchmark::State& state)
{
    TMainForm* form = Form();
    int left = 40;
    for (auto _ : state) {
        left = left == 295 ? 40 : left + 1;
        {
            const Rgb c = form->colorState().rgbValue();
            form->SetSliders(Rgb::FromChannels(c.red(), left - 40, c.blue()));
        }
        benchmark::DoNotOptimize(form->colorState().codeText().constData());
    }
}
BENCHMARK(BM_RecalcColorStep);

void BM_RecalcColorStepDirect(benchmark::State& state)
{
    TMainForm* form = Form();
    ColorSettings options = form->settings();
    options.UseDirect = true;
    form->colors().setSettings(options);
    int left = 40;
    for (auto _ : state) {
        left = left == 295 ? 40 : left + 1;
        {
            const Rgb c = form->colorState().rgbValue();
            form->SetSliders(Rgb::FromChannels(c.red(), left - 40, c.blue()));
        }
        benchmark::DoNotOptimize(form->colorState().directText().constData());
    }
    ColorSettings after = form->settings();
    after.UseDirect = false;
    form->colors().setSettings(after);
}
BENCHMARK(BM_RecalcColorStepDirect);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Form();
    return 0;
}
