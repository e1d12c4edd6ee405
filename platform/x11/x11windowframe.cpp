#include "x11windowframe.h"

#include "x11display.h"
#include "xcbreply.h"

#include <QElapsedTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

namespace {

// EWMH's _NET_WM_MOVERESIZE direction for a move by the pointer, and the source of a
// request from an ordinary application.
constexpr uint32_t kMoveResizeMove = 8;
constexpr uint32_t kMoveResizeCancel = 11;
constexpr uint32_t kSourceApplication = 1;
constexpr uint32_t kLeftButton = 1;
// ICCCM's WM_NORMAL_HINTS: 18 words; the flag that makes win_gravity count, its
// place, and the gravity that names the client area's own position.
constexpr uint32_t kSizeHintsLength = 18;
constexpr uint32_t kPWinGravity = 1u << 9;
constexpr size_t kWinGravityField = 17;
// Far more atoms than any window manager lists, and a bound against a hostile list.
constexpr uint32_t kMaxSupportedAtoms = 4096;

QPoint toDevice(QPoint logical, const QWindow* window)
{
    const qreal ratio = window->devicePixelRatio();
    return {qRound(logical.x() * ratio), qRound(logical.y() * ratio)};
}

int toLogical(int device, const QWindow* window)
{
    return qRound(device / window->devicePixelRatio());
}

} // namespace

X11WindowFrame::X11WindowFrame(xcb_connection_t* connection) : m_connection(connection)
{
    m_root = rootOfDisplayScreen(connection);
    m_atoms.netSupported = internAtom(connection, "_NET_SUPPORTED");
    m_atoms.netSupportingWmCheck = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    m_atoms.netFrameExtents = internAtom(connection, "_NET_FRAME_EXTENTS");
    m_atoms.netRequestFrameExtents = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    m_atoms.netWmMoveResize = internAtom(connection, "_NET_WM_MOVERESIZE");
    m_atoms.wmNormalHints = internAtom(connection, "WM_NORMAL_HINTS");
}

// A window manager that has ended leaves its list on the root, and its check window
// is gone: only a check window that names itself counts.
bool X11WindowFrame::supported(xcb_atom_t feature)
{
    const auto checkWindowOf = [this](xcb_window_t window) -> xcb_window_t {
        const auto check =
            waitFor(xcb_get_property_reply, m_connection,
                    xcb_get_property(m_connection, 0, window, m_atoms.netSupportingWmCheck,
                                     XCB_ATOM_WINDOW, 0, 1));
        if (!check || check->format != 32 || check->value_len != 1)
            return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
    };
    const xcb_window_t check = checkWindowOf(m_root);
    if (check == XCB_WINDOW_NONE || checkWindowOf(check) != check)
        return false;
    const auto list = waitFor(xcb_get_property_reply, m_connection,
                              xcb_get_property(m_connection, 0, m_root, m_atoms.netSupported,
                                               XCB_ATOM_ATOM, 0, kMaxSupportedAtoms));
    if (!list || list->format != 32)
        return false;
    const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
    return std::find(first, first + list->value_len, feature) != first + list->value_len;
}

std::optional<QMargins> X11WindowFrame::readFrameExtents(xcb_window_t window)
{
    const auto extents = waitFor(xcb_get_property_reply, m_connection,
                                 xcb_get_property(m_connection, 0, window, m_atoms.netFrameExtents,
                                                  XCB_ATOM_CARDINAL, 0, 4));
    if (!extents || extents->format != 32 || extents->value_len != 4)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
    // The property's order is left, right, top, bottom.
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

void X11WindowFrame::sendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(std::begin(data), std::end(data), event.data.data32);
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
}

std::optional<QMargins> X11WindowFrame::frameExtents(QWindow* window)
{
    const auto id = static_cast<xcb_window_t>(window->winId());
    std::optional<QMargins> device = readFrameExtents(id);
    if (!device && supported(m_atoms.netRequestFrameExtents)) {
        // Asked for, the window manager sets the property on a window it has not
        // mapped yet, from the hints the window carries now.
        sendToRoot(id, m_atoms.netRequestFrameExtents, {0, 0, 0, 0, 0});
        QElapsedTimer waited;
        waited.start();
        while (!(device = readFrameExtents(id)) && waited.elapsed() < kFrameAnswerMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!device)
        return std::nullopt;
    return QMargins(toLogical(device->left(), window), toLogical(device->top(), window),
                    toLogical(device->right(), window), toLogical(device->bottom(), window));
}

std::optional<QPoint> X11WindowFrame::clientOrigin(xcb_window_t window)
{
    const auto origin = waitFor(xcb_translate_coordinates_reply, m_connection,
                                xcb_translate_coordinates(m_connection, window, m_root, 0, 0));
    if (!origin)
        return std::nullopt;
    return QPoint(origin->dst_x, origin->dst_y);
}

std::optional<QRect> X11WindowFrame::clientGeometry(QWindow* window)
{
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto geometry =
        waitFor(xcb_get_geometry_reply, m_connection, xcb_get_geometry(m_connection, id));
    const auto origin = waitFor(xcb_translate_coordinates_reply, m_connection,
                                xcb_translate_coordinates(m_connection, id, m_root, 0, 0));
    if (!geometry || !origin)
        return std::nullopt;
    return QRect(toLogical(origin->dst_x, window), toLogical(origin->dst_y, window),
                 toLogical(geometry->width, window), toLogical(geometry->height, window));
}

// X window managers read the Motif hints again when they change. A Wayland
// compositor decides on an XWayland window's decorations when it is mapped.
bool X11WindowFrame::redecoratesMappedWindows()
{
    return !isWaylandSession();
}

bool X11WindowFrame::moveClientTo(QWindow* window, QPoint clientPosition)
{
    const auto id = static_cast<xcb_window_t>(window->winId());
    // A window manager reads a requested position by the window's gravity: static
    // gravity names where the client area goes, whatever frame surrounds it. Qt sets
    // the gravity by its own last move, so it is set here each time.
    uint32_t hints[kSizeHintsLength] = {};
    if (const auto current = waitFor(xcb_get_property_reply, m_connection,
                                     xcb_get_property(m_connection, 0, id, m_atoms.wmNormalHints,
                                                      XCB_ATOM_WM_SIZE_HINTS, 0, kSizeHintsLength));
        current && current->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(current.get()));
        std::copy_n(v, std::min<uint32_t>(current->value_len, kSizeHintsLength), hints);
    }
    if (!(hints[0] & kPWinGravity) || hints[kWinGravityField] != XCB_GRAVITY_STATIC) {
        hints[0] |= kPWinGravity;
        hints[kWinGravityField] = XCB_GRAVITY_STATIC;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_atoms.wmNormalHints,
                            XCB_ATOM_WM_SIZE_HINTS, 32, kSizeHintsLength, hints);
    }
    const QPoint to = toDevice(clientPosition, window);
    const uint32_t values[] = {uint32_t(to.x()), uint32_t(to.y())};
    xcb_configure_window(m_connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(m_connection);
    return true;
}

bool X11WindowFrame::startSystemMove(QWindow* window, QPoint pressGlobal)
{
    if (!supported(m_atoms.netWmMoveResize))
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const QPoint press = toDevice(pressGlobal, window);
    const auto pointer =
        waitFor(xcb_query_pointer_reply, m_connection, xcb_query_pointer(m_connection, m_root));
    const std::optional<QPoint> origin = clientOrigin(id);
    if (!pointer || !origin)
        return false;
    // A quick hand is past the press by now. The board first catches up with it,
    // keeping the offset it had to the press, and the window manager's move starts
    // from there once it stands there: a window manager reads the window's place
    // when it reads the request, and some move nothing for a request of the
    // program's own while their move lasts.
    const QPoint now(pointer->root_x, pointer->root_y);
    if (now != press) {
        const QPoint board = *origin - press + now;
        moveClientTo(window, QPoint(toLogical(board.x(), window), toLogical(board.y(), window)));
        QElapsedTimer waited;
        waited.start();
        while (clientOrigin(id) != board && waited.elapsed() < kFrameAnswerMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const uint32_t data[5] = {uint32_t(now.x()), uint32_t(now.y()), kMoveResizeMove, kLeftButton,
                              kSourceApplication};
    // The window manager takes the pointer only once the press's own grab is let go.
    xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
    sendToRoot(id, m_atoms.netWmMoveResize, data);
    return true;
}

void X11WindowFrame::cancelSystemMove(QWindow* window)
{
    sendToRoot(static_cast<xcb_window_t>(window->winId()), m_atoms.netWmMoveResize,
               {0, 0, kMoveResizeCancel, 0, kSourceApplication});
}

} // namespace platform
