#include "pickcommand.h"

#include "errors.h"
#include "recentcolors.h"
#include "screenpick.h"
#include "settingsplace.h"
#include "terminal.h"

#include <QClipboard>
#include <QGuiApplication>

int RunPickCommand(const std::optional<OneOffFormat>& format)
{
    const QString iniFileName = ThisProgramsSettingsPlace().file;
    const ColorSettings settings = ReadSettings(iniFileName);
    // Every screen, each with its own picture, as the board's button covers them.
    const std::optional<Rgb> picked = PickFromScreen(settings, iniFileName);
    if (!picked)
        return kExitNoColor;

    const QString text = PickText(settings, format, *picked);
    WriteText(stdout, text + u'\n');
    // The application object's end hands the text to a clipboard manager, as
    // the board's does.
    QGuiApplication::clipboard()->setText(text);

    try {
        AddRecentColor(iniFileName, *picked);
    } catch (const OzmelError& e) {
        // The colour is printed and copied all the same; a box would stand
        // between the user and what the shortcut was for.
        WriteText(stderr, u"ozmel: " + e.message() + u'\n');
    }
    return 0;
}
