#include "platform.h"

#include "null/nullplatform.h"

#if OZMEL_HAVE_X11
#include "x11/x11platform.h"
#endif

#include <utility>

namespace platform {

namespace {

std::unique_ptr<Platform>& current()
{
    static std::unique_ptr<Platform> backend;
    return backend;
}

#if OZMEL_HAVE_X11
std::unique_ptr<Platform> createX11Platform()
{
    return X11Platform::create();
}
#else
std::unique_ptr<Platform> createX11Platform()
{
    return nullptr;
}
#endif

} // namespace

Platform& Platform::instance()
{
    auto& backend = current();
    if (!backend)
        backend = createDefaultPlatform();
    return *backend;
}

std::unique_ptr<Platform> Platform::setInstance(std::unique_ptr<Platform> backend)
{
    return std::exchange(current(), std::move(backend));
}

std::unique_ptr<Platform> createDefaultPlatform()
{
    if (auto x11 = createX11Platform())
        return x11;
    return std::make_unique<NullPlatform>();
}

} // namespace platform
