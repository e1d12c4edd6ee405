#include "apca.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdlib>

namespace {

// APCA's screen luminance: a plain 2.4 power per channel, not the piecewise
// sRGB curve, and its own channel weights.
double screenLuminance(Rgb c)
{
    auto channel = [](int v) { return std::pow(v / 255.0, 2.4); };
    return 0.2126729 * channel(c.red()) + 0.7151522 * channel(c.green()) +
           0.0721750 * channel(c.blue());
}

// Near black the display's flare lifts what the eye sees.
double softClamp(double y)
{
    constexpr double blackThreshold = 0.022;
    constexpr double blackClamp = 1.414;
    return y > blackThreshold ? y : y + std::pow(blackThreshold - y, blackClamp);
}

} // namespace

double ApcaContrast(Rgb text, Rgb background)
{
    constexpr double normalBackground = 0.56;
    constexpr double normalText = 0.57;
    constexpr double reverseText = 0.62;
    constexpr double reverseBackground = 0.65;
    constexpr double scale = 1.14;
    constexpr double offset = 0.027;
    constexpr double lowClip = 0.1;
    constexpr double minimumDeltaY = 0.0005;

    const double yText = softClamp(screenLuminance(text));
    const double yBackground = softClamp(screenLuminance(background));
    if (std::abs(yBackground - yText) < minimumDeltaY)
        return 0;
    if (yBackground > yText) {
        const double sapc =
            (std::pow(yBackground, normalBackground) - std::pow(yText, normalText)) * scale;
        return sapc < lowClip ? 0 : (sapc - offset) * 100;
    }
    const double sapc =
        (std::pow(yBackground, reverseBackground) - std::pow(yText, reverseText)) * scale;
    return sapc > -lowClip ? 0 : (sapc + offset) * 100;
}

QString ApcaText(double lc)
{
    const auto tenths = static_cast<long long>(std::trunc(lc * 10.0));
    const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
    return QCoreApplication::translate("Contrast", "APCA Lc %1%2.%3 (明度コントラスト)")
        .arg(sign)
        .arg(std::llabs(tenths) / 10)
        .arg(std::llabs(tenths) % 10);
}
