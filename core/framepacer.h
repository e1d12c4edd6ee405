#pragma once

#include <chrono>
#include <optional>

// Paces the repaints of a change that comes many times a second, such as a
// knob following the mouse, to the display: painting faster than the screen
// refreshes shows nothing more and costs a frame each time.
//
// Rules:
// - A change at least three quarters of a refresh after the last frame is shown
//   at once: the first movement after a pause never waits, and a mouse that
//   reports a little more often than the screen refreshes gets a frame for
//   every other report rather than a timer between them.
// - A change that comes sooner waits one full refresh, unless a later change
//   is shown at once first and takes it along. A mouse's reports come a little
//   late or early; the longer wait keeps the next report, not the timer,
//   painting the frame.
// - So no change waits longer than one refresh, and frames come at most
//   four-thirds as often as the screen refreshes, whatever the mouse's rate.
class FramePacer
{
public:
    using Clock = std::chrono::steady_clock;

    // A refresh rate the screen does not report (zero, negative, absurd) counts
    // as 60 Hz.
    explicit FramePacer(double refreshHz);

    std::chrono::nanoseconds interval() const { return m_interval; }

    // A change came at `now`. Zero: show it now, which counts as a frame.
    // Otherwise: show it when this much time has passed, unless a later change
    // is shown first; a caller already waiting for an earlier change keeps
    // that wait.
    std::chrono::nanoseconds change(Clock::time_point now);
    // The change that waited was shown at `now`.
    void shown(Clock::time_point now) { m_lastFrame = now; }
    // Nothing painted since counts as a frame: the next change is shown at once.
    void reset() { m_lastFrame.reset(); }

private:
    std::chrono::nanoseconds m_interval;
    std::optional<Clock::time_point> m_lastFrame;
};
