#pragma once

namespace platform {

// Whether a top-level window whose see-through parts are cut out with a mask
// needs an alpha channel too, set before its native window exists. On X11 the
// mask alone does it. On a Wayland session XWayland hands the compositor the
// window's whole rectangle, the cut-out parts black; with an alpha channel those
// parts stay clear and the compositor shows what lies under them.
bool keyedWindowNeedsAlpha();

} // namespace platform
