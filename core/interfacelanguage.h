#pragma once

#include <QStringList>

// True when English comes before Japanese among languages (BCP 47 names, the
// user's first choice first): the program has texts in these two only, so the
// first of them in the list decides, and a list with neither keeps the
// program's own Japanese.
bool EnglishFirst(const QStringList& languages);

// EnglishFirst of the user's interface languages (LANGUAGE, then LC_ALL,
// LC_MESSAGES, LANG). The one decision for the program's texts and for the
// manual the help command opens.
bool EnglishInterface();
