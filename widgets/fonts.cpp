#include "fonts.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutions()
{
    // Proportional Gothic, proportional Mincho, fixed-pitch Gothic; the IPA
    // fonts first (the setup installs them), then other common Japanese fonts.
    QFont::insertSubstitutions(QString::fromUtf8(kUiGothic),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("Takao PGothic")});
    QFont::insertSubstitutions(QString::fromUtf8(kPMincho),
                               {QStringLiteral("IPAPMincho"), QStringLiteral("IPA P明朝"),
                                QStringLiteral("Noto Serif CJK JP"),
                                QStringLiteral("Takao PMincho")});
    QFont::insertSubstitutions(
        QString::fromUtf8(kGothic),
        {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"), QStringLiteral("VL Gothic"),
         QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Takao Gothic")});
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
