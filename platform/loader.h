#pragma once

#include <memory>
#include <utility>

namespace platform {

// Gives every capability that has no backend yet the one this desktop needs, all
// chosen together: the X11 backends where Qt runs on an X server, the backends that
// need nothing but Qt elsewhere. OZMEL_PLATFORM=qt takes the Qt backends on an X
// server too, OZMEL_PLATFORM=x11 asks for the X11 ones (the default where they
// work). Reads the Qt platform plugin, so it must come after the application object.
void loadBackends();

// The backend of one capability, the same for the whole program.
template <typename Capability> class Backend
{
public:
    // The backend in use. The first use of any capability loads them all.
    static Capability& get()
    {
        if (!s_backend)
            loadBackends();
        return *s_backend;
    }

    // Replaces the backend (tests) and returns the one before. After nullptr the
    // next get() loads the desktop's own again.
    static std::shared_ptr<Capability> install(std::shared_ptr<Capability> backend)
    {
        return std::exchange(s_backend, std::move(backend));
    }

    static bool installed() { return s_backend != nullptr; }

private:
    inline static std::shared_ptr<Capability> s_backend;
};

// A Wayland compositor draws the screen: WAYLAND_DISPLAY is set, the session says
// so, or Qt's X server is XWayland. X programs then run on XWayland.
bool isWaylandSession();

} // namespace platform
