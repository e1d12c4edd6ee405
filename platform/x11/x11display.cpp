#include "x11display.h"

#include "xcbreply.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>

namespace platform {

xcb_connection_t* qtX11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOfDisplayScreen(xcb_connection_t* connection)
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    xcb_parse_display(nullptr, &host, &display, &screen);
    const Reply<char> hostName(host); // only the screen's number is wanted
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && it.rem > 1; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0)
        return XCB_WINDOW_NONE;
    return it.data->root;
}

bool displayIsXWayland()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // Before its extension (Xwayland 23.1) XWayland was known by its outputs' names.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->name().startsWith(QLatin1String("XWAYLAND")))
            return true;
    xcb_connection_t* connection = qtX11Connection();
    if (!connection)
        return false;
    static const char kName[] = "XWAYLAND";
    const auto reply = own(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, uint16_t(strlen(kName)), kName), nullptr));
    return reply && reply->present;
}

} // namespace platform
