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
// With a part and a count, writes only that part, count rounds, and ends: the
// close's keys (close), MultiExec as the settings dialog does (dialog), or the
// long value (other); tests run several at once on one file.
// Usage: ozmel_settingswriter FILE FIRST_ROUND [close|dialog|other COUNT]
int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s FILE FIRST_ROUND [close|dialog|other COUNT]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    int n = std::atoi(argv[2]);
    if (argc == 5) {
        const QByteArray part = argv[3];
        const int end = n + std::atoi(argv[4]);
        try {
            for (; n < end; ++n) {
                if (part == "close")
                    WriteSettings(path, settingswriter::settingsFor(n));
                else if (part == "dialog")
                    WriteMultiExec(path, settingswriter::settingsFor(n));
                else
                    IniFile(path).WriteString(settingswriter::kLongSection,
                                              settingswriter::kLongKey,
                                              settingswriter::longValueFor(n));
            }
        } catch (const OzmelError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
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
