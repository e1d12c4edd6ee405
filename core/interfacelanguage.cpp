#include "interfacelanguage.h"

#include <QLocale>

bool EnglishFirst(const QStringList& languages)
{
    for (const QString& name : languages) {
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::Japanese)
            return false;
        if (language == QLocale::English)
            return true;
    }
    return false;
}

bool EnglishInterface()
{
    return EnglishFirst(QLocale::system().uiLanguages());
}
