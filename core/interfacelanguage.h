#pragma once

// True when the first of the user's interface languages (LANGUAGE, then
// LC_ALL, LC_MESSAGES, LANG) is English. The one decision for the program's
// texts and for the manual the help command opens.
bool EnglishInterface();
