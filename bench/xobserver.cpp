#include "xobserver.h"

#include "xcbtest.h"

#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>

namespace {

// The XTEST extension, found by name; xcb fills in its major opcode.
xcb_extension_t xtestExtension = {"XTEST", 0};

// XTestFakeInput as the XTEST protocol lays it out: 36 bytes, the first four of
// which (opcodes and length) xcb writes itself.
struct FakeInputRequest
{
    std::uint8_t majorOpcode = 0;
    std::uint8_t minorOpcode = 0;
    std::uint16_t length = 0;
    std::uint8_t type = 0;
    std::uint8_t detail = 0;
    std::uint16_t unused0 = 0;
    std::uint32_t time = 0; // CurrentTime: at once
    std::uint32_t root = 0;
    std::uint8_t unused1[8] = {};
    std::int16_t rootX = 0;
    std::int16_t rootY = 0;
    std::uint8_t unused2[7] = {};
    std::uint8_t deviceId = 0;
};
static_assert(sizeof(FakeInputRequest) == 36);
constexpr std::uint8_t kFakeInputMinor = 2;

} // namespace

XObserver::XObserver()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_screen = it.data;

    // Pixels are read and written as 0x00RRGGBB in 32-bit words; anything else
    // would need a conversion this tool does not have.
    bool formatOk = false;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == m_screen->root_depth)
            formatOk = f.data->bits_per_pixel == 32;
    bool visualOk = false;
    for (auto d = xcb_screen_allowed_depths_iterator(m_screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == m_screen->root_visual)
                visualOk = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           v.data->red_mask == 0xFF0000 && v.data->green_mask == 0xFF00 &&
                           v.data->blue_mask == 0xFF;
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        formatOk = false;

    m_pidAtom = internAtom("_NET_WM_PID");

    const xcb_query_extension_reply_t* xtest =
        xcb_get_extension_data(m_connection, &xtestExtension);
    m_xtestOpcode = xtest && xtest->present ? xtest->major_opcode : 0;

    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_screen->root, XCB_CW_EVENT_MASK, &mask);
    m_gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_gc, m_screen->root, 0, nullptr);
    sync();
    m_ok = formatOk && visualOk && m_xtestOpcode != 0;
}

XObserver::~XObserver()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

QSize XObserver::screenSize() const
{
    return m_screen ? QSize(m_screen->width_in_pixels, m_screen->height_in_pixels) : QSize();
}

void XObserver::showBackdrop(std::uint32_t rgb)
{
    if (m_backdrop == XCB_WINDOW_NONE) {
        m_backdrop = xcb_generate_id(m_connection);
        // Override-redirect: no window manager would ever move or frame it.
        const std::uint32_t values[] = {rgb, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_backdrop, m_screen->root, 0, 0,
                          m_screen->width_in_pixels, m_screen->height_in_pixels, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    } else {
        xcb_change_window_attributes(m_connection, m_backdrop, XCB_CW_BACK_PIXEL, &rgb);
    }
    xcb_map_window(m_connection, m_backdrop);
    const std::uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(m_connection, m_backdrop, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    xcb_clear_area(m_connection, 0, m_backdrop, 0, 0, 0, 0);
    // Our own window's notifications are of no interest.
    discardEvents();
}

void XObserver::fillBackdrop(const QRect& area, std::uint32_t rgb)
{
    xcb_change_gc(m_connection, m_gc, XCB_GC_FOREGROUND, &rgb);
    const xcb_rectangle_t r = {std::int16_t(area.x()), std::int16_t(area.y()),
                               std::uint16_t(area.width()), std::uint16_t(area.height())};
    xcb_poly_fill_rectangle(m_connection, m_backdrop, m_gc, 1, &r);
}

void XObserver::sync()
{
    roundTrip(m_connection);
}

void XObserver::readEvents(bool block)
{
    if (block) {
        pollfd fd = {xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // Short slices: the caller checks its deadline in between.
        ::poll(&fd, 1, 5);
    }
    while (const auto e = own(xcb_poll_for_event(m_connection))) {
        WindowEvent ev;
        ev.when = Clock::now();
        ev.type = e->response_type & 0x7F;
        switch (ev.type) {
        case XCB_CREATE_NOTIFY: {
            const auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e.get());
            ev.window = c->window;
            ev.geometry = QRect(c->x, c->y, c->width, c->height);
            break;
        }
        case XCB_MAP_NOTIFY:
            ev.window = reinterpret_cast<xcb_map_notify_event_t*>(e.get())->window;
            break;
        case XCB_UNMAP_NOTIFY:
            ev.window = reinterpret_cast<xcb_unmap_notify_event_t*>(e.get())->window;
            break;
        case XCB_DESTROY_NOTIFY:
            ev.window = reinterpret_cast<xcb_destroy_notify_event_t*>(e.get())->window;
            break;
        default:
            break;
        }
        if (ev.window != XCB_WINDOW_NONE)
            m_pending.append(ev);
    }
}

std::optional<XObserver::WindowEvent> XObserver::takeMatch(const EventMatch& match)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (match(m_pending[i])) {
            const WindowEvent found = m_pending[i];
            m_pending.remove(0, i + 1);
            return found;
        }
    }
    m_pending.clear();
    return std::nullopt;
}

std::optional<XObserver::WindowEvent> XObserver::waitFor(const EventMatch& match,
                                                         Clock::time_point deadline)
{
    readEvents(false);
    for (;;) {
        if (auto found = takeMatch(match))
            return found;
        if (Clock::now() >= deadline || xcb_connection_has_error(m_connection))
            return std::nullopt;
        readEvents(true);
    }
}

void XObserver::discardEvents()
{
    sync();
    readEvents(false);
    m_pending.clear();
}

xcb_atom_t XObserver::internAtom(const char* name)
{
    return atom(m_connection, name);
}

void XObserver::requestClose(xcb_window_t window)
{
    sendDeleteWindow(m_connection, window);
}

pid_t XObserver::windowPid(xcb_window_t window)
{
    const auto reply = own(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    std::uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
    return pid_t(pid);
}

QRect XObserver::windowGeometry(xcb_window_t window)
{
    const auto geometry =
        own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    const auto origin = own(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_screen->root, 0, 0),
        nullptr));
    if (!geometry || !origin)
        return {};
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

double XObserver::shareUnlike(const QRect& area, std::uint32_t rgb)
{
    const QRect r = area.intersected(QRect(QPoint(0, 0), screenSize()));
    if (r.isEmpty())
        return 0;
    // The root's image is what the screen shows, whichever windows drew it.
    const auto image = own(
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root,
                                          std::int16_t(r.x()), std::int16_t(r.y()),
                                          std::uint16_t(r.width()), std::uint16_t(r.height()), ~0u),
                            nullptr));
    if (!image)
        return 0;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    const qsizetype count = qsizetype(r.width()) * r.height();
    qsizetype unlike = 0;
    for (qsizetype i = 0; i < count; ++i)
        if ((pixels[i] & 0xFFFFFF) != rgb)
            ++unlike;
    return double(unlike) / double(count);
}

void XObserver::fakeInput(std::uint8_t type, std::uint8_t detail, QPoint at)
{
    FakeInputRequest request;
    request.type = type;
    request.detail = detail;
    request.root = m_screen->root;
    request.rootX = std::int16_t(at.x());
    request.rootY = std::int16_t(at.y());
    // xcb_send_request uses the two entries before the request's own.
    iovec parts[3] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    xcb_protocol_request_t protocol = {1, &xtestExtension, kFakeInputMinor, 1};
    xcb_send_request(m_connection, 0, parts + 2, &protocol);
    xcb_flush(m_connection);
}

void XObserver::movePointer(QPoint to)
{
    fakeInput(XCB_MOTION_NOTIFY, 0, to);
}

void XObserver::pressButton()
{
    fakeInput(XCB_BUTTON_PRESS, 1, QPoint());
}

void XObserver::releaseButton()
{
    fakeInput(XCB_BUTTON_RELEASE, 1, QPoint());
}
