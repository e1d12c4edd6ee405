// A mouse of a given rate against the pacer and the one timer the board keeps
// for a held-back change.
#include "framepacer.h"

#include <QtTest>

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

struct Outcome
{
    int frames = 0;
    int timerFrames = 0;
    nanoseconds longestWait{0};
    nanoseconds shortestGap = 1h;
};

// Moves at the given times; the timer, started only when none is running, fires
// when its time comes, before a move at the same time.
Outcome run(FramePacer& pacer, const std::vector<nanoseconds>& moves)
{
    // No time is negative here, so a negative one stands for none.
    constexpr nanoseconds none{-1};
    const FramePacer::Clock::time_point t0{};
    Outcome out;
    nanoseconds timer = none;
    nanoseconds waitingSince = none;
    nanoseconds lastFrame = none;
    auto frame = [&](nanoseconds at) {
        ++out.frames;
        if (waitingSince != none)
            out.longestWait = std::max(out.longestWait, at - waitingSince);
        if (lastFrame != none)
            out.shortestGap = std::min(out.shortestGap, at - lastFrame);
        lastFrame = at;
        waitingSince = none;
        timer = none;
    };
    auto fire = [&] {
        ++out.timerFrames;
        pacer.shown(t0 + timer);
        frame(timer);
    };
    for (const nanoseconds at : moves) {
        if (timer != none && timer <= at)
            fire();
        const nanoseconds wait = pacer.change(t0 + at);
        if (wait == 0ns) {
            frame(at);
            continue;
        }
        if (waitingSince == none)
            waitingSince = at;
        if (timer == none)
            timer = at + wait;
    }
    if (timer != none)
        fire();
    return out;
}

// Reports come late by up to `jitter`, in a fixed pattern.
std::vector<nanoseconds> mouse(double hz, nanoseconds length, nanoseconds jitter = 0ns)
{
    constexpr nanoseconds start = 1s;
    std::vector<nanoseconds> moves;
    const auto step = nanoseconds(llround(1e9 / hz));
    int i = 0;
    for (nanoseconds t = start; t < start + length; t += step)
        moves.push_back(t + jitter * (i++ % 3) / 2);
    return moves;
}

} // namespace

class TestFramePacer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mouseRates_data();
    void mouseRates();
    void firstChangeAfterPauseIsShownAtOnce();
    void clockGoingBackShowsAtOnce();
    void unreportedRefreshCountsAsSixtyHertz_data();
    void unreportedRefreshCountsAsSixtyHertz();
};

void TestFramePacer::mouseRates_data()
{
    QTest::addColumn<double>("refreshHz");
    QTest::addColumn<double>("mouseHz");
    QTest::addColumn<int>("jitterUs");
    QTest::addColumn<int>("minFrames");
    QTest::addColumn<int>("maxFrames");
    QTest::addColumn<int>("maxTimerFrames");
    // One second of movement each.
    QTest::newRow("a mouse no faster than the screen: a frame per move")
        << 60.0 << 50.0 << 0 << 50 << 50 << 0;
    QTest::newRow("125 Hz on 60 Hz: every other move, no timer between")
        << 60.0 << 125.0 << 0 << 62 << 64 << 1;
    QTest::newRow("125 Hz on 60 Hz, reports up to 2 ms late: still no timer")
        << 60.0 << 125.0 << 2000 << 62 << 64 << 1;
    QTest::newRow("1000 Hz on 60 Hz: no more than four-thirds of the refresh")
        << 60.0 << 1000.0 << 0 << 60 << 80 << 1;
    QTest::newRow("125 Hz on 144 Hz: a frame per move") << 144.0 << 125.0 << 0 << 125 << 125 << 0;
    QTest::newRow("1000 Hz on 144 Hz") << 144.0 << 1000.0 << 0 << 144 << 192 << 1;
}

void TestFramePacer::mouseRates()
{
    QFETCH(double, refreshHz);
    QFETCH(double, mouseHz);
    QFETCH(int, jitterUs);
    QFETCH(int, minFrames);
    QFETCH(int, maxFrames);
    QFETCH(int, maxTimerFrames);
    FramePacer pacer(refreshHz);
    const Outcome out = run(pacer, mouse(mouseHz, 1s, microseconds(jitterUs)));
    QVERIFY2(out.frames >= minFrames && out.frames <= maxFrames,
             qPrintable(QString::number(out.frames)));
    QVERIFY2(out.timerFrames <= maxTimerFrames, qPrintable(QString::number(out.timerFrames)));
    // The last move is always shown, and none waits longer than one refresh.
    QVERIFY(out.longestWait <= pacer.interval());
    QVERIFY(out.shortestGap >= pacer.interval() * 3 / 4);
}

void TestFramePacer::firstChangeAfterPauseIsShownAtOnce()
{
    FramePacer pacer(60);
    const FramePacer::Clock::time_point t0{};
    QCOMPARE(pacer.change(t0 + 1s), 0ns);
    QVERIFY(pacer.change(t0 + 1s + 2ms) > 0ns);
    QCOMPARE(pacer.change(t0 + 2s), 0ns);
    // After a reset (a drag ended and began again) a change is shown at once too.
    QVERIFY(pacer.change(t0 + 2s + 1ms) > 0ns);
    pacer.reset();
    QCOMPARE(pacer.change(t0 + 2s + 2ms), 0ns);
}

void TestFramePacer::clockGoingBackShowsAtOnce()
{
    FramePacer pacer(60);
    const FramePacer::Clock::time_point t0{};
    QCOMPARE(pacer.change(t0 + 5s), 0ns);
    QCOMPARE(pacer.change(t0 + 4s), 0ns);
}

void TestFramePacer::unreportedRefreshCountsAsSixtyHertz_data()
{
    QTest::addColumn<double>("refreshHz");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -60.0;
    QTest::newRow("not a number") << std::nan("");
    QTest::newRow("a million") << 1e6;
}

void TestFramePacer::unreportedRefreshCountsAsSixtyHertz()
{
    QFETCH(double, refreshHz);
    QCOMPARE(FramePacer(refreshHz).interval(), FramePacer(60).interval());
}

QTEST_APPLESS_MAIN(TestFramePacer)
#include "tst_framepacer.moc"
