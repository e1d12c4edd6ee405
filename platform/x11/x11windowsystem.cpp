#include "x11windowsystem.h"

#include "x11display.h"
#include "xcbreply.h"

#include <QCursor>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <malloc.h>

namespace platform {

namespace {

// In 32-bit units: far more than any list of window states, and a bound against a
// hostile one.
constexpr uint32_t kMaxPropertyLength = 16384;

// Windows whose requests are out at once: one round trip for many of them, while the
// replies waiting in the connection stay a few hundred kilobytes at the most.
constexpr size_t kWindowsInFlight = 64;

// A reparenting window manager puts a client one or two levels below its frame.
constexpr int kMaxFrameDepth = 3;

// EWMH's values for the action of a _NET_WM_STATE request.
constexpr uint32_t kNetWmStateRemove = 0;
constexpr uint32_t kNetWmStateAdd = 1;
// EWMH's source indication of a request that comes from an ordinary application.
constexpr uint32_t kSourceApplication = 1;

// The Motif window manager hints: flags saying which parts count, the functions, the
// decorations, the input mode and a status word.
constexpr uint32_t kMwmHintsFunctions = 1u << 0;
constexpr uint32_t kMwmHintsDecorations = 1u << 1;
constexpr uint32_t kMwmFuncMove = 1u << 2;
constexpr uint32_t kMwmFuncMinimize = 1u << 3;
constexpr uint32_t kMwmFuncMaximize = 1u << 4;
constexpr uint32_t kMwmFuncClose = 1u << 5;
constexpr uint32_t kMwmDecorBorder = 1u << 1;
constexpr uint32_t kMwmDecorTitle = 1u << 3;
constexpr uint32_t kMwmDecorMenu = 1u << 4;
constexpr uint32_t kMwmDecorMinimize = 1u << 5;
constexpr uint32_t kMwmDecorMaximize = 1u << 6;

// ICCCM's WM_HINTS: flags, input, initial state and six fields more; the flag that makes the
// initial state count, and the state of a window mapped normally.
constexpr size_t kWmHintsLength = 9;
constexpr uint32_t kWmHintsStateHint = 1u << 1;
constexpr uint32_t kNormalState = 1;

// ICCCM's WithdrawnState: the window manager has let go of the window.
constexpr uint32_t kWithdrawnState = 0;

xcb_get_property_cookie_t requestProperty(xcb_connection_t* connection, xcb_window_t window,
                                          xcb_atom_t property, uint32_t length = kMaxPropertyLength)
{
    return xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, length);
}

bool carries(const xcb_get_property_reply_t& property)
{
    return property.type != XCB_ATOM_NONE;
}

QByteArray bytesOf(const xcb_get_property_reply_t& property)
{
    if (property.format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(&property)),
                      xcb_get_property_value_length(&property));
}

std::span<const uint32_t> cardinalsOf(const xcb_get_property_reply_t& property)
{
    if (property.format != 32)
        return {};
    return {static_cast<const uint32_t*>(xcb_get_property_value(&property)), property.value_len};
}

// WM_CLASS holds the instance name and then the class name, each ended by a zero byte.
// A class without its end, where the read's bound cut the property, is none.
QString classPart(const xcb_get_property_reply_t& wmClass)
{
    const QByteArray bytes = bytesOf(wmClass);
    const qsizetype instanceEnd = bytes.indexOf('\0');
    if (instanceEnd < 0)
        return {};
    QByteArray className = bytes.mid(instanceEnd + 1);
    const qsizetype classEnd = className.indexOf('\0');
    if (classEnd >= 0)
        className.truncate(classEnd);
    else if (wmClass.bytes_after > 0)
        return {};
    return QString::fromLatin1(className);
}

// Sends send(window) for a batch of windows at a time and hands each reply's cookie
// to take, in order.
template <typename Send, typename Take>
void inBatches(std::span<const xcb_window_t> windows, Send send, Take take)
{
    using Cookie = decltype(send(xcb_window_t()));
    std::vector<Cookie> cookies;
    cookies.reserve(std::min(windows.size(), kWindowsInFlight));
    for (size_t begin = 0; begin < windows.size(); begin += kWindowsInFlight) {
        const auto batch =
            windows.subspan(begin, std::min(kWindowsInFlight, windows.size() - begin));
        cookies.clear();
        for (const xcb_window_t window : batch)
            cookies.push_back(send(window));
        for (size_t i = 0; i < batch.size(); ++i)
            take(batch[i], cookies[i]);
    }
}

} // namespace

X11WindowSystem::X11WindowSystem(xcb_connection_t* connection)
    : m_connection(connection), m_root(rootOfDisplayScreen(connection))
{
    const std::pair<xcb_atom_t*, const char*> atoms[] = {
        {&m_atoms.utf8String, "UTF8_STRING"},
        {&m_atoms.netWmName, "_NET_WM_NAME"},
        {&m_atoms.netWmPid, "_NET_WM_PID"},
        {&m_atoms.netWmState, "_NET_WM_STATE"},
        {&m_atoms.netWmStateAbove, "_NET_WM_STATE_ABOVE"},
        {&m_atoms.netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {&m_atoms.wmState, "WM_STATE"},
        {&m_atoms.motifWmHints, "_MOTIF_WM_HINTS"},
        {&m_atoms.wmHints, "WM_HINTS"},
        {&m_atoms.kdeDesktopFile, "_KDE_NET_WM_DESKTOP_FILE"},
        {&m_atoms.gtkApplicationId, "_GTK_APPLICATION_ID"},
    };
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& [atom, name] : atoms)
        cookies.push_back(xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name));
    for (size_t i = 0; i < cookies.size(); ++i) {
        if (const auto reply = waitFor(xcb_intern_atom_reply, m_connection, cookies[i]))
            *atoms[i].first = reply->atom;
    }
}

bool X11WindowSystem::enumWindows(const WindowVisitor& visit)
{
    const bool whole = visitWindows(clientWindows(), visit);
    // The replies were many small blocks, freed by now; hand the pages back instead of
    // keeping them in the heap for the rest of the run.
    malloc_trim(0);
    return whole;
}

std::vector<xcb_window_t> X11WindowSystem::clientWindows()
{
    std::vector<xcb_window_t> clients;
    std::vector<xcb_window_t> level = childrenOf(std::span(&m_root, 1));
    for (int depth = 0; !level.empty(); ++depth) {
        std::vector<xcb_window_t> containers;
        inBatches(
            level,
            [this](xcb_window_t window) {
                return requestProperty(m_connection, window, XCB_ATOM_WM_CLASS, 0);
            },
            [&](xcb_window_t window, xcb_get_property_cookie_t cookie) {
                const auto wmClass = waitFor(xcb_get_property_reply, m_connection, cookie);
                // A window destroyed since the tree was read is no longer one of the display's.
                if (wmClass)
                    (carries(*wmClass) ? clients : containers).push_back(window);
            });
        if (depth == kMaxFrameDepth)
            break;
        level = childrenOf(containers);
    }
    return clients;
}

std::vector<xcb_window_t> X11WindowSystem::childrenOf(std::span<const xcb_window_t> parents)
{
    std::vector<xcb_window_t> children;
    inBatches(
        parents, [this](xcb_window_t parent) { return xcb_query_tree(m_connection, parent); },
        [&](xcb_window_t, xcb_query_tree_cookie_t cookie) {
            const auto tree = waitFor(xcb_query_tree_reply, m_connection, cookie);
            if (!tree)
                return;
            const xcb_window_t* first = xcb_query_tree_children(tree.get());
            children.insert(children.end(), first,
                            first + xcb_query_tree_children_length(tree.get()));
        });
    return children;
}

bool X11WindowSystem::visitWindows(std::span<const xcb_window_t> windows,
                                   const WindowVisitor& visit)
{
    constexpr uint32_t titleUnits = kTitleBytesRead / 4;
    constexpr uint32_t classUnits = kClassBytesRead / 4;
    struct Pending
    {
        xcb_get_property_cookie_t wmClass, netWmName, wmName, netWmPid;
    };
    std::vector<Pending> pending;
    pending.reserve(std::min(windows.size(), kWindowsInFlight));
    for (size_t begin = 0; begin < windows.size(); begin += kWindowsInFlight) {
        const auto batch =
            windows.subspan(begin, std::min(kWindowsInFlight, windows.size() - begin));
        pending.clear();
        for (const xcb_window_t window : batch) {
            pending.push_back({requestProperty(m_connection, window, XCB_ATOM_WM_CLASS, classUnits),
                               requestProperty(m_connection, window, m_atoms.netWmName, titleUnits),
                               requestProperty(m_connection, window, XCB_ATOM_WM_NAME, titleUnits),
                               requestProperty(m_connection, window, m_atoms.netWmPid, 1)});
        }
        for (size_t i = 0; i < pending.size(); ++i) {
            const auto wmClass = waitFor(xcb_get_property_reply, m_connection, pending[i].wmClass);
            const auto netWmName =
                waitFor(xcb_get_property_reply, m_connection, pending[i].netWmName);
            const auto wmName = waitFor(xcb_get_property_reply, m_connection, pending[i].wmName);
            const auto netWmPid =
                waitFor(xcb_get_property_reply, m_connection, pending[i].netWmPid);
            const bool vanished = !wmClass || !netWmName || !wmName || !netWmPid;

            bool goOn = false;
            if (!vanished) {
                TopLevelWindow window;
                window.id = batch[i];
                if (carries(*netWmName))
                    window.title = QString::fromUtf8(bytesOf(*netWmName));
                else if (wmName->type == m_atoms.utf8String)
                    window.title = QString::fromUtf8(bytesOf(*wmName));
                else
                    window.title = QString::fromLatin1(bytesOf(*wmName));
                window.className = classPart(*wmClass);
                if (const auto pid = cardinalsOf(*netWmPid); !pid.empty())
                    window.pid = pid.front();
                goOn = visit(window);
            }
            if (!goOn) {
                // Replies nobody waits for would stay queued in the connection.
                for (const Pending& rest : std::span(pending).subspan(i + 1)) {
                    for (const auto& cookie :
                         {rest.wmClass, rest.netWmName, rest.wmName, rest.netWmPid})
                        xcb_discard_reply(m_connection, cookie.sequence);
                }
                return !vanished;
            }
        }
    }
    return true;
}

QPoint X11WindowSystem::cursorPos()
{
    return QCursor::pos();
}

QPoint X11WindowSystem::cursorDevicePixel()
{
    const auto pointer =
        waitFor(xcb_query_pointer_reply, m_connection, xcb_query_pointer(m_connection, m_root));
    if (!pointer)
        return {};
    return {pointer->root_x, pointer->root_y};
}

void X11WindowSystem::setCursorDevicePixel(QPoint devicePixel)
{
    xcb_warp_pointer(m_connection, XCB_WINDOW_NONE, m_root, 0, 0, 0, 0, int16_t(devicePixel.x()),
                     int16_t(devicePixel.y()));
    xcb_flush(m_connection);
}

void X11WindowSystem::setTopmost(QWindow* window, bool on)
{
    const auto id = static_cast<xcb_window_t>(window->winId());
    const bool windowManager = windowManagerRunning();
    // A window manager reads the property when it takes a window on and owns it from then
    // on. Until it has taken the window on, both are done: the request is ignored for a
    // window it does not know, and the property may already have been read.
    if (!windowManager || !isManaged(id))
        writeAboveState(id, on);
    if (windowManager)
        requestAboveState(id, on);
    else if (on) {
        // Without a window manager nothing keeps the window up; raising it is what remains.
        const uint32_t stackMode = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_connection, id, XCB_CONFIG_WINDOW_STACK_MODE, &stackMode);
    }
    xcb_flush(m_connection);
}

// EWMH: a compliant window manager names a check window on the root, and the check window
// names itself; a name left over from one that has ended points at a window that is gone.
bool X11WindowSystem::windowManagerRunning()
{
    const auto checkWindowOf = [this](xcb_window_t window) -> xcb_window_t {
        const auto check =
            waitFor(xcb_get_property_reply, m_connection,
                    requestProperty(m_connection, window, m_atoms.netSupportingWmCheck, 1));
        if (!check || check->type != XCB_ATOM_WINDOW || cardinalsOf(*check).empty())
            return XCB_WINDOW_NONE;
        return cardinalsOf(*check).front();
    };
    const xcb_window_t check = checkWindowOf(m_root);
    return check != XCB_WINDOW_NONE && checkWindowOf(check) == check;
}

// ICCCM: the window manager keeps WM_STATE on the clients it manages, shown or iconified.
bool X11WindowSystem::isManaged(xcb_window_t window)
{
    const auto state = waitFor(xcb_get_property_reply, m_connection,
                               requestProperty(m_connection, window, m_atoms.wmState, 1));
    return state && state->type == m_atoms.wmState && !cardinalsOf(*state).empty() &&
           cardinalsOf(*state).front() != kWithdrawnState;
}

void X11WindowSystem::writeAboveState(xcb_window_t window, bool on)
{
    std::vector<xcb_atom_t> states;
    if (const auto current = waitFor(xcb_get_property_reply, m_connection,
                                     requestProperty(m_connection, window, m_atoms.netWmState));
        current && current->type == XCB_ATOM_ATOM) {
        const auto atoms = cardinalsOf(*current);
        states.assign(atoms.begin(), atoms.end());
    }
    std::erase(states, m_atoms.netWmStateAbove);
    if (on)
        states.push_back(m_atoms.netWmStateAbove);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, m_atoms.netWmState,
                        XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
}

void X11WindowSystem::requestAboveState(xcb_window_t window, bool on)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_atoms.netWmState;
    event.data.data32[0] = on ? kNetWmStateAdd : kNetWmStateRemove;
    event.data.data32[1] = m_atoms.netWmStateAbove;
    event.data.data32[2] = XCB_ATOM_NONE;
    event.data.data32[3] = kSourceApplication;
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

void X11WindowSystem::setTitleBarButtons(QWindow* window, Qt::WindowFlags buttons)
{
    // Qt writes the hints itself, but it cannot say "a title and no button": for that it
    // leaves the decorations out, and window managers then draw all of them. No resize
    // function: the windows given here have a fixed size.
    uint32_t functions = kMwmFuncMove;
    uint32_t decorations = kMwmDecorBorder | kMwmDecorTitle;
    if (buttons & Qt::WindowSystemMenuHint)
        decorations |= kMwmDecorMenu;
    if (buttons & Qt::WindowMinimizeButtonHint) {
        functions |= kMwmFuncMinimize;
        decorations |= kMwmDecorMinimize;
    }
    if (buttons & Qt::WindowMaximizeButtonHint) {
        functions |= kMwmFuncMaximize;
        decorations |= kMwmDecorMaximize;
    }
    if (buttons & Qt::WindowCloseButtonHint)
        functions |= kMwmFuncClose;
    const uint32_t hints[5] = {kMwmHintsFunctions | kMwmHintsDecorations, functions, decorations, 0,
                               0};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), m_atoms.motifWmHints,
                        m_atoms.motifWmHints, 32, 5, hints);
    xcb_flush(m_connection);
}

void X11WindowSystem::mapNormally(QWindow* window)
{
    const auto id = static_cast<xcb_window_t>(window->winId());
    uint32_t hints[kWmHintsLength] = {};
    if (const auto current = waitFor(xcb_get_property_reply, m_connection,
                                     requestProperty(m_connection, id, m_atoms.wmHints));
        current && current->type == m_atoms.wmHints) {
        const auto fields = cardinalsOf(*current);
        std::copy_n(fields.begin(), std::min(fields.size(), kWmHintsLength), hints);
    }
    hints[0] |= kWmHintsStateHint;
    hints[2] = kNormalState;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_atoms.wmHints, m_atoms.wmHints,
                        32, kWmHintsLength, hints);
    xcb_flush(m_connection);
}

void X11WindowSystem::setDesktopEntry(QWindow* window, const QString& entry)
{
    // KWin reads the first, GNOME Shell the second (GTK's own); both match the
    // window to the entry by its name before any guess from WM_CLASS.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const QByteArray name = entry.toUtf8();
    for (const xcb_atom_t property : {m_atoms.kdeDesktopFile, m_atoms.gtkApplicationId})
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, property, m_atoms.utf8String,
                            8, uint32_t(name.size()), name.constData());
    xcb_flush(m_connection);
}

} // namespace platform
