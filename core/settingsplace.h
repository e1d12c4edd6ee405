#pragma once

#include <QByteArray>
#include <QString>

// Where the settings live. A program unpacked into a folder of the user's keeps
// its settings beside itself, so the folder can be carried to another machine
// whole. An installed program's folder is the system's: there the settings go to
// the user's configuration folder, $XDG_CONFIG_HOME/ozmel/ozmel.ini (by default
// ~/.config/ozmel/ozmel.ini), and a file an administrator left beside the
// executable gives that file its first values. The path is always absolute: a
// relative one would follow the current folder from start to start.

// What decides between the two places, as the file system tells it.
struct ExecutableFolder
{
    bool representable = false; // the executable's path has a text form (UTF-8)
    bool writable = false;      // the running user may create files in the folder
    // Something is at the place of the settings file, and it is the user's: the
    // user owns it or the folder.
    bool settingsFileThere = false;
    bool ownedByUser = false;   // and no other user may write it
    bool installFolder = false; // the folder the build installs the program into
};

// Beside the executable when the user can write its folder and either a
// settings file is already there or the folder is the user's own; the install
// folder is the system's even for root, who owns it.
bool SettingsBesideExecutable(const ExecutableFolder& folder);

struct SettingsPlace
{
    QString file; // empty only when no absolute path can be had at all
    QString seed; // read while file does not exist yet; empty for none
};

// The place for an executable at executable (the bytes the kernel gives), with
// the environment's XDG_CONFIG_HOME and HOME. An unset, relative or
// unrepresentable XDG_CONFIG_HOME gives way to HOME, and that to the user's home
// folder in the password database.
SettingsPlace FindSettingsPlace(const QByteArray& executable, const QByteArray& xdgConfigHome,
                                const QByteArray& home);

// The place for this process.
SettingsPlace ThisProgramsSettingsPlace();

// The seed that belongs to iniFileName: this program's seed when iniFileName is
// this program's settings file, else none.
QString SettingsSeedOf(const QString& iniFileName);
