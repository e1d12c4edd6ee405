#pragma once

// What the X server holds for a window, as the desktop sees it: where it stands,
// the hints its window manager reads, its shape, its mapping state, and pixels
// and the cursor as the user sees them. Read over Qt's own connection.

#include "xcbtest.h"

#include <QImage>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QRegion>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

namespace xserver {

inline std::optional<std::vector<uint32_t>> cardinals(xcb_window_t window, const char* property)
{
    xcb_connection_t* c = qtConnection();
    const auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(c, property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return std::nullopt;
    const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(first, first + reply->value_len);
}

// The window's own rectangle in root coordinates: the client area under a
// reparenting window manager.
inline QRect rootGeometry(xcb_window_t window)
{
    xcb_connection_t* c = qtConnection();
    const auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const auto origin = own(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, rootWindow(c), 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

// WM_NORMAL_HINTS' user position (USPosition): the place a window manager keeps
// instead of choosing one itself.
inline std::optional<QPoint> userPosition(xcb_window_t window)
{
    constexpr uint32_t kUSPosition = 1;
    const auto hints = cardinals(window, "WM_NORMAL_HINTS");
    if (!hints || hints->size() < 3 || !((*hints)[0] & kUSPosition))
        return std::nullopt;
    return QPoint(int32_t((*hints)[1]), int32_t((*hints)[2]));
}

// ICCCM's WM_STATE, which the window manager keeps on the windows it manages.
enum WmState : uint32_t
{
    kWithdrawn = 0,
    kNormal = 1,
    kIconic = 3,
};

inline uint32_t wmState(xcb_window_t window)
{
    const auto state = cardinals(window, "WM_STATE");
    return state && !state->empty() ? state->front() : kWithdrawn;
}

// The window's bounding shape in its own coordinates; the whole window when it
// has none.
inline QRegion boundingShape(xcb_window_t window)
{
    xcb_connection_t* c = qtConnection();
    const auto reply = own(xcb_shape_get_rectangles_reply(
        c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), nullptr));
    QRegion region;
    if (!reply)
        return region;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        region += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    return region;
}

// The Motif hints: which parts count, the functions and the decorations.
struct MotifHints
{
    uint32_t flags = 0;
    uint32_t functions = 0;
    uint32_t decorations = 0;
};
inline constexpr uint32_t kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
inline constexpr uint32_t kMwmFuncMove = 4, kMwmFuncMinimize = 8, kMwmFuncMaximize = 16,
                          kMwmFuncClose = 32;
inline constexpr uint32_t kMwmDecorBorder = 2, kMwmDecorTitle = 8;

inline std::optional<MotifHints> motifHints(xcb_window_t window)
{
    const auto hints = cardinals(window, "_MOTIF_WM_HINTS");
    if (!hints || hints->size() < 3)
        return std::nullopt;
    return MotifHints{(*hints)[0], (*hints)[1], (*hints)[2]};
}

// A window's pixels in its own coordinates as the server holds them; null where
// the window is not viewable.
inline QImage windowPixels(xcb_window_t window, const QRect& area)
{
    xcb_connection_t* c = qtConnection();
    const auto image = own(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < area.width() * area.height() * 4)
        return {};
    return QImage(xcb_get_image_data(image.get()), area.width(), area.height(),
                  QImage::Format_RGB32)
        .copy();
}

// The screen's pixels as the user sees them.
inline QImage rootPixels(const QRect& area)
{
    return windowPixels(rootWindow(qtConnection()), area);
}

// A plain root colour, so see-through pixels are known by it.
inline void setRootColor(QRgb rgb)
{
    xcb_connection_t* c = qtConnection();
    const uint32_t pixel = rgb & 0xFFFFFF;
    xcb_change_window_attributes(c, rootWindow(c), XCB_CW_BACK_PIXEL, &pixel);
    xcb_clear_area(c, 0, rootWindow(c), 0, 0, 0, 0);
    xcb_flush(c);
}

// The picture of the pointer's current cursor.
inline QImage cursorImage()
{
    xcb_connection_t* c = qtConnection();
    own(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    const auto cursor =
        own(xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    if (!cursor)
        return {};
    return QImage(reinterpret_cast<const uchar*>(
                      xcb_xfixes_get_cursor_image_cursor_image(cursor.get())),
                  cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied)
        .copy();
}

// How many of a program's popup menus are on the screen. Menus bypass the window
// manager, so they are children of the root; so are its frames, which carry no
// process id, and tooltips, which say what they are. Some window managers keep
// windows of that kind of their own: a process id other than 0 counts only its
// windows.
inline int menusShown(qint64 pid = 0)
{
    xcb_connection_t* c = qtConnection();
    const xcb_atom_t tooltip = atom(c, "_NET_WM_WINDOW_TYPE_TOOLTIP");
    int shown = 0;
    for (const xcb_window_t w : childrenOf(rootWindow(c))) {
        const auto attributes =
            own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (!attributes || !attributes->override_redirect ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const auto owner = cardinals(w, "_NET_WM_PID");
        if (!owner || owner->empty() || (pid != 0 && qint64(owner->front()) != pid))
            continue;
        const auto types = cardinals(w, "_NET_WM_WINDOW_TYPE");
        if (!types || std::ranges::find(*types, tooltip) == types->end())
            ++shown;
    }
    return shown;
}

// The window that has the keyboard.
inline xcb_window_t inputFocus()
{
    xcb_connection_t* c = qtConnection();
    const auto focus = own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
}

// The frame a window manager has put around a window: left, right, top, bottom.
inline QMargins frameExtents(xcb_window_t window)
{
    const auto extents = cardinals(window, "_NET_FRAME_EXTENTS");
    if (!extents || extents->size() < 4)
        return {};
    return {int((*extents)[0]), int((*extents)[2]), int((*extents)[1]), int((*extents)[3])};
}

// The structure events of one window, seen over a connection of their own so that
// Qt's event loop does not take them: a test waits for what happened instead of
// for a while.
class StructureEvents
{
public:
    explicit StructureEvents(xcb_window_t window) : m_connection(xcb_connect(nullptr, nullptr))
    {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
        roundTrip(m_connection);
    }
    ~StructureEvents() { xcb_disconnect(m_connection); }
    StructureEvents(const StructureEvents&) = delete;
    StructureEvents& operator=(const StructureEvents&) = delete;

    // Whether an event of that type (XCB_UNMAP_NOTIFY, XCB_MAP_NOTIFY, ...) came.
    bool waitFor(uint8_t type, int ms = 5000)
    {
        return QTest::qWaitFor(
            [&] {
                while (const auto event = own(xcb_poll_for_event(m_connection)))
                    if ((event->response_type & 0x7F) == type)
                        return true;
                return false;
            },
            ms);
    }

private:
    xcb_connection_t* m_connection;
};

// Two monitors side by side on one X screen, for as long as the object lives.
class TwoMonitors
{
public:
    // Splits the screen into a left and a right half.
    explicit TwoMonitors(const QSize& screen)
    {
        const QString half =
            QStringLiteral("%1/300x%2/250").arg(screen.width() / 2).arg(screen.height());
        m_ok = xrandr({QStringLiteral("--setmonitor"), QStringLiteral("LEFT"),
                       half + QStringLiteral("+0+0"), QStringLiteral("screen")}) &&
               xrandr({QStringLiteral("--setmonitor"), QStringLiteral("RIGHT"),
                       half + QStringLiteral("+%1+0").arg(screen.width() / 2),
                       QStringLiteral("none")});
    }
    ~TwoMonitors()
    {
        xrandr({QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")});
        xrandr({QStringLiteral("--delmonitor"), QStringLiteral("LEFT")});
    }
    bool ok() const { return m_ok; }

private:
    static bool xrandr(const QStringList& args)
    {
        return QProcess::execute(QStringLiteral("xrandr"), args) == 0;
    }
    bool m_ok = false;
};

} // namespace xserver
