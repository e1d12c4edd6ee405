#include "x11clipboard.h"

#include <QSocketNotifier>
#include <cstring>

namespace platform {

namespace {

// In 32-bit units, one more than the bound, so that a longer text shows as one.
constexpr uint32_t kRequestUnits = uint32_t(kMaxClipboardTextBytes / 4 + 1);

xcb_screen_t* screenOf(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < number && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data : nullptr;
}

} // namespace

X11ClipboardRead::X11ClipboardRead(QObject* parent, ClipboardReader::ClipboardDone done)
    : QObject(parent), m_done(std::move(done))
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kClipboardAnswerMs);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { finish(ClipboardText::Outcome::NoAnswer); });
    // The answer always comes from the event loop, never from inside the request.
    QTimer::singleShot(0, this, &X11ClipboardRead::start);
}

X11ClipboardRead::~X11ClipboardRead()
{
    release();
}

bool X11ClipboardRead::finished() const
{
    return m_finished;
}

void X11ClipboardRead::start()
{
    int screenNumber = 0;
    m_connection.reset(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(m_connection.get())) {
        finish(ClipboardText::Outcome::NoAnswer);
        return;
    }
    const xcb_screen_t* screen = screenOf(m_connection.get(), screenNumber);
    const xcb_atom_t clipboard = internAtom(m_connection.get(), "CLIPBOARD");
    m_utf8String = internAtom(m_connection.get(), "UTF8_STRING");
    m_incr = internAtom(m_connection.get(), "INCR");
    m_property = internAtom(m_connection.get(), "_OZMEL_PASTE");
    if (!screen || clipboard == XCB_ATOM_NONE || m_utf8String == XCB_ATOM_NONE ||
        m_property == XCB_ATOM_NONE) {
        finish(ClipboardText::Outcome::NoAnswer);
        return;
    }

    // The incremental transfer tells of each new piece through PropertyNotify.
    m_window = xcb_generate_id(m_connection.get());
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection.get(), 0, m_window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
    xcb_convert_selection(m_connection.get(), m_window, clipboard, m_utf8String, m_property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_connection.get());

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection.get()),
                                     QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11ClipboardRead::readEvents);
    m_deadline.start();
    readEvents();
}

void X11ClipboardRead::readEvents()
{
    while (!m_finished) {
        if (xcb_connection_has_error(m_connection.get())) {
            finish(ClipboardText::Outcome::NoAnswer);
            return;
        }
        const auto event = own(xcb_poll_for_event(m_connection.get()));
        if (!event)
            return;
        handle(*event);
    }
}

void X11ClipboardRead::handle(const xcb_generic_event_t& event)
{
    switch (event.response_type & 0x7F) {
    case XCB_SELECTION_NOTIFY: {
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (m_incremental || notify.requestor != m_window)
            return;
        if (notify.property == XCB_ATOM_NONE)
            finish(ClipboardText::Outcome::NoText);
        else
            takeSelection(notify.property);
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (m_incremental && notify.window == m_window && notify.atom == m_property &&
            notify.state == XCB_PROPERTY_NEW_VALUE)
            takeChunk();
        return;
    }
    default:
        return;
    }
}

Reply<xcb_get_property_reply_t> X11ClipboardRead::readProperty(bool remove, uint32_t units)
{
    return own(
        xcb_get_property_reply(m_connection.get(),
                               xcb_get_property(m_connection.get(), remove, m_window, m_property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, units),
                               nullptr));
}

void X11ClipboardRead::takeSelection(xcb_atom_t property)
{
    m_property = property;
    const auto reply = readProperty(false, kRequestUnits);
    if (!reply) {
        finish(ClipboardText::Outcome::NoText);
        return;
    }
    const int length = xcb_get_property_value_length(reply.get());
    if (reply->type == m_incr) {
        // The owner announces a lower bound of the whole size; beyond the bound the
        // transfer is not even begun.
        uint32_t announced = 0;
        if (reply->format == 32 && length >= 4)
            memcpy(&announced, xcb_get_property_value(reply.get()), 4);
        if (announced > uint32_t(kMaxClipboardTextBytes)) {
            finish(ClipboardText::Outcome::TooLong);
            return;
        }
        // Deleting the property asks the owner for the first piece.
        m_incremental = true;
        xcb_delete_property(m_connection.get(), m_window, m_property);
        xcb_flush(m_connection.get());
        return;
    }
    if (reply->bytes_after > 0 || length > kMaxClipboardTextBytes) {
        finish(ClipboardText::Outcome::TooLong);
        return;
    }
    m_type = reply->type;
    m_bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    finish(ClipboardText::Outcome::Text);
}

void X11ClipboardRead::takeChunk()
{
    const uint32_t room = uint32_t((kMaxClipboardTextBytes - m_bytes.size()) / 4 + 1);
    // Deleting the piece as it is read asks the owner for the next one.
    const auto reply = readProperty(true, room);
    if (!reply) {
        finish(ClipboardText::Outcome::NoText);
        return;
    }
    const int length = xcb_get_property_value_length(reply.get());
    if (reply->bytes_after > 0 || m_bytes.size() + length > kMaxClipboardTextBytes) {
        finish(ClipboardText::Outcome::TooLong);
        return;
    }
    // An empty piece ends the transfer.
    if (length == 0) {
        finish(ClipboardText::Outcome::Text);
        return;
    }
    m_type = reply->type;
    m_bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    xcb_flush(m_connection.get());
}

void X11ClipboardRead::release()
{
    delete m_notifier;
    m_notifier = nullptr;
    // The server destroys the window with the connection.
    m_connection.reset();
    m_window = XCB_WINDOW_NONE;
}

void X11ClipboardRead::finish(ClipboardText::Outcome outcome)
{
    if (m_finished)
        return;
    m_finished = true;
    m_deadline.stop();
    release();

    ClipboardText result;
    result.outcome = outcome;
    if (outcome == ClipboardText::Outcome::Text) {
        if (m_type == m_utf8String)
            result.text = QString::fromUtf8(m_bytes);
        else if (m_type == XCB_ATOM_STRING)
            result.text = QString::fromLatin1(m_bytes);
        if (result.text.isEmpty())
            result.outcome = ClipboardText::Outcome::NoText;
    }
    m_bytes = QByteArray();

    // The answer may close the window that owns this read, so it runs from the event
    // loop, once nothing here is on the stack, and only while that owner lives.
    QTimer::singleShot(0, parent(), [done = std::move(m_done), result] { done(result); });
    deleteLater();
}

bool X11ClipboardReader::readClipboardText(QObject* context, ClipboardDone done)
{
    if (m_read && !m_read->finished())
        return false;
    m_read = new X11ClipboardRead(context, std::move(done));
    return true;
}

} // namespace platform
