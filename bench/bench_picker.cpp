#include "captureform.h"
#include "loupe.h"
#include "snapshotsource.h"
#include "windowsystem.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <unistd.h>

// One pick's set-up on the X server's real screen, beside the plain grab of that
// screen it is built on: the picker adds the window and its first painting. Then
// one move of the loupe, beside what the plain picture costs to paint. Run on a
// large screen (xvfb-test.sh 3840x2160x24) to see what a 4K desktop costs.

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
        std::optional<QImage> shot = platform::snapshotSource().grabPrimaryScreen();
        benchmark::DoNotOptimize(shot->constBits());
    }
}
BENCHMARK(BM_GrabPrimaryScreen)->Unit(benchmark::kMillisecond);

// The snapshot and the picker's widgets, not shown.
void BM_PickerCreate(benchmark::State& state)
{
    for (auto _ : state) {
        TCaptureForm picker(TakeSnapshot().value(), ColorSettings{});
        benchmark::DoNotOptimize(picker.pickedColor());
    }
}
BENCHMARK(BM_PickerCreate)->Unit(benchmark::kMillisecond);

// Until the picker is on the screen with the keyboard, then closed and gone.
void BM_PickerShowAndClose(benchmark::State& state)
{
    for (auto _ : state) {
        TCaptureForm picker(TakeSnapshot().value(), ColorSettings{});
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
            TCaptureForm picker(TakeSnapshot().value(), ColorSettings{});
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

QWidget* picture(const TCaptureForm& picker)
{
    return picker.findChild<QWidget*>(QStringLiteral("img_Captuer"));
}

// A picker on the screen with the pointer put on pixel and the loupe beside it.
struct ShownPicker
{
    TCaptureForm picker{TakeSnapshot().value(), ColorSettings{}};
    // What the picture paints into, the whole picture's size, made once.
    QImage target;
    bool shown = false;

    explicit ShownPicker(QPoint pixel)
    {
        picker.show();
        shown = QTest::qWaitForWindowExposed(&picker);
        const qreal ratio = picture(picker)->devicePixelRatioF();
        target = QImage((QSizeF(picture(picker)->size()) * ratio).toSize(), QImage::Format_RGB32);
        target.setDevicePixelRatio(ratio);
        moveTo(pixel);
        QCoreApplication::processEvents();
    }
    ~ShownPicker() { picker.reject(); }

    // The road of one motion of the pointer, as the X server reports it.
    void moveTo(QPoint pixel)
    {
        platform::windowSystem().setCursorDevicePixel(pixel);
        const QPointF at = QPointF(pixel) / picture(picker)->devicePixelRatioF();
        QMouseEvent move(QEvent::MouseMove, at, picker.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&picker, &move);
    }

    QRect logical(const QRect& devicePixels) const
    {
        const qreal ratio = picture(picker)->devicePixelRatioF();
        return QRectF(QPointF(devicePixels.topLeft()) / ratio, QSizeF(devicePixels.size()) / ratio)
            .toAlignedRect();
    }

    void render(const QRegion& region)
    {
        picture(picker)->render(&target, region.boundingRect().topLeft(), region,
                                QWidget::RenderFlags());
    }
};

bool pickerShown(benchmark::State& state, const ShownPicker& shown)
{
    if (!shown.shown)
        state.SkipWithError("the picker was not shown");
    return shown.shown;
}

QPoint middleOfScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return (QPointF(screen->geometry().center()) * screen->devicePixelRatio()).toPoint();
}

// One move of the pointer by a device pixel: the loupe follows (pointer read, its
// picture redrawn, the old and new rectangles marked), and the picture paints what
// was marked, the snapshot under the loupe's old place and the loupe at the new.
void BM_LoupeMove(benchmark::State& state)
{
    const QPoint start = middleOfScreen();
    ShownPicker shown(start);
    if (!pickerShown(state, shown))
        return;
    const Loupe& loupe = shown.picker.loupe();
    int step = 0;
    for (auto _ : state) {
        const QRect before = loupe.rect();
        shown.moveTo(start + QPoint(++step & 1, 0));
        shown.render(QRegion(shown.logical(before)) + shown.logical(loupe.rect()));
    }
    state.counters["loupe_px"] = double(loupe.rect().width()) * loupe.rect().height();
}
BENCHMARK(BM_LoupeMove)->Unit(benchmark::kMicrosecond);

// Of that, the scaffolding's warp of the pointer and the picker's read of it back.
void BM_WarpAndReadPointer(benchmark::State& state)
{
    const QPoint start = middleOfScreen();
    int step = 0;
    for (auto _ : state) {
        platform::windowSystem().setCursorDevicePixel(start + QPoint(++step & 1, 0));
        benchmark::DoNotOptimize(platform::windowSystem().cursorDevicePixel());
    }
}
BENCHMARK(BM_WarpAndReadPointer)->Unit(benchmark::kMicrosecond);

// Of that, the loupe's own picture: the magnified cells, the frame and the text.
void BM_LoupePicture(benchmark::State& state)
{
    const Snapshot shot = TakeSnapshot().value();
    const TCaptureForm picker{shot, ColorSettings{}};
    Loupe loupe(*shot.frozen, shot.frozen->rect(), shot.screen->devicePixelRatio(), picker.font());
    const QPoint start = middleOfScreen();
    int step = 0;
    for (auto _ : state) {
        loupe.follow(start + QPoint(++step & 1, 0), QStringLiteral("#12ABEF"));
        benchmark::DoNotOptimize(loupe.image().constBits());
    }
}
BENCHMARK(BM_LoupePicture)->Unit(benchmark::kMicrosecond);

// The same area painted by a picker whose loupe is elsewhere: what the snapshot alone
// costs there.
void BM_PlainPictureSameArea(benchmark::State& state)
{
    const QPoint start = middleOfScreen();
    ShownPicker shown(start);
    if (!pickerShown(state, shown))
        return;
    const Loupe& loupe = shown.picker.loupe();
    const QRegion area =
        QRegion(shown.logical(loupe.rect())) + shown.logical(loupe.rect().translated(1, 0));
    shown.moveTo({0, 0});
    if (area.intersects(shown.logical(loupe.rect()))) {
        state.SkipWithError("the loupe did not move away");
        return;
    }
    for (auto _ : state)
        shown.render(area);
}
BENCHMARK(BM_PlainPictureSameArea)->Unit(benchmark::kMicrosecond);

// The whole picture painted once: what each move would cost were it repainted whole.
void BM_PlainPictureWhole(benchmark::State& state)
{
    ShownPicker shown(middleOfScreen());
    if (!pickerShown(state, shown))
        return;
    const QRegion whole(picture(shown.picker)->rect());
    for (auto _ : state)
        shown.render(whole);
}
BENCHMARK(BM_PlainPictureWhole)->Unit(benchmark::kMillisecond);

// One move as far as the X server: the event, the repaint of the marked area in
// the window's backing store and its transfer to the screen.
void BM_LoupeMoveToScreen(benchmark::State& state)
{
    const QPoint start = middleOfScreen();
    ShownPicker shown(start);
    if (!pickerShown(state, shown))
        return;
    int step = 0;
    for (auto _ : state) {
        shown.moveTo(start + QPoint(++step & 1, 0));
        QCoreApplication::sendPostedEvents(&shown.picker, QEvent::UpdateRequest);
        platform::windowSystem().cursorDevicePixel(); // waits for the server
    }
}
BENCHMARK(BM_LoupeMoveToScreen)->Unit(benchmark::kMicrosecond);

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
