#include "xwayland.h"

#include "xcbreply.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

bool displayIsXWayland()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // Before its extension (Xwayland 23.1) XWayland was known by its outputs' names.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->name().startsWith(QLatin1String("XWAYLAND")))
            return true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    static const char kName[] = "XWAYLAND";
    const auto reply = own(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, uint16_t(strlen(kName)), kName), nullptr));
    return reply && reply->present;
}

} // namespace platform
