#pragma once

#include <xcb/xcb.h>

namespace platform {

// Qt's own connection to the X server; nullptr unless Qt runs on its xcb platform.
xcb_connection_t* qtX11Connection();

// The root window of the screen DISPLAY names, where the program's windows are.
xcb_window_t rootOfDisplayScreen(xcb_connection_t* connection);

// Whether Qt's X server is XWayland, which announces itself with an extension of
// that name, and before that by naming its outputs XWAYLAND0 and so on: the
// screen is then a Wayland compositor's, even where the session's variables do
// not say so (a program started with a cleaned environment).
bool displayIsXWayland();

} // namespace platform
