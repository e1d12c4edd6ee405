#include "framepacer.h"

#include <cmath>

namespace {

// Beyond these a reported rate is taken for a fault of the report.
constexpr double kSlowestHz = 20;
constexpr double kFastestHz = 500;

} // namespace

FramePacer::FramePacer(double refreshHz)
{
    const double hz = std::isfinite(refreshHz) && refreshHz >= kSlowestHz && refreshHz <= kFastestHz
                          ? refreshHz
                          : 60.0;
    m_interval = std::chrono::nanoseconds(std::llround(1e9 / hz));
}

std::chrono::nanoseconds FramePacer::change(Clock::time_point now)
{
    using std::chrono::nanoseconds;
    if (!m_lastFrame || now - *m_lastFrame >= m_interval * 3 / 4 || now < *m_lastFrame) {
        m_lastFrame = now;
        return nanoseconds::zero();
    }
    return m_interval;
}
