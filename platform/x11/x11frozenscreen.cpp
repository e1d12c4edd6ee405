#include "x11frozenscreen.h"

#include "xcbreply.h"

#include <QWindow>

namespace platform {

std::shared_ptr<X11FrozenScreen> X11FrozenScreen::copyOfRoot(xcb_connection_t* connection,
                                                             xcb_window_t root, uint8_t depth,
                                                             const QRect& area)
{
    if (area.isEmpty())
        return nullptr;
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    const Reply<xcb_generic_error_t> refused(xcb_request_check(
        connection, xcb_create_pixmap_checked(connection, depth, pixmap, root,
                                              uint16_t(area.width()), uint16_t(area.height()))));
    if (refused)
        return nullptr;
    // The screen as it shows, the windows on the root included; a part of the root
    // that nothing draws comes as the root's background, with no expose events.
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(connection, gc, root, XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
    xcb_copy_area(connection, root, pixmap, gc, int16_t(area.x()), int16_t(area.y()), 0, 0,
                  uint16_t(area.width()), uint16_t(area.height()));
    xcb_free_gc(connection, gc);
    return std::shared_ptr<X11FrozenScreen>(
        new X11FrozenScreen(connection, pixmap, depth, area.size()));
}

X11FrozenScreen::X11FrozenScreen(xcb_connection_t* connection, xcb_pixmap_t pixmap, uint8_t depth,
                                 QSize size)
    : m_connection(connection), m_pixmap(pixmap), m_depth(depth), m_size(size)
{}

X11FrozenScreen::~X11FrozenScreen()
{
    // A window still showing it keeps the server's copy until it shows another.
    xcb_free_pixmap(m_connection, m_pixmap);
    xcb_flush(m_connection);
}

QImage X11FrozenScreen::pixels(const QRect& area) const
{
    const QRect taken = area.intersected(rect());
    if (taken.isEmpty())
        return {};
    auto reply = waitFor(xcb_get_image_reply, m_connection,
                         xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap,
                                       int16_t(taken.x()), int16_t(taken.y()),
                                       uint16_t(taken.width()), uint16_t(taken.height()), ~0u));
    const qsizetype bytesPerLine = qsizetype(taken.width()) * 4;
    if (!reply || xcb_get_image_data_length(reply.get()) < bytesPerLine * taken.height())
        return {};
    QImage image(taken.size(), QImage::Format_RGB32);
    const uchar* data = xcb_get_image_data(reply.get());
    for (int y = 0; y < taken.height(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(data + y * bytesPerLine);
        auto* out = reinterpret_cast<quint32*>(image.scanLine(y));
        // The unused top byte of a 24-bit pixmap's pixels is whatever the server left
        // there; Format_RGB32 wants it opaque.
        for (int x = 0; x < taken.width(); ++x)
            out[x] = in[x] | 0xff000000u;
    }
    return image;
}

bool X11FrozenScreen::showAsBackground(QWindow& window) const
{
    const auto id = xcb_window_t(window.winId());
    // A background pixmap has to have the window's depth; Qt gives a window with
    // an alpha channel 32 bits.
    const auto geometry =
        waitFor(xcb_get_geometry_reply, m_connection, xcb_get_geometry(m_connection, id));
    if (!geometry || geometry->depth != m_depth)
        return false;
    const Reply<xcb_generic_error_t> refused(xcb_request_check(
        m_connection,
        xcb_change_window_attributes_checked(m_connection, id, XCB_CW_BACK_PIXMAP, &m_pixmap)));
    if (refused)
        return false;
    // Drawn at once where the window is already on the screen.
    xcb_clear_area(m_connection, 0, id, 0, 0, 0, 0);
    xcb_flush(m_connection);
    return true;
}

} // namespace platform
