// The board's paste reads the clipboard through a selection read of its own. These
// tests put stand-in owners of the CLIPBOARD selection on a real X server: one that
// never answers, ones with huge texts sent at once or piece by piece, and ones
// that behave.

#include "clipboardreader.h"
#include "programtest.h"
#include "windowsystem.h"
#include "x11/x11clipboard.h"
#include "xcbtest.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPainter>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <optional>

using namespace Qt::StringLiterals;

using platform::ClipboardText;
using Outcome = platform::ClipboardText::Outcome;

namespace {

// An owner of the CLIPBOARD selection on a connection of its own, answering
// requests for UTF8_STRING in the way it was made to.
class StandInOwner : public QObject
{
public:
    enum class Manner
    {
        Silent,      // takes the selection and never answers
        Refusing,    // answers that there is no such text
        AtOnce,      // the whole text in one property
        Incremental, // INCR, announcing announced bytes, then pieces of pieceBytes
    };

    StandInOwner(Manner manner, QByteArray text, quint32 announced = 0, int pieceBytes = 4096)
        : m_manner(manner), m_text(std::move(text)), m_announced(announced),
          m_pieceBytes(pieceBytes), m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_connection_t* c = m_connection.get();
        m_window = xcb_generate_id(c);
        xcb_create_window(c, 0, m_window, rootWindow(c), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = atom(c, "CLIPBOARD");
        m_utf8String = atom(c, "UTF8_STRING");
        m_incr = atom(c, "INCR");
        xcb_set_selection_owner(c, m_window, m_clipboard, XCB_CURRENT_TIME);
        // A round trip: the selection is ours before anyone asks.
        const auto owner =
            own(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_clipboard), nullptr));
        m_owning = owner && owner->owner == m_window;
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &StandInOwner::readEvents);
    }

    bool owning() const { return m_owning; }
    int requests() const { return m_requests; }
    // Bytes handed over in pieces of an incremental transfer.
    qsizetype piecesSent() const { return m_sent; }

private:
    void readEvents()
    {
        while (const auto event = own(xcb_poll_for_event(m_connection.get())))
            handle(*event);
    }

    void handle(const xcb_generic_event_t& event)
    {
        xcb_connection_t* c = m_connection.get();
        if ((event.response_type & 0x7F) == XCB_SELECTION_REQUEST) {
            const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
            ++m_requests;
            if (m_manner == Manner::Silent)
                return;
            xcb_atom_t property = request.property;
            if (m_manner == Manner::Refusing || request.target != m_utf8String) {
                property = XCB_ATOM_NONE;
            } else if (m_manner == Manner::AtOnce) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                    m_utf8String, 8, uint32_t(m_text.size()), m_text.constData());
            } else {
                // Pieces go when the requestor has deleted the property.
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, request.requestor, XCB_CW_EVENT_MASK, &mask);
                m_requestor = request.requestor;
                m_property = property;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, m_incr,
                                    32, 1, &m_announced);
            }
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request.time;
            notify.requestor = request.requestor;
            notify.selection = request.selection;
            notify.target = request.target;
            notify.property = property;
            xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(c);
            return;
        }
        if ((event.response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.window != m_requestor || notify.atom != m_property ||
                notify.state != XCB_PROPERTY_DELETE || m_done)
                return;
            // The text repeats as long as the transfer goes on.
            QByteArray piece;
            if (m_sent < m_text.size())
                piece = m_text.mid(m_sent, m_pieceBytes);
            m_done = piece.isEmpty();
            m_sent += piece.size();
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_requestor, m_property, m_utf8String, 8,
                                uint32_t(piece.size()), piece.constData());
            xcb_flush(c);
        }
    }

    Manner m_manner;
    QByteArray m_text;
    quint32 m_announced;
    int m_pieceBytes;
    platform::Connection m_connection;
    QSocketNotifier* m_notifier = nullptr;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_utf8String = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    xcb_window_t m_requestor = XCB_WINDOW_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    bool m_owning = false;
    bool m_done = false;
    int m_requests = 0;
    qsizetype m_sent = 0;
};

// Long enough for the answer after a bound of a second, far short of the freeze the
// reader replaced.
constexpr int kWaitMs = 5000;

struct Answer
{
    std::optional<ClipboardText> text;
};

bool startRead(QObject* context, Answer& answer)
{
    return platform::clipboardReader().readClipboardText(
        context, [&answer](const ClipboardText& t) { answer.text = t; });
}

// A window painting a colour that the test changes.
class Swatch : public QWidget
{
public:
    QColor colour = Qt::red;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

// A pixel of a window as the server holds it.
QRgb serverPixel(xcb_window_t window, QPoint at)
{
    xcb_connection_t* c = qtConnection();
    const auto image =
        own(xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(at.x()),
                                              int16_t(at.y()), 1, 1, ~0u),
                                nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return 0;
    quint32 pixel = 0;
    memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    return pixel & 0xFFFFFF;
}

QRgb serverPixel(const QWidget& w, QPoint at)
{
    return serverPixel(xcb_window_t(w.winId()), at);
}

// A pixel of the screen.
QRgb rootPixel(QPoint at)
{
    return serverPixel(rootWindow(qtConnection()), at);
}

} // namespace

class TestClipboardRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void owners_data();
    void owners();
    void ownProcessAsOwner();
    void noOwner();
    void windowPaintsWhileOwnerIsSilent();
    void secondReadWhileWaitingIsDropped();
    void readGoesWithItsContext();
    void boardPaintsWhileOwnerIsSilent();
};

void TestClipboardRead::initTestCase()
{
    QVERIFY(dynamic_cast<platform::X11ClipboardReader*>(&platform::clipboardReader()));
}

void TestClipboardRead::owners_data()
{
    QTest::addColumn<int>("manner");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<quint32>("announced");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("expected");

    const auto manner = [](StandInOwner::Manner m) { return int(m); };
    const QByteArray code = "#12ABEF";
    const QByteArray bound(platform::kMaxClipboardTextBytes, ' ');
    QTest::newRow("never answers") << manner(StandInOwner::Manner::Silent) << code << 0u
                                   << int(Outcome::NoAnswer) << QString();
    QTest::newRow("refuses") << manner(StandInOwner::Manner::Refusing) << code << 0u
                             << int(Outcome::NoText) << QString();
    QTest::newRow("code at once") << manner(StandInOwner::Manner::AtOnce) << code << 0u
                                  << int(Outcome::Text) << QStringLiteral("#12ABEF");
    QTest::newRow("UTF-8 at once")
        << manner(StandInOwner::Manner::AtOnce) << QByteArray("色 #12ABEF") << 0u
        << int(Outcome::Text) << QStringLiteral("色 #12ABEF");
    QTest::newRow("just the bound at once") << manner(StandInOwner::Manner::AtOnce) << bound << 0u
                                            << int(Outcome::Text) << QString::fromUtf8(bound);
    QTest::newRow("one byte over the bound at once")
        << manner(StandInOwner::Manner::AtOnce) << bound + 'x' << 0u << int(Outcome::TooLong)
        << QString();
    QTest::newRow("8 MB at once") << manner(StandInOwner::Manner::AtOnce)
                                  << QByteArray(8 << 20, ' ') << 0u << int(Outcome::TooLong)
                                  << QString();
    QTest::newRow("code in pieces")
        << manner(StandInOwner::Manner::Incremental) << QByteArray(20000, ' ') + code << 20007u
        << int(Outcome::Text) << QString::fromUtf8(QByteArray(20000, ' ') + code);
    QTest::newRow("200 MB announced")
        << manner(StandInOwner::Manner::Incremental) << QByteArray(1 << 20, ' ')
        << quint32(200 << 20) << int(Outcome::TooLong) << QString();
    // An owner that says less than it sends is cut off at the bound all the same.
    QTest::newRow("more in pieces than announced")
        << manner(StandInOwner::Manner::Incremental) << QByteArray(1 << 20, ' ') << 100u
        << int(Outcome::TooLong) << QString();
}

void TestClipboardRead::owners()
{
    QFETCH(int, manner);
    QFETCH(QByteArray, text);
    QFETCH(quint32, announced);
    QFETCH(int, outcome);
    QFETCH(QString, expected);

    StandInOwner owner(StandInOwner::Manner(manner), text, announced);
    QVERIFY(owner.owning());
    QObject context;
    Answer answer;
    QVERIFY(startRead(&context, answer));
    QTRY_VERIFY_WITH_TIMEOUT(answer.text, kWaitMs);
    QCOMPARE(int(answer.text->outcome), outcome);
    QCOMPARE(answer.text->text, expected);
    // Asked once, and for text only.
    QCOMPARE(owner.requests(), 1);
    // Of a transfer announced beyond the bound nothing is asked for; of one that goes
    // beyond it, no more than the bound and one piece.
    if (announced > quint32(platform::kMaxClipboardTextBytes))
        QCOMPARE(owner.piecesSent(), 0);
    QVERIFY(owner.piecesSent() <= platform::kMaxClipboardTextBytes + 4096);
}

// The program itself may hold the clipboard: its own connection answers meanwhile.
void TestClipboardRead::ownProcessAsOwner()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("rgb(18, 171, 239)"));
    QObject context;
    Answer answer;
    QVERIFY(startRead(&context, answer));
    QTRY_VERIFY_WITH_TIMEOUT(answer.text, kWaitMs);
    QCOMPARE(answer.text->outcome, Outcome::Text);
    QCOMPARE(answer.text->text, QStringLiteral("rgb(18, 171, 239)"));
    QGuiApplication::clipboard()->clear();
}

void TestClipboardRead::noOwner()
{
    QGuiApplication::clipboard()->clear();
    QTRY_VERIFY(QGuiApplication::clipboard()->text().isEmpty());
    QObject context;
    Answer answer;
    QVERIFY(startRead(&context, answer));
    QTRY_VERIFY_WITH_TIMEOUT(answer.text, kWaitMs);
    QCOMPARE(answer.text->outcome, Outcome::NoText);
}

// While the owner keeps silent, a window repaints on the X server.
void TestClipboardRead::windowPaintsWhileOwnerIsSilent()
{
    Swatch swatch;
    swatch.resize(40, 40);
    swatch.show();
    QVERIFY(QTest::qWaitForWindowExposed(&swatch));
    QTRY_COMPARE(serverPixel(swatch, {20, 20}), qRgb(255, 0, 0) & 0xFFFFFF);

    StandInOwner owner(StandInOwner::Manner::Silent, {});
    QVERIFY(owner.owning());
    Answer answer;
    QVERIFY(startRead(&swatch, answer));
    swatch.colour = QColor(0x12, 0xAB, 0xEF);
    swatch.update();
    QTRY_COMPARE(serverPixel(swatch, {20, 20}), qRgb(0x12, 0xAB, 0xEF) & 0xFFFFFF);
    QVERIFY(!answer.text);
    QTRY_VERIFY_WITH_TIMEOUT(answer.text, kWaitMs);
    QCOMPARE(answer.text->outcome, Outcome::NoAnswer);
}

void TestClipboardRead::secondReadWhileWaitingIsDropped()
{
    StandInOwner owner(StandInOwner::Manner::Silent, {});
    QVERIFY(owner.owning());
    QObject context;
    Answer first;
    Answer second;
    QVERIFY(startRead(&context, first));
    QVERIFY(!startRead(&context, second));
    QTRY_VERIFY_WITH_TIMEOUT(first.text, kWaitMs);
    // Once the first has its answer, the next read goes ahead.
    QVERIFY(!second.text);
    QVERIFY(startRead(&context, second));
    QTRY_VERIFY_WITH_TIMEOUT(second.text, kWaitMs);
}

// A window closed while its paste waits gets no answer, and holds up no later read.
void TestClipboardRead::readGoesWithItsContext()
{
    StandInOwner owner(StandInOwner::Manner::Silent, {});
    QVERIFY(owner.owning());
    Answer gone;
    {
        QObject context;
        QVERIFY(startRead(&context, gone));
    }
    QObject context;
    Answer later;
    QVERIFY(startRead(&context, later));
    // The first read's bound ran out before the second's.
    QTRY_VERIFY_WITH_TIMEOUT(later.text, kWaitMs);
    QVERIFY(!gone.text);
}

// The real program, asked to paste while the clipboard's owner keeps silent: it
// repaints what was covered meanwhile, and then says that the owner did not answer.
void TestClipboardRead::boardPaintsWhileOwnerIsSilent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("ozmel"));
    QVERIFY(QFile::copy(qEnvironmentVariable("OZMEL_EXE"), exe));
    auto program = std::make_unique<QProcess>();
    program->setProgram(exe);
    program->start();
    QVERIFY(program->waitForStarted());
    const qint64 pid = program->processId();
    const auto board = [pid](const platform::TopLevelWindow& w) {
        return w.pid == pid && w.title == u"Ozmel";
    };
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(board), kWaitMs);
    const auto window = xcb_window_t(findWindow(board)->id);
    QTRY_VERIFY_WITH_TIMEOUT(isViewable(window), kWaitMs);
    // Inside the sample, which the board paints white; it stands at 0, 0 without
    // a settings file.
    const QPoint probe(20, 15);
    QTRY_COMPARE_WITH_TIMEOUT(rootPixel(probe), QRgb(0xFFFFFF), kWaitMs);

    StandInOwner owner(StandInOwner::Manner::Silent, {});
    QVERIFY(owner.owning());
    QVERIFY(
        xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(window), u"key"_s, u"ctrl+v"_s}));
    // From here the board waits for the owner.
    QTRY_COMPARE_WITH_TIMEOUT(owner.requests(), 1, kWaitMs);

    // A window over the board and gone again: the board has to paint the place anew.
    xcb_connection_t* c = qtConnection();
    const xcb_window_t cover = xcb_generate_id(c);
    const uint32_t values[] = {0xFF00FF, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, rootWindow(c), 0, 0, 320, 120, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, cover);
    xcb_flush(c);
    QTRY_COMPARE_WITH_TIMEOUT(rootPixel(probe), QRgb(0xFF00FF), kWaitMs);
    xcb_destroy_window(c, cover);
    xcb_flush(c);
    QTRY_COMPARE_WITH_TIMEOUT(rootPixel(probe), QRgb(0xFFFFFF), kWaitMs);
    const auto warning = [pid](const platform::TopLevelWindow& w) {
        return w.pid == pid && w.title == u"貼り付けエラー";
    };
    QVERIFY(!findWindow(warning));

    QTRY_VERIFY_WITH_TIMEOUT(findWindow(warning), kWaitMs);
    QCOMPARE(owner.requests(), 1);
    stopProcess(program);
}

QTEST_MAIN(TestClipboardRead)

#include "tst_clipboardread_x11.moc"
