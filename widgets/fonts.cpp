#include "fonts.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutions()
{
    // Proportional Gothic, proportional Mincho, fixed-pitch Gothic; the IPA
    // fonts first (the setup installs them), then other common Japanese fonts.
    QFont::insertSubstitutions(
        QString::fromUtf8(kUiGothic),
        {"IPAPGothic", "IPA Pゴシック", "VL PGothic", "Noto Sans CJK JP", "Takao PGothic"});
    QFont::insertSubstitutions(QString::fromUtf8(kPMincho),
                               {"IPAPMincho", "IPA P明朝", "Noto Serif CJK JP", "Takao PMincho"});
    QFont::insertSubstitutions(
        QString::fromUtf8(kGothic),
        {"IPAGothic", "IPAゴシック", "VL Gothic", "Noto Sans Mono CJK JP", "Takao Gothic"});
}

QFont UiFont(int pixels)
{
    return PixelFont(kUiGothic, pixels);
}

QFont PixelFont(const char* family, int pixels, bool bold)
{
    QFont f(QString::fromUtf8(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}
