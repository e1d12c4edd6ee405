#include "controls.h"
#include "fakeplatform.h"
#include "mainform.h"
#include "picturebutton.h"

#include <QAction>
#include <benchmark/benchmark.h>
#include <memory>

// One idle-time tracking step of a knob drag: the cursor read through the
// platform layer, the inside-the-window check, the knob's move and the colour
// derived from it. The cursor moves on every step, as a real drag gives work
// only when the mouse has moved. Painting happens later, in the event loop.

namespace {

// A window with the green knob held by the left button, grabbed at its left
// edge. The fake desktop stays installed while the window lives: the cursor
// reader asks the platform layer on every read.
struct Drag
{
    FakePlatform* desktop = FakePlatform::install();
    std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>();
    int baseX = 0;

    Drag()
    {
        form->show();
        baseX = form->frameGeometry().left();
        form->SetSliders(form->colorState().rgbValue() & 0xFF00FF);
        form->RecalcColor(false);
        PictureButton* knob = control<PictureButton>(*form, "i_Gbtn");
        desktop->cursor = QPoint(baseX + 40, form->frameGeometry().top() + knob->y() + 8);
        form->SliderMouseDown(knob, Qt::LeftButton);
    }
    ~Drag() { form->FormMouseUp(); }

    // Walks the knob along the whole track, left to right, one pixel a step.
    void moveCursor()
    {
        int left = desktop->cursor.x() - baseX;
        left = left >= 295 ? 40 : left + 1;
        desktop->cursor.setX(baseX + left);
    }
};

void runSteps(benchmark::State& state, Drag& drag)
{
    for (auto _ : state) {
        drag.moveCursor();
        drag.form->TrackSlider();
        benchmark::DoNotOptimize(drag.form->colorState().codeText().constData());
    }
    if (!drag.form->isDragging())
        state.SkipWithError("the drag ended; the cursor left the window");
}

void BM_TrackSliderStep(benchmark::State& state)
{
    Drag drag;
    runSteps(state, drag);
}
BENCHMARK(BM_TrackSliderStep);

// With the decimal fields shown, every step also rewrites the three edits.
void BM_TrackSliderStepDecimalEntry(benchmark::State& state)
{
    Drag drag;
    control<QAction>(*drag.form, "pmDecimal")->setChecked(true);
    drag.form->pmDecimalClick();
    runSteps(state, drag);
}
BENCHMARK(BM_TrackSliderStepDecimalEntry);

} // namespace
