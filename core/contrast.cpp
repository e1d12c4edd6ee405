#include "contrast.h"

#include <QCoreApplication>
#include <cmath>

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QString mark(bool pass)
{
    return pass ? QCoreApplication::translate("Contrast", "合格")
                : QCoreApplication::translate("Contrast", "不合格");
}

} // namespace

double RelativeLuminance(Rgb color)
{
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) +
           0.0722 * linear(color.blue());
}

double ContrastRatio(Rgb a, Rgb b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ContrastLevels ContrastLevelsFor(double ratio)
{
    return {ratio >= 4.5, ratio >= 7.0, ratio >= 3.0, ratio >= 4.5};
}

QString ContrastRatioText(double ratio)
{
    // Whole hundredths, cut towards zero: a failing 4.499 must not read 4.50.
    const auto hundredths = static_cast<long long>(std::floor(ratio * 100.0));
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString ContrastBoardText(double ratio)
{
    const ContrastLevels l = ContrastLevelsFor(ratio);
    QString level;
    if (l.normalAAA)
        level = QStringLiteral("AAA");
    else if (l.normalAA)
        level = QStringLiteral("AA");
    else if (l.largeAA)
        level = QCoreApplication::translate("Contrast", "AA大");
    else
        level = QCoreApplication::translate("Contrast", "×");
    return ContrastRatioText(ratio) + QStringLiteral(":1 ") + level;
}

QString ContrastToolTip(double ratio)
{
    const ContrastLevels l = ContrastLevelsFor(ratio);
    return QCoreApplication::translate("Contrast", "文字色と背景色のコントラスト比 %1:1 (WCAG 2)\n"
                                                   "通常の文字: AA (4.5) %2 / AAA (7) %3\n"
                                                   "大きな文字: AA (3) %4 / AAA (4.5) %5")
        .arg(ContrastRatioText(ratio), mark(l.normalAA), mark(l.normalAAA), mark(l.largeAA),
             mark(l.largeAAA));
}
