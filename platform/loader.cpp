#include "loader.h"

#include "clipboardreader.h"
#include "kwin/kwinscreenshot.h"
#include "opener.h"
#include "outputlayout.h"
#include "portal/portalsnapshot.h"
#include "qt/qtclipboard.h"
#include "qt/qtsnapshot.h"
#include "qt/qtwindowframe.h"
#include "qt/qtwindowsystem.h"
#include "snapshotsource.h"
#include "windowframe.h"
#include "windowsystem.h"
#include "xdg/xdgopener.h"

#include <QDBusConnection>
#include <QGuiApplication>

#if OZMEL_HAVE_WAYLAND_CLIENT
#include "wayland/outputcopy.h"
#include "wayland/screencopysnapshot.h"
#endif

#if OZMEL_HAVE_X11
#include "x11/x11clipboard.h"
#include "x11/x11display.h"
#include "x11/x11sharedscreen.h"
#include "x11/x11snapshot.h"
#include "x11/x11windowframe.h"
#include "x11/x11windowsystem.h"
#endif

namespace platform {

namespace {

#if OZMEL_HAVE_X11
bool x11Works()
{
    return qtX11Connection() != nullptr;
}

bool onXWayland()
{
    return displayIsXWayland();
}

// The X11 backend of a capability, on Qt's own connection.
template <typename Capability> std::shared_ptr<Capability> x11Backend();
template <> std::shared_ptr<WindowSystem> x11Backend()
{
    return std::make_shared<X11WindowSystem>(qtX11Connection());
}
template <> std::shared_ptr<SnapshotSource> x11Backend()
{
    return std::make_shared<X11RootSnapshot>(qtX11Connection());
}
template <> std::shared_ptr<WindowFrame> x11Backend()
{
    return std::make_shared<X11WindowFrame>(qtX11Connection());
}
template <> std::shared_ptr<ClipboardReader> x11Backend()
{
    return std::make_shared<X11ClipboardReader>();
}
#else
// Built without X11: no X server to speak to, nor an XWayland to recognise.
bool x11Works()
{
    return false;
}

bool onXWayland()
{
    return false;
}

template <typename Capability> std::shared_ptr<Capability> x11Backend()
{
    return nullptr;
}
#endif

// On a Wayland session: the compositor's own copy of its outputs where it makes
// one (KWin's screenshot service, wlroots' screen copy), the screenshot portal
// otherwise.
#if OZMEL_HAVE_WAYLAND_CLIENT
std::shared_ptr<SnapshotSource> screenCopyOr(std::shared_ptr<SnapshotSource> portal)
{
    // A compositor that answers at all answers its globals at once.
    if (screenCopyOffered(std::chrono::milliseconds(500)))
        return std::make_shared<ScreencopySnapshot>(std::move(portal));
    return portal;
}
#else
std::shared_ptr<SnapshotSource> screenCopyOr(std::shared_ptr<SnapshotSource> portal)
{
    return portal;
}
#endif

#if OZMEL_HAVE_X11
// XWayland shows KWin's picture as the picker's background from memory it shares
// with the program, rather than receive it painted through the socket.
KWinSnapshot::Keep keepForXWayland()
{
    return [](QImage picture) {
        return std::make_shared<X11SharedScreen>(std::move(picture), UniqueFd());
    };
}
#else
KWinSnapshot::Keep keepForXWayland()
{
    return {};
}
#endif

std::shared_ptr<SnapshotSource> waylandSnapshot()
{
    auto portal = std::make_shared<PortalSnapshot>();
    if (KWinScreenShot(QDBusConnection::sessionBus()).offered())
        return std::make_shared<KWinSnapshot>(QDBusConnection::sessionBus(), std::move(portal),
                                              keepForXWayland());
    return screenCopyOr(std::move(portal));
}

// The X11 backends where they work and are not turned down, the Qt ones otherwise.
bool useX11()
{
    const QByteArray asked = qgetenv("OZMEL_PLATFORM");
    if (asked == "qt")
        return false;
    if (!asked.isEmpty() && asked != "x11")
        qWarning("OZMEL_PLATFORM=%s: the backends are x11 and qt", asked.constData());
    return x11Works();
}

template <typename Capability, typename Make> void fill(Make make)
{
    if (!Backend<Capability>::installed())
        Backend<Capability>::install(make());
}

} // namespace

#if OZMEL_HAVE_WAYLAND_CLIENT
std::vector<OutputLayout> outputLayout()
{
    // A compositor that answers at all describes its outputs at once.
    return describeOutputs(std::chrono::milliseconds(500));
}
#else
std::vector<OutputLayout> outputLayout()
{
    return {};
}
#endif

bool isWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qgetenv("XDG_SESSION_TYPE") == "wayland" || onXWayland();
}

void loadBackends()
{
    const bool x11 = useX11();
    // Qt's offscreen platform has no screen; X11 and Wayland do.
    const QString qpa = QGuiApplication::platformName();
    const bool screenShown = qpa == QLatin1String("xcb") || qpa == QLatin1String("wayland");

    fill<WindowSystem>([x11]() -> std::shared_ptr<WindowSystem> {
        if (x11)
            return x11Backend<WindowSystem>();
        return std::make_shared<QtWindowSystem>();
    });
    fill<WindowFrame>([x11]() -> std::shared_ptr<WindowFrame> {
        if (x11)
            return x11Backend<WindowFrame>();
        return std::make_shared<QtWindowFrame>();
    });
    fill<SnapshotSource>([x11, screenShown]() -> std::shared_ptr<SnapshotSource> {
        // A Wayland compositor holds the screen's pixels, which XWayland's root does not.
        if (screenShown && isWaylandSession())
            return waylandSnapshot();
        if (x11)
            return x11Backend<SnapshotSource>();
        if (screenShown)
            return std::make_shared<DisplayServerSnapshot>();
        return std::make_shared<NoSnapshot>();
    });
    fill<Opener>([] { return std::make_shared<XdgOpener>(); });
    fill<ClipboardReader>([x11]() -> std::shared_ptr<ClipboardReader> {
        if (x11)
            return x11Backend<ClipboardReader>();
        return std::make_shared<QtClipboardReader>();
    });
}

} // namespace platform
