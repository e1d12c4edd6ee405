#pragma once

#include "cssform.h"
#include "settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The form a pick from the command line prints instead of the settings' code:
// a style-sheet form, or a direct format applied to this one pick.
struct OneOffFormat
{
    std::optional<CssForm> css; // none: the direct format
    QByteArray direct;          // CP932, only without css
};

// What the command line asks for. Options follow the GNU conventions: long
// options with "--", a value after "=" or as the next argument, a long option
// shortened to any prefix that names it alone, and "--" ending the options.
// Qt's own options (its one-dash names, also written with two dashes) are
// skipped with their values: they would change the window other instances look
// for, and the environment chooses display and platform.
struct CommandLine
{
    enum class Action
    {
        Board,   // no option: the board
        Help,    // --help
        Version, // --version
        Pick,    // --pick
        Wrong,   // anything else; error says what
    };
    Action action = Action::Board;
    std::optional<OneOffFormat> format; // --format, with --pick only
    QString error;                      // one line, without "ozmel: " and line end
};

// arguments are the program's arguments after its name.
CommandLine ParseCommandLine(const QStringList& arguments);

// What a pick from the command line prints and copies for color: the copy
// button's text under settings, or the one-off format's.
QString PickText(const ColorSettings& settings, const std::optional<OneOffFormat>& format,
                 Rgb color);

// The exit statuses besides 0.
inline constexpr int kExitNoColor = 1;      // a pick ended without a colour
inline constexpr int kExitWrongCommand = 2; // the command line was wrong

// The texts on the terminal, in the interface language (english: English).
// settingsFile is where the settings live, or empty when no place is known.
QString HelpText(bool english, const QString& settingsFile);
QString VersionText(bool english);
// The error's line, the usage and where more is told, for standard error.
QString WrongCommandLineText(bool english, const QString& error);
