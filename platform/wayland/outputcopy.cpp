#include "outputcopy.h"

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <QElapsedTimer>
#include <QTransform>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace platform {

namespace {

template <typename T, void (*Destroy)(T*)> struct Deleter
{
    void operator()(T* p) const
    {
        if (p)
            Destroy(p);
    }
};
template <typename T, void (*Destroy)(T*)> using Owned = std::unique_ptr<T, Deleter<T, Destroy>>;

using Display = Owned<wl_display, wl_display_disconnect>;
using Registry = Owned<wl_registry, wl_registry_destroy>;
using Shm = Owned<wl_shm, wl_shm_destroy>;
using ShmPool = Owned<wl_shm_pool, wl_shm_pool_destroy>;
using Buffer = Owned<wl_buffer, wl_buffer_destroy>;
using Output = Owned<wl_output, wl_output_destroy>;
using XdgOutputManager = Owned<zxdg_output_manager_v1, zxdg_output_manager_v1_destroy>;
using XdgOutput = Owned<zxdg_output_v1, zxdg_output_v1_destroy>;
using CopyManager = Owned<zwlr_screencopy_manager_v1, zwlr_screencopy_manager_v1_destroy>;
using Frame = Owned<zwlr_screencopy_frame_v1, zwlr_screencopy_frame_v1_destroy>;
using Callback = Owned<wl_callback, wl_callback_destroy>;

// The frame's pixels in memory shared with the compositor.
struct Mapping
{
    UniqueFd memory;
    void* data = MAP_FAILED;
    size_t size = 0;
    Mapping() = default;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping()
    {
        if (data != MAP_FAILED)
            munmap(data, size);
    }
};

struct Screen
{
    Output output;
    XdgOutput xdg;
    int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    QPoint position;
    QSize size;
    // The current mode, as the hardware scans it out.
    QSize mode;

    Frame frame;
    // The first shared-memory buffer offered in a format a QImage reads as it is.
    uint32_t format = 0;
    QSize pixels;
    int stride = 0;
    bool offered = false;
    uint32_t flags = 0;
    enum class State
    {
        Waiting,
        Ready,
        Failed
    } state = State::Waiting;
    std::unique_ptr<Mapping> mapping;
    Buffer buffer;
};

struct Connection
{
    Display display;
    Registry registry;
    Shm shm;
    XdgOutputManager xdgOutputs;
    CopyManager copies;
    uint32_t copyVersion = 0;
    std::vector<std::unique_ptr<Screen>> screens;
    bool broken = false;
};

// What QImage reads the shared-memory formats as, on this machine's byte order.
std::optional<QImage::Format> imageFormat(uint32_t shm)
{
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return std::nullopt;
    switch (shm) {
    case WL_SHM_FORMAT_XRGB8888:
    case WL_SHM_FORMAT_ARGB8888:
        return QImage::Format_RGB32;
    case WL_SHM_FORMAT_XBGR8888:
    case WL_SHM_FORMAT_ABGR8888:
        return QImage::Format_RGBX8888;
    default:
        return std::nullopt;
    }
}

template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted)
{
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version)
{
    auto* c = static_cast<Connection*>(data);
    if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto screen = std::make_unique<Screen>();
        screen->output.reset(bind<wl_output>(registry, name, &wl_output_interface, version, 2));
        c->screens.push_back(std::move(screen));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        c->shm.reset(bind<wl_shm>(registry, name, &wl_shm_interface, version, 1));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        c->xdgOutputs.reset(bind<zxdg_output_manager_v1>(
            registry, name, &zxdg_output_manager_v1_interface, version, 2));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
        c->copyVersion = std::min(version, 3u);
        c->copies.reset(bind<zwlr_screencopy_manager_v1>(
            registry, name, &zwlr_screencopy_manager_v1_interface, version, 3));
    }
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistry = {onGlobal, onGlobalRemove};

void onGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t transform)
{
    static_cast<Screen*>(data)->transform = transform;
}
void onMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    if (flags & WL_OUTPUT_MODE_CURRENT)
        static_cast<Screen*>(data)->mode = {width, height};
}
void onOutputDone(void*, wl_output*) {}
void onScale(void*, wl_output*, int32_t) {}
void onOutputName(void*, wl_output*, const char*) {}
void onOutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutput = {onGeometry, onMode,       onOutputDone,
                                    onScale,    onOutputName, onOutputDescription};

void onLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y)
{
    static_cast<Screen*>(data)->position = {x, y};
}
void onLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height)
{
    static_cast<Screen*>(data)->size = {width, height};
}
void onXdgDone(void*, zxdg_output_v1*) {}
void onName(void*, zxdg_output_v1*, const char*) {}
void onDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgOutput = {onLogicalPosition, onLogicalSize, onXdgDone, onName,
                                            onDescription};

struct FrameContext
{
    Connection* connection;
    Screen* screen;
};

// Copies the frame into a buffer of the size and format the compositor asked for.
void startCopy(Connection& c, Screen& s)
{
    if (!s.offered) {
        s.state = Screen::State::Failed;
        return;
    }
    const size_t size = size_t(s.stride) * size_t(s.pixels.height());
    s.mapping = std::make_unique<Mapping>();
    s.mapping->memory.reset(memfd_create("ozmel-output", MFD_CLOEXEC));
    const int fd = s.mapping->memory.get();
    if (fd < 0 || ftruncate(fd, off_t(size)) != 0) {
        s.state = Screen::State::Failed;
        return;
    }
    s.mapping->size = size;
    // Mapped whole at once: a 4K frame touched page by page afterwards costs
    // several times the copy itself.
    s.mapping->data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (s.mapping->data == MAP_FAILED) {
        s.state = Screen::State::Failed;
        return;
    }
    const ShmPool pool(wl_shm_create_pool(c.shm.get(), fd, int32_t(size)));
    s.buffer.reset(wl_shm_pool_create_buffer(pool.get(), 0, s.pixels.width(), s.pixels.height(),
                                             s.stride, s.format));
    zwlr_screencopy_frame_v1_copy(s.frame.get(), s.buffer.get());
}

void onBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
              uint32_t height, uint32_t stride)
{
    auto* f = static_cast<FrameContext*>(data);
    Screen& s = *f->screen;
    if (s.offered || !imageFormat(format) || width == 0 || height == 0 || stride < width * 4)
        return;
    s.offered = true;
    s.format = format;
    s.pixels = QSize(int(width), int(height));
    s.stride = int(stride);
    // Before version 3 nothing follows the one buffer the frame offers.
    if (f->connection->copyVersion < 3)
        startCopy(*f->connection, s);
}
void onFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags)
{
    static_cast<FrameContext*>(data)->screen->flags = flags;
}
void onReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t)
{
    static_cast<FrameContext*>(data)->screen->state = Screen::State::Ready;
}
void onFailed(void* data, zwlr_screencopy_frame_v1*)
{
    static_cast<FrameContext*>(data)->screen->state = Screen::State::Failed;
}
void onDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void onBufferDone(void* data, zwlr_screencopy_frame_v1*)
{
    auto* f = static_cast<FrameContext*>(data);
    startCopy(*f->connection, *f->screen);
}

const zwlr_screencopy_frame_v1_listener kFrame = {onBuffer, onFlags,  onReady,     onFailed,
                                                  onDamage, onDmabuf, onBufferDone};

// Reads and handles the compositor's events until done() or the deadline; false
// when the deadline came first or the connection broke.
template <typename Done>
bool dispatchUntil(Connection& c, const QElapsedTimer& clock, std::chrono::milliseconds bound,
                   Done done)
{
    wl_display* display = c.display.get();
    while (!done()) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        }
        if (done()) {
            wl_display_cancel_read(display);
            return true;
        }
        wl_display_flush(display);
        const qint64 left = bound.count() - clock.elapsed();
        pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
        if (left <= 0 || poll(&fd, 1, int(left)) <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

// Waits until the compositor has answered everything asked so far.
bool sync(Connection& c, const QElapsedTimer& clock, std::chrono::milliseconds bound)
{
    bool answered = false;
    static const wl_callback_listener kDone = {
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    const Callback callback(wl_display_sync(c.display.get()));
    wl_callback_add_listener(callback.get(), &kDone, &answered);
    return dispatchUntil(c, clock, bound, [&] { return answered; });
}

// The frame's buffer as an upright picture of the output. Its fourth bytes are
// whatever the compositor left there, which Format_RGB32 reads past: going over
// a 4K picture to set them costs more than the rest of the program's part.
OutputPicture upright(Screen& s, QRect logical)
{
    const QImage::Format format = *imageFormat(s.format);
    auto* mapping = s.mapping.release();
    UniqueFd memory(dup(mapping->memory.get()));
    QImage image(
        static_cast<uchar*>(mapping->data), s.pixels.width(), s.pixels.height(), s.stride, format,
        [](void* m) { delete static_cast<Mapping*>(m); }, mapping);
    const bool inverted = s.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
    // The buffer holds the output as its hardware scans it out: the rotation and
    // flip of the output's transform undone give what the user sees.
    const bool flipped = s.transform >= WL_OUTPUT_TRANSFORM_FLIPPED;
    const int quarter = s.transform % 4;
    if (!inverted && !flipped && quarter == 0)
        return {logical, std::move(image), std::move(memory)};
    if (inverted)
        image = image.mirrored(false, true);
    if (flipped)
        image = image.mirrored(true, false);
    if (quarter != 0)
        image = image.transformed(QTransform().rotate(-90.0 * quarter));
    return {logical, std::move(image), UniqueFd()};
}

// Connects and learns the compositor's globals; false unless it has all the copy needs.
bool connectTo(Connection& c, const QElapsedTimer& clock, std::chrono::milliseconds bound)
{
    c.display.reset(wl_display_connect(nullptr));
    if (!c.display)
        return false;
    c.registry.reset(wl_display_get_registry(c.display.get()));
    wl_registry_add_listener(c.registry.get(), &kRegistry, &c);
    return sync(c, clock, bound) && c.copies && c.shm && c.xdgOutputs && !c.screens.empty();
}

// Learns each output's transform, mode and logical place.
bool describe(Connection& c, const QElapsedTimer& clock, std::chrono::milliseconds bound)
{
    for (auto& s : c.screens) {
        wl_output_add_listener(s->output.get(), &kOutput, s.get());
        s->xdg.reset(zxdg_output_manager_v1_get_xdg_output(c.xdgOutputs.get(), s->output.get()));
        zxdg_output_v1_add_listener(s->xdg.get(), &kXdgOutput, s.get());
    }
    return sync(c, clock, bound);
}

} // namespace

bool screenCopyOffered(std::chrono::milliseconds bound)
{
    QElapsedTimer clock;
    clock.start();
    Connection c;
    return connectTo(c, clock, bound);
}

std::optional<std::vector<OutputPicture>> copyOutputs(std::chrono::milliseconds bound)
{
    QElapsedTimer clock;
    clock.start();
    Connection c;
    if (!connectTo(c, clock, bound) || !describe(c, clock, bound))
        return std::nullopt;

    std::vector<FrameContext> contexts;
    contexts.reserve(c.screens.size());
    for (auto& s : c.screens) {
        if (s->size.isEmpty())
            return std::nullopt;
        s->frame.reset(
            zwlr_screencopy_manager_v1_capture_output(c.copies.get(), 0, s->output.get()));
        contexts.push_back({&c, s.get()});
        zwlr_screencopy_frame_v1_add_listener(s->frame.get(), &kFrame, &contexts.back());
    }
    const auto allAnswered = [&] {
        for (const auto& s : c.screens)
            if (s->state == Screen::State::Waiting)
                return false;
        return true;
    };
    if (!dispatchUntil(c, clock, bound, allAnswered))
        return std::nullopt;

    std::vector<OutputPicture> pictures;
    for (auto& s : c.screens) {
        if (s->state != Screen::State::Ready)
            return std::nullopt;
        pictures.push_back(upright(*s, QRect(s->position, s->size)));
    }
    return pictures;
}

std::vector<OutputLayout> describeOutputs(std::chrono::milliseconds bound)
{
    QElapsedTimer clock;
    clock.start();
    Connection c;
    c.display.reset(wl_display_connect(nullptr));
    if (!c.display)
        return {};
    c.registry.reset(wl_display_get_registry(c.display.get()));
    wl_registry_add_listener(c.registry.get(), &kRegistry, &c);
    if (!sync(c, clock, bound) || !c.xdgOutputs || !describe(c, clock, bound))
        return {};
    std::vector<OutputLayout> outputs;
    for (const auto& s : c.screens) {
        if (s->size.isEmpty() || s->mode.isEmpty())
            return {};
        // A quarter turn lays the scanned-out rows upright as columns.
        const bool turned = s->transform % 2 == 1;
        outputs.push_back({QRect(s->position, s->size), turned ? s->mode.transposed() : s->mode});
    }
    return outputs;
}

} // namespace platform
