#include "interfacelanguage.h"

#include <QLocale>
#include <QStringList>

bool EnglishInterface()
{
    // The first of the user's interface languages decides; every other language,
    // and the C locale, keeps the program's own Japanese texts.
    const QStringList languages = QLocale::system().uiLanguages();
    return !languages.isEmpty() && QLocale(languages.first()).language() == QLocale::English;
}
