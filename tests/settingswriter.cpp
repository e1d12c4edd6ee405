#include "settingswriter.h"

#include "errors.h"
#include "inifile.h"
#include "settings.h"

#include <cstdio>
#include <cstdlib>

// Rewrites a settings file round after round until it is killed: every key of
// the close, then a long value in another section, as the program and other
// writers of the file would. A test kills it at random moments and looks at
// what the file holds.
// Usage: ozmel_settingswriter FILE FIRST_ROUND
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE FIRST_ROUND\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    int n = std::atoi(argv[2]);
    // Only the loop is worth killing; the test waits for this line.
    std::printf("writing\n");
    std::fflush(stdout);
    try {
        for (;; ++n) {
            WriteSettings(path, settingswriter::settingsFor(n));
            IniFile(path).WriteString(settingswriter::kLongSection, settingswriter::kLongKey,
                                      settingswriter::longValueFor(n));
        }
    } catch (const OzmelError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
