#include "x11sharedscreen.h"

#include "x11display.h"
#include "xcbreply.h"

#include <QSysInfo>
#include <QWindow>
#include <cstring>
#include <sys/mman.h>
#include <xcb/shm.h>

namespace platform {

namespace {

// Whether the server lays a pixmap of depth out as a Format_RGB32 image does:
// four bytes a pixel, least significant first, rows without padding beyond them.
bool sameLayout(xcb_connection_t* connection, uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad <= 32;
    return false;
}

// A copy of image in new shared memory, rows of four bytes a pixel.
UniqueFd sharedCopy(const QImage& image)
{
    const size_t row = size_t(image.width()) * 4;
    const size_t size = row * size_t(image.height());
    UniqueFd memory(memfd_create("ozmel-screen", MFD_CLOEXEC));
    if (memory.get() < 0 || ftruncate(memory.get(), off_t(size)) != 0)
        return UniqueFd();
    void* data = mmap(nullptr, size, PROT_WRITE, MAP_SHARED, memory.get(), 0);
    if (data == MAP_FAILED)
        return UniqueFd();
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(static_cast<uchar*>(data) + size_t(y) * row, image.constScanLine(y), row);
    munmap(data, size);
    return memory;
}

} // namespace

X11SharedScreen::X11SharedScreen(QImage image, UniqueFd memory)
    : ImageScreen(std::move(image)), m_memory(std::move(memory))
{}

X11SharedScreen::~X11SharedScreen()
{
    if (!m_connection)
        return;
    // A window still showing the pixmap keeps it until it shows another.
    if (m_pixmap)
        xcb_free_pixmap(m_connection, m_pixmap);
    xcb_shm_detach(m_connection, m_segment);
    xcb_flush(m_connection);
}

bool X11SharedScreen::sharePixmap(xcb_connection_t* connection, xcb_window_t window,
                                  uint8_t depth) const
{
    if (m_pixmap)
        return m_connection == connection;
    const QImage& image = this->image();
    if (image.format() != QImage::Format_RGB32 || !sameLayout(connection, depth))
        return false;
    if (m_memory.get() < 0 || image.bytesPerLine() != qsizetype(image.width()) * 4)
        m_memory = sharedCopy(image);
    if (m_memory.get() < 0)
        return false;
    const auto shm =
        waitFor(xcb_shm_query_version_reply, connection, xcb_shm_query_version(connection));
    if (!shm || !shm->shared_pixmaps || (shm->major_version == 1 && shm->minor_version < 2))
        return false;
    // The server takes its own descriptor and maps the memory itself, writable:
    // it makes no pixmap of memory it may only read.
    const uint32_t segment = xcb_generate_id(connection);
    const Reply<xcb_generic_error_t> detached(xcb_request_check(
        connection, xcb_shm_attach_fd_checked(connection, segment, dup(m_memory.get()), 0)));
    if (detached)
        return false;
    m_connection = connection;
    m_segment = segment;
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    const Reply<xcb_generic_error_t> refused(xcb_request_check(
        connection,
        xcb_shm_create_pixmap_checked(connection, pixmap, window, uint16_t(image.width()),
                                      uint16_t(image.height()), depth, segment, 0)));
    if (refused)
        return false;
    m_pixmap = pixmap;
    return true;
}

bool X11SharedScreen::showAsBackground(QWindow& window) const
{
    xcb_connection_t* connection = qtX11Connection();
    if (!connection)
        return false;
    const auto id = xcb_window_t(window.winId());
    const auto geometry =
        waitFor(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, id));
    // A background pixmap has the window's depth; the top byte of the picture's
    // pixels is no alpha to show.
    if (!geometry || geometry->depth != 24 || !sharePixmap(connection, id, geometry->depth))
        return false;
    const Reply<xcb_generic_error_t> refused(xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, id, XCB_CW_BACK_PIXMAP, &m_pixmap)));
    if (refused)
        return false;
    // Drawn at once where the window is already on the screen.
    xcb_clear_area(connection, 0, id, 0, 0, 0, 0);
    xcb_flush(connection);
    return true;
}

} // namespace platform
