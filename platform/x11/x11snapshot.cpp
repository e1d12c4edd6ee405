#include "x11snapshot.h"

#include "portal/screenpart.h"
#include "x11display.h"
#include "x11frozenscreen.h"
#include "xcbreply.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>

namespace platform {

namespace {

const xcb_screen_t* screenOfRoot(xcb_connection_t* connection, xcb_window_t root)
{
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it)) {
        if (it.data->root == root)
            return it.data;
    }
    return nullptr;
}

const xcb_visualtype_t* visualOf(const xcb_screen_t* screen, xcb_visualid_t id, uint8_t* depth)
{
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == id) {
                *depth = d.data->depth;
                return v.data;
            }
        }
    }
    return nullptr;
}

uint8_t bitsPerPixel(xcb_connection_t* connection, uint8_t depth)
{
    for (auto f = xcb_setup_pixmap_formats_iterator(xcb_get_setup(connection)); f.rem;
         xcb_format_next(&f)) {
        if (f.data->depth == depth)
            return f.data->bits_per_pixel;
    }
    return 0;
}

} // namespace

X11RootSnapshot::X11RootSnapshot(xcb_connection_t* connection)
    : m_connection(connection), m_root(rootOfDisplayScreen(connection))
{}

bool X11RootSnapshot::rootIsNativeRgb32() const
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const uint8_t nativeOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                    ? XCB_IMAGE_ORDER_LSB_FIRST
                                    : XCB_IMAGE_ORDER_MSB_FIRST;
    const xcb_screen_t* screen = screenOfRoot(m_connection, m_root);
    if (!screen || setup->image_byte_order != nativeOrder)
        return false;
    uint8_t depth = 0;
    const xcb_visualtype_t* visual = visualOf(screen, screen->root_visual, &depth);
    return visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
           (depth == 24 || depth == 32) && bitsPerPixel(m_connection, depth) == 32 &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff;
}

std::optional<QImage> X11RootSnapshot::wholeRoot()
{
    const xcb_screen_t* root = screenOfRoot(m_connection, m_root);
    if (!root || !rootIsNativeRgb32())
        return std::nullopt;
    const int width = root->width_in_pixels;
    const int height = root->height_in_pixels;
    auto reply = waitFor(xcb_get_image_reply, m_connection,
                         xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0,
                                       uint16_t(width), uint16_t(height), ~0u));
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    if (!reply || xcb_get_image_data_length(reply.get()) < bytesPerLine * height)
        return std::nullopt;

    uchar* data = xcb_get_image_data(reply.get());
    // The unused top byte of a 24-bit screen's pixels is whatever the server left
    // there; Format_RGB32 wants it opaque.
    auto* pixel = reinterpret_cast<quint32*>(data);
    for (qsizetype i = 0, n = qsizetype(width) * height; i < n; ++i)
        pixel[i] |= 0xff000000u;
    // The image frees the reply when its last copy goes; freed, a block this size
    // goes straight back to the system.
    QImage image(
        data, width, height, bytesPerLine, QImage::Format_RGB32,
        [](void* block) { FreeReply()(block); }, reply.get());
    reply.release();
    return image;
}

std::optional<QImage> X11RootSnapshot::grabPrimaryScreen()
{
    // Qt's grab of the primary screen is the root's rectangle of that screen; with one
    // screen that is the whole root, whose size the server states exactly.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const xcb_screen_t* root = screenOfRoot(m_connection, m_root);
    if (!screen || !root || QGuiApplication::screens().size() != 1 ||
        screen->geometry().topLeft() != QPoint(0, 0))
        return m_fallback.grabPrimaryScreen();
    // Qt rounds a scaled screen's logical size: the root may differ from it by less
    // than one logical pixel, never by more.
    const qreal ratio = screen->devicePixelRatio();
    if (qAbs(root->width_in_pixels - screen->geometry().width() * ratio) >= ratio ||
        qAbs(root->height_in_pixels - screen->geometry().height() * ratio) >= ratio)
        return m_fallback.grabPrimaryScreen();
    if (std::optional<QImage> image = wholeRoot())
        return image;
    return m_fallback.grabPrimaryScreen();
}

std::optional<std::vector<QImage>> X11RootSnapshot::grabScreens(const QList<QScreen*>& screens)
{
    if (screens == QList<QScreen*>{QGuiApplication::primaryScreen()} &&
        QGuiApplication::screens().size() == 1) {
        if (std::optional<QImage> primary = grabPrimaryScreen())
            return std::vector<QImage>{std::move(*primary)};
        return std::nullopt;
    }
    // Every monitor from one read of the root, at one moment: each screen's image
    // is its rectangle of the root's pixels, shared rather than copied.
    const std::optional<QImage> root = wholeRoot();
    if (!root)
        return m_fallback.grabScreens(screens);
    std::vector<QImage> parts;
    for (const QScreen* screen : screens) {
        const QRect area = devicePixelsOf(screen).intersected(root->rect());
        if (area.isEmpty())
            return m_fallback.grabScreens(screens);
        auto* keep = new QImage(*root);
        parts.emplace_back(
            keep->constBits() + qsizetype(area.y()) * keep->bytesPerLine() + area.x() * 4,
            area.width(), area.height(), keep->bytesPerLine(), QImage::Format_RGB32,
            [](void* image) { delete static_cast<QImage*>(image); }, keep);
    }
    return parts;
}

std::optional<std::vector<std::shared_ptr<const FrozenScreen>>>
X11RootSnapshot::freezeScreens(const QList<QScreen*>& screens)
{
    const xcb_screen_t* root = screenOfRoot(m_connection, m_root);
    if (!root || !rootIsNativeRgb32())
        return SnapshotSource::freezeScreens(screens);
    const QRect rootArea(0, 0, root->width_in_pixels, root->height_in_pixels);
    std::vector<std::shared_ptr<const FrozenScreen>> frozen;
    for (const QScreen* screen : screens) {
        auto copy = X11FrozenScreen::copyOfRoot(m_connection, m_root, root->root_depth,
                                                devicePixelsOf(screen).intersected(rootArea));
        if (!copy)
            return SnapshotSource::freezeScreens(screens);
        frozen.push_back(std::move(copy));
    }
    // Copied before anything of the picker is mapped over the screen.
    roundTrip(m_connection);
    return frozen;
}

} // namespace platform
