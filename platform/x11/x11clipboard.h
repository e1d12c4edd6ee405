#pragma once

#include "clipboardreader.h"
#include "xcbreply.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <xcb/xcb.h>

class QSocketNotifier;

namespace platform {

// One read of the CLIPBOARD selection's text, on a connection of its own so that
// Qt's connection, whose owner may be this very process, keeps answering. It asks
// once, for UTF8_STRING only, and takes at most kMaxClipboardTextBytes, through an
// incremental transfer too; whatever the owner does, it ends within
// kClipboardAnswerMs. Everything it holds (connection, window, text) goes with it.
class X11ClipboardRead : public QObject
{
    Q_OBJECT

public:
    // Starts the read; done runs once from the event loop, then the object deletes
    // itself. Deleting it earlier (with its parent) cancels the read without an answer.
    X11ClipboardRead(QObject* parent, ClipboardReader::ClipboardDone done);
    ~X11ClipboardRead() override;

    // True once the answer is decided, even before done has run.
    bool finished() const;

private:
    void start();
    void readEvents();
    void handle(const xcb_generic_event_t& event);
    void takeSelection(xcb_atom_t property);
    void takeChunk();
    // The property's first units 32-bit units; remove deletes it once read whole.
    Reply<xcb_get_property_reply_t> readProperty(bool remove, uint32_t units);
    void finish(ClipboardText::Outcome outcome);
    void release();

    ClipboardReader::ClipboardDone m_done;
    Connection m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_utf8String = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_deadline;
    bool m_incremental = false;
    bool m_finished = false;
    QByteArray m_bytes;
    xcb_atom_t m_type = XCB_ATOM_NONE;
};

// The clipboard of an X server, one read at a time.
class X11ClipboardReader : public ClipboardReader
{
public:
    bool readClipboardText(QObject* context, ClipboardDone done) override;

private:
    QPointer<X11ClipboardRead> m_read;
};

} // namespace platform
