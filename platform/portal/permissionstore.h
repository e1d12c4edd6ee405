#pragma once

#include <QDBusConnection>

namespace platform {

// The answer a desktop keeps for screenshots taken without asking, for every
// program that is not sandboxed (they share the empty application id).
enum class ScreenshotPermission
{
    Unset,   // nothing kept: the desktop asks the user at the next request
    Allowed, // requests are answered at once
    Denied,  // requests fail at once, and the desktop asks nobody
};

// Reads it from the portal's permission store (table "screenshot", entry
// "screenshot"). A store that is not there, a missing table or entry, and an
// answer other than yes or no read as Unset: the portal then asks.
ScreenshotPermission ReadScreenshotPermission(const QDBusConnection& bus);

// Whether GNOME Shell shows one of its system access dialogs now, such as its
// question about screenshots. While one is up the shell refuses to show another
// and a request that needs one never gets an answer. The shell keeps a request
// object under the portal's request folder exactly while a dialog is shown.
bool SystemAccessDialogShown(const QDBusConnection& bus);

} // namespace platform
