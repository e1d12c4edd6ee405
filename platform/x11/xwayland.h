#pragma once

namespace platform {

// Whether Qt's X server is XWayland, which announces itself with an extension of
// that name, and before that by naming its outputs XWAYLAND0 and so on: the
// screen is then a Wayland compositor's, even where the session's variables do
// not say so (a program started with a cleaned environment).
bool displayIsXWayland();

} // namespace platform
