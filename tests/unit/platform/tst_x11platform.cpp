#include "cursorreader.h"
#include "loader.h"
#include "opener.h"
#include "qt/qtclipboard.h"
#include "qt/qtsnapshot.h"
#include "qt/qtwindowsystem.h"
#include "snapshotsource.h"
#include "uniquefd.h"
#include "windowmanager.h"
#include "windowsystem.h"
#include "x11/x11clipboard.h"
#include "x11/x11sharedscreen.h"
#include "x11/x11snapshot.h"
#include "x11/x11windowsystem.h"
#include "xcbtest.h"
#include "xdg/xdgopener.h"
#include "xserverstate.h"

#include <QCursor>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <xcb/xcb.h>

using platform::TopLevelWindow;
using platform::X11WindowSystem;

namespace {

std::vector<uint32_t> cardinalProperty(xcb_window_t window, const char* name)
{
    xcb_connection_t* c = qtConnection();
    const auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + reply->value_len};
}

bool hasAboveState(xcb_window_t window)
{
    const auto states = cardinalProperty(window, "_NET_WM_STATE");
    return std::ranges::count(states, atom(qtConnection(), "_NET_WM_STATE_ABOVE")) == 1;
}

// ICCCM: the window manager keeps WM_STATE (1 normal, 3 iconic) on the clients it manages.
uint32_t wmState(xcb_window_t window)
{
    const auto state = cardinalProperty(window, "WM_STATE");
    return state.empty() ? 0 : state.front();
}

xcb_window_t parentOf(xcb_window_t window)
{
    xcb_window_t parent = XCB_WINDOW_NONE;
    childrenOf(window, &parent);
    return parent;
}

// The root child that holds the window: its frame under a reparenting window manager.
xcb_window_t topOf(xcb_window_t window)
{
    const xcb_window_t root = rootWindow(qtConnection());
    for (xcb_window_t parent = parentOf(window); parent != root && parent != XCB_WINDOW_NONE;
         parent = parentOf(window))
        window = parent;
    return window;
}

// Place in the stacking order of the root's children, bottom first.
qsizetype stackIndex(xcb_window_t window)
{
    const auto stack = childrenOf(rootWindow(qtConnection()));
    return std::ranges::find(stack, topOf(window)) - stack.begin();
}

// A second client of the display: its windows belong to another program, as far as the
// backend can tell, and vanish with its connection.
class OtherClient
{
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_connection); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    xcb_window_t createWindow(xcb_window_t parent = XCB_WINDOW_NONE)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window,
                          parent ? parent : rootWindow(m_connection), 20, 20, 60, 40, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }

    void setText(xcb_window_t window, const char* property, const char* type,
                 const QByteArray& text)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window,
                            atom(m_connection, property), atom(m_connection, type), 8,
                            uint32_t(text.size()), text.constData());
    }

    void setCardinal(xcb_window_t window, const char* property, uint32_t value)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window,
                            atom(m_connection, property), XCB_ATOM_CARDINAL, 32, 1, &value);
    }

    void map(xcb_window_t window) { xcb_map_window(m_connection, window); }
    void destroy(xcb_window_t window) { xcb_destroy_window(m_connection, window); }
    void warpPointer(QPoint to)
    {
        xcb_warp_pointer(m_connection, XCB_WINDOW_NONE, rootWindow(m_connection), 0, 0, 0, 0,
                         int16_t(to.x()), int16_t(to.y()));
    }

    void sync() { roundTrip(m_connection); }

private:
    xcb_connection_t* m_connection;
};

// A window of one flat colour that tells when it has been painted.
class SolidWindow : public QWidget
{
public:
    explicit SolidWindow(QColor colour) : m_colour(colour) {}
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), m_colour);
        painted = true;
    }

private:
    QColor m_colour;
};

// Every visit of the walk, in order.
QList<TopLevelWindow> allWindows(bool* complete = nullptr)
{
    QList<TopLevelWindow> windows;
    const bool result = platform::windowSystem().enumWindows([&](const TopLevelWindow& window) {
        windows.append(window);
        return true;
    });
    if (complete)
        *complete = result;
    return windows;
}

qsizetype visitsOf(const QList<TopLevelWindow>& windows, quint64 id)
{
    return std::ranges::count(windows, id, &TopLevelWindow::id);
}

const TopLevelWindow* find(const QList<TopLevelWindow>& windows, quint64 id)
{
    const auto it = std::ranges::find(windows, id, &TopLevelWindow::id);
    return it == windows.end() ? nullptr : &*it;
}

qreal devicePixelRatio()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

QPoint toDevice(QPoint logical)
{
    return (QPointF(logical) * devicePixelRatio()).toPoint();
}

// Keeps a fixed cursor position, to see which backend the cursor reader asks.
class FixedCursor : public platform::QtWindowSystem
{
public:
    QPoint cursorPos() override { return {-7, 4321}; }
};

// The backends the loader picks with OZMEL_PLATFORM set to asked (unset for a null
// value), while those in use wait aside until the object goes.
class FreshBackends
{
public:
    explicit FreshBackends(const QByteArray& asked)
        : m_windowSystem(platform::Backend<platform::WindowSystem>::install(nullptr)),
          m_snapshots(platform::Backend<platform::SnapshotSource>::install(nullptr)),
          m_opener(platform::Backend<platform::Opener>::install(nullptr)),
          m_clipboard(platform::Backend<platform::ClipboardReader>::install(nullptr)),
          m_asked(qgetenv("OZMEL_PLATFORM")),
          m_askedWasSet(qEnvironmentVariableIsSet("OZMEL_PLATFORM"))
    {
        if (asked.isNull())
            qunsetenv("OZMEL_PLATFORM");
        else
            qputenv("OZMEL_PLATFORM", asked);
        platform::loadBackends();
    }
    ~FreshBackends()
    {
        if (m_askedWasSet)
            qputenv("OZMEL_PLATFORM", m_asked);
        else
            qunsetenv("OZMEL_PLATFORM");
        platform::Backend<platform::WindowSystem>::install(std::move(m_windowSystem));
        platform::Backend<platform::SnapshotSource>::install(std::move(m_snapshots));
        platform::Backend<platform::Opener>::install(std::move(m_opener));
        platform::Backend<platform::ClipboardReader>::install(std::move(m_clipboard));
    }
    FreshBackends(const FreshBackends&) = delete;
    FreshBackends& operator=(const FreshBackends&) = delete;

private:
    std::shared_ptr<platform::WindowSystem> m_windowSystem;
    std::shared_ptr<platform::SnapshotSource> m_snapshots;
    std::shared_ptr<platform::Opener> m_opener;
    std::shared_ptr<platform::ClipboardReader> m_clipboard;
    QByteArray m_asked;
    bool m_askedWasSet;
};

template <typename Backend, typename Capability> bool isA(Capability& backend)
{
    return dynamic_cast<Backend*>(&backend) != nullptr;
}

} // namespace

class TestX11Platform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loaderPicksBackends_data();
    void loaderPicksBackends();
    void cursorReaderAsksInstalledBackend();
    void enumWindows_findsClientWindows_data();
    void enumWindows_findsClientWindows();
    void enumWindows_findsNeverShownQtWindow();
    void enumWindows_stopsWhenVisitorDeclines();
    void visitWindows_vanishedWindowEndsWalk();
    void enumWindows_manyWindowsWithLongTitles();
    void grabPrimaryScreen_givesPaintedPixels();
    void sharedPictureShownAsBackground_data();
    void sharedPictureShownAsBackground();
    void freezeScreens_keepsTheMomentInTheServer();
    void cursorDevicePixel_followsPointer_data();
    void cursorDevicePixel_followsPointer();
    void enumWindows_findsReparentedClientOnce();
    void setTopmost_underWindowManager_data();
    void setTopmost_underWindowManager();
    // After the window manager has ended, which leaves its check window's id on the root.
    void setTopmost_withoutWindowManagerRaises();
};

void TestX11Platform::initTestCase()
{
    // Qt takes the class part of WM_CLASS from this when it creates its first window.
    QCoreApplication::setApplicationName(QStringLiteral("TMainForm"));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestX11Platform::loaderPicksBackends_data()
{
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<bool>("x11");
    QTest::newRow("nothing asked: X11 on an X server") << QByteArray() << true;
    QTest::newRow("x11 asked") << QByteArray("x11") << true;
    QTest::newRow("qt asked: Qt's own on an X server too") << QByteArray("qt") << false;
    QTest::newRow("unknown name left to the X server") << QByteArray("wayland") << true;
}

void TestX11Platform::loaderPicksBackends()
{
    QFETCH(QByteArray, asked);
    QFETCH(bool, x11);
    const FreshBackends fresh(asked);
    QCOMPARE(isA<X11WindowSystem>(platform::windowSystem()), x11);
    QCOMPARE(isA<platform::QtWindowSystem>(platform::windowSystem()), !x11);
    QCOMPARE(isA<platform::X11RootSnapshot>(platform::snapshotSource()), x11);
    QCOMPARE(isA<platform::DisplayServerSnapshot>(platform::snapshotSource()), !x11);
    QCOMPARE(isA<platform::X11ClipboardReader>(platform::clipboardReader()), x11);
    QCOMPARE(isA<platform::QtClipboardReader>(platform::clipboardReader()), !x11);
    QVERIFY(isA<platform::XdgOpener>(platform::opener()));
    // Either way the snapshot is the whole screen in device pixels.
    const std::optional<QImage> shot = platform::snapshotSource().grabPrimaryScreen();
    QVERIFY(shot);
    const QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(shot->size(), (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize());
}

void TestX11Platform::cursorReaderAsksInstalledBackend()
{
    auto previous =
        platform::Backend<platform::WindowSystem>::install(std::make_shared<FixedCursor>());
    QCOMPARE(CursorReader().GetCursorPos(), QPoint(-7, 4321));
    auto fixed = platform::Backend<platform::WindowSystem>::install(std::move(previous));
    QCOMPARE(fixed->cursorPos(), QPoint(-7, 4321));
    QVERIFY(isA<X11WindowSystem>(platform::windowSystem()));
}

void TestX11Platform::enumWindows_findsClientWindows_data()
{
    // A null text leaves the property unset; a pid of -1 leaves _NET_WM_PID unset.
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<int>("frameDepth");
    QTest::addColumn<QByteArray>("wmClass");
    QTest::addColumn<QByteArray>("netWmName");
    QTest::addColumn<QByteArray>("wmName");
    QTest::addColumn<QByteArray>("wmNameType");
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<bool>("visited");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("className");
    QTest::addColumn<qint64>("expectedPid");

    const QByteArray ozmelClass("ozmel\0TMainForm\0", 16);
    QTest::newRow("unmapped, UTF-8 _NET_WM_NAME preferred to WM_NAME")
        << false << 0 << ozmelClass << QByteArray("Ozmel \xe8\x89\xb2") << QByteArray("Other")
        << QByteArray("STRING") << qint64(4242) << true << QStringLiteral("Ozmel 色")
        << QStringLiteral("TMainForm") << qint64(4242);
    QTest::newRow("mapped, Latin-1 WM_NAME only, no pid")
        << true << 0 << QByteArray("inst\0Klasse\0", 12) << QByteArray()
        << QByteArray("Caf\xe9 \xbc") << QByteArray("STRING") << qint64(-1) << true
        << QStringLiteral("Café ¼") << QStringLiteral("Klasse") << qint64(0);
    QTest::newRow("WM_NAME typed UTF8_STRING")
        << false << 0 << ozmelClass << QByteArray() << QByteArray("Gr\xc3\xbcn")
        << QByteArray("UTF8_STRING") << qint64(17) << true << QStringLiteral("Grün")
        << QStringLiteral("TMainForm") << qint64(17);
    QTest::newRow("no title") << false << 0 << ozmelClass << QByteArray() << QByteArray()
                              << QByteArray() << qint64(5) << true << QString()
                              << QStringLiteral("TMainForm") << qint64(5);
    QTest::newRow("pid above 2^31")
        << false << 0 << ozmelClass << QByteArray("Ozmel") << QByteArray() << QByteArray()
        << qint64(4000000000) << true << QStringLiteral("Ozmel") << QStringLiteral("TMainForm")
        << qint64(4000000000);
    QTest::newRow("WM_CLASS without final zero byte")
        << false << 0 << QByteArray("ozmel\0TMainForm", 15) << QByteArray("Ozmel") << QByteArray()
        << QByteArray() << qint64(-1) << true << QStringLiteral("Ozmel")
        << QStringLiteral("TMainForm") << qint64(0);
    QTest::newRow("WM_CLASS with instance name only")
        << false << 0 << QByteArray("TMainForm") << QByteArray("Ozmel") << QByteArray()
        << QByteArray() << qint64(-1) << true << QStringLiteral("Ozmel") << QString() << qint64(0);
    QTest::newRow("inside one class-less frame")
        << true << 1 << ozmelClass << QByteArray("Ozmel") << QByteArray() << QByteArray()
        << qint64(8) << true << QStringLiteral("Ozmel") << QStringLiteral("TMainForm") << qint64(8);
    QTest::newRow("two levels inside class-less frames")
        << true << 2 << ozmelClass << QByteArray("Ozmel") << QByteArray() << QByteArray()
        << qint64(9) << true << QStringLiteral("Ozmel") << QStringLiteral("TMainForm") << qint64(9);
    // What the walk reads is bounded; the instance check needs only the start.
    const QByteArray longTitle = "Ozmel" + QByteArray(64 * 1024, ' ');
    QTest::newRow("long UTF-8 title cut at the bound")
        << false << 0 << ozmelClass << longTitle << QByteArray() << QByteArray() << qint64(3)
        << true << QString::fromUtf8(longTitle.left(platform::kTitleBytesRead))
        << QStringLiteral("TMainForm") << qint64(3);
    QTest::newRow("long Latin-1 title cut at the bound")
        << false << 0 << ozmelClass << QByteArray() << QByteArray(64 * 1024, '\xe9')
        << QByteArray("STRING") << qint64(3) << true << QString(platform::kTitleBytesRead, u'é')
        << QStringLiteral("TMainForm") << qint64(3);
    const auto withInstance = [](qsizetype instanceBytes, const QByteArray& rest) -> QByteArray {
        return QByteArray(instanceBytes, 'i') + '\0' + rest;
    };
    QTest::newRow("long instance name, class within the bound")
        << false << 0 << withInstance(900, QByteArray("TMainForm\0", 10)) << QByteArray("Ozmel")
        << QByteArray() << QByteArray() << qint64(3) << true << QStringLiteral("Ozmel")
        << QStringLiteral("TMainForm") << qint64(3);
    QTest::newRow("class ending with the bound")
        << false << 0 << withInstance(platform::kClassBytesRead - 11, QByteArray("TMainForm\0", 10))
        << QByteArray("Ozmel") << QByteArray() << QByteArray() << qint64(3) << true
        << QStringLiteral("Ozmel") << QStringLiteral("TMainForm") << qint64(3);
    QTest::newRow("class cut by the bound is none")
        << false << 0 << withInstance(platform::kClassBytesRead - 6, QByteArray("TMainForm\0", 10))
        << QByteArray("Ozmel") << QByteArray() << QByteArray() << qint64(3) << true
        << QStringLiteral("Ozmel") << QString() << qint64(3);
    QTest::newRow("instance name beyond the bound, class unseen")
        << false << 0 << withInstance(4000, QByteArray("TMainForm\0", 10)) << QByteArray("Ozmel")
        << QByteArray() << QByteArray() << qint64(3) << true << QStringLiteral("Ozmel") << QString()
        << qint64(3);
    QTest::newRow("without WM_CLASS no client")
        << false << 0 << QByteArray() << QByteArray("Ozmel") << QByteArray("Ozmel")
        << QByteArray("STRING") << qint64(1) << false << QString() << QString() << qint64(0);
}

void TestX11Platform::enumWindows_findsClientWindows()
{
    QFETCH(bool, mapped);
    QFETCH(int, frameDepth);
    QFETCH(QByteArray, wmClass);
    QFETCH(QByteArray, netWmName);
    QFETCH(QByteArray, wmName);
    QFETCH(QByteArray, wmNameType);
    QFETCH(qint64, pid);

    OtherClient other;
    std::vector<xcb_window_t> frames;
    xcb_window_t parent = XCB_WINDOW_NONE;
    for (int i = 0; i < frameDepth; ++i) {
        frames.push_back(other.createWindow(parent));
        parent = frames.back();
        other.map(parent);
    }
    const xcb_window_t window = other.createWindow(parent);
    if (!wmClass.isNull())
        other.setText(window, "WM_CLASS", "STRING", wmClass);
    if (!netWmName.isNull())
        other.setText(window, "_NET_WM_NAME", "UTF8_STRING", netWmName);
    if (!wmName.isNull())
        other.setText(window, "WM_NAME", wmNameType.constData(), wmName);
    if (pid >= 0)
        other.setCardinal(window, "_NET_WM_PID", uint32_t(pid));
    if (mapped)
        other.map(window);
    other.sync();

    bool complete = false;
    const QList<TopLevelWindow> windows = allWindows(&complete);
    QVERIFY(complete);
    for (const xcb_window_t frame : frames)
        QCOMPARE(visitsOf(windows, frame), 0);

    QFETCH(bool, visited);
    QCOMPARE(visitsOf(windows, window), visited ? 1 : 0);
    if (!visited)
        return;
    const TopLevelWindow* found = find(windows, window);
    QTEST(found->title, "title");
    QTEST(found->className, "className");
    QTEST(found->pid, "expectedPid");
}

void TestX11Platform::enumWindows_findsNeverShownQtWindow()
{
    QWidget widget;
    widget.setWindowTitle(QStringLiteral("Ozmel"));
    const quint64 id = widget.winId();

    const QList<TopLevelWindow> windows = allWindows();
    QCOMPARE(visitsOf(windows, id), 1);
    const TopLevelWindow* found = find(windows, id);
    QCOMPARE(found->title, QStringLiteral("Ozmel"));
    QCOMPARE(found->className, QStringLiteral("TMainForm"));
    QCOMPARE(found->pid, QCoreApplication::applicationPid());
}

void TestX11Platform::enumWindows_stopsWhenVisitorDeclines()
{
    OtherClient other;
    for (int i = 0; i < 3; ++i)
        other.setText(other.createWindow(), "WM_CLASS", "STRING", QByteArray("a\0B\0", 4));
    other.sync();

    int visits = 0;
    const bool complete = platform::windowSystem().enumWindows([&](const TopLevelWindow&) {
        ++visits;
        return false;
    });
    QCOMPARE(visits, 1);
    QVERIFY(complete);
}

void TestX11Platform::visitWindows_vanishedWindowEndsWalk()
{
    OtherClient other;
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(other.createWindow());
        other.setText(windows.back(), "WM_CLASS", "STRING", QByteArray("a\0B\0", 4));
    }
    other.sync();
    X11WindowSystem x11(qtConnection());
    QCOMPARE(x11.clientWindows().size() >= 3, true);

    other.destroy(windows[1]);
    other.sync();
    QList<quint64> visited;
    QVERIFY(!x11.visitWindows(windows, [&](const TopLevelWindow& window) {
        visited.append(window.id);
        return true;
    }));
    QCOMPARE(visited, QList<quint64>{windows[0]});

    // The replies left behind must not get in the way of the next walk.
    const QList<TopLevelWindow> after = allWindows();
    QCOMPARE(visitsOf(after, windows[2]), 1);
    QCOMPARE(visitsOf(after, windows[1]), 0);
}

// More windows than the walk asks about at once, each with a title far beyond what it
// reads: every one is visited in order with the start of its title, and a walk that
// stops among them leaves nothing behind for the next.
void TestX11Platform::enumWindows_manyWindowsWithLongTitles()
{
    constexpr int kWindows = 1000;
    OtherClient other;
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < kWindows; ++i) {
        windows.push_back(other.createWindow());
        const QByteArray number = QByteArray::number(i);
        other.setText(windows.back(), "WM_CLASS", "STRING",
                      "w" + number + '\0' + "C" + number + '\0');
        other.setText(windows.back(), "_NET_WM_NAME", "UTF8_STRING",
                      number + ' ' + QByteArray(64 * 1024 - number.size() - 1, 'x'));
        other.setCardinal(windows.back(), "_NET_WM_PID", uint32_t(100000 + i));
        if (i % 100 == 0)
            other.sync();
    }
    other.sync();

    bool complete = false;
    const QList<TopLevelWindow> all = allWindows(&complete);
    QVERIFY(complete);
    QList<quint64> order;
    for (int i = 0; i < kWindows; ++i) {
        const TopLevelWindow* w = find(all, windows[i]);
        QVERIFY(w);
        const QByteArray number = QByteArray::number(i);
        QCOMPARE(w->className, QString::fromUtf8("C" + number));
        QCOMPARE(w->pid, 100000 + i);
        QCOMPARE(w->title.toUtf8().size(), platform::kTitleBytesRead);
        QVERIFY(w->title.startsWith(QString::fromUtf8(number + ' ')));
        order.append(w->id);
    }
    // The root's children come in stacking order, and so does the walk.
    QVERIFY(std::ranges::is_sorted(order, {}, [&](quint64 id) {
        return std::ranges::find(all, id, &TopLevelWindow::id) - all.begin();
    }));

    int visits = 0;
    QVERIFY(platform::windowSystem().enumWindows([&](const TopLevelWindow& w) {
        ++visits;
        return w.id != windows[kWindows / 2];
    }));
    QVERIFY(visits > kWindows / 2);
    QVERIFY(visits < int(all.size()));
    const QList<TopLevelWindow> again = allWindows(&complete);
    QVERIFY(complete);
    QCOMPARE(again.size(), all.size());
    QCOMPARE(find(again, windows.back())->className,
             QString::fromUtf8("C" + QByteArray::number(kWindows - 1)));
}

void TestX11Platform::grabPrimaryScreen_givesPaintedPixels()
{
    // Channels all different, so that an exchange of red and blue shows.
    const QColor colour(0xc8, 0x40, 0x1e);
    SolidWindow window(colour);
    window.setWindowFlag(Qt::FramelessWindowHint);
    const QRect logical(100, 60, 40, 30);
    window.setGeometry(logical);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.painted);

    const std::optional<QImage> shot = platform::snapshotSource().grabPrimaryScreen();
    QVERIFY(shot);
    const QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(shot->size(), screen->size() * screen->devicePixelRatio());
    const QRect device(toDevice(logical.topLeft()), logical.size() * devicePixelRatio());
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            if (shot->pixel(x, y) != colour.rgb())
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shot->pixel(x, y), 8, 16, QLatin1Char('0'))));
        }
    }
    // pixel() hides the top byte of a Format_RGB32 word, which Qt's drawing and
    // conversions take as opaque; a 24-bit screen leaves it as it likes.
    QCOMPARE(shot->format(), QImage::Format_RGB32);
    for (const int y : {0, device.top()}) {
        const auto* words = reinterpret_cast<const quint32*>(shot->constScanLine(y));
        for (int x = 0; x < shot->width(); ++x) {
            if (words[x] >> 24 != 0xff)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not opaque").arg(x).arg(y)));
        }
    }
}

void TestX11Platform::sharedPictureShownAsBackground_data()
{
    QTest::addColumn<bool>("inSharedMemory");
    QTest::newRow("picture in the program's memory") << false;
    QTest::newRow("picture in shared memory already") << true;
}

void TestX11Platform::sharedPictureShownAsBackground()
{
    QFETCH(bool, inSharedMemory);
    const QSize size(97, 61);
    const qsizetype bytes = qsizetype(size.width()) * 4 * size.height();
    platform::UniqueFd memory;
    void* mapped = nullptr;
    QImage picture;
    if (inSharedMemory) {
        memory.reset(memfd_create("picture", MFD_CLOEXEC));
        QVERIFY(memory.get() >= 0 && ftruncate(memory.get(), bytes) == 0);
        mapped = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, memory.get(), 0);
        QVERIFY(mapped != MAP_FAILED);
        picture =
            QImage(static_cast<uchar*>(mapped), size.width(), size.height(), QImage::Format_RGB32);
    } else {
        picture = QImage(size, QImage::Format_RGB32);
    }
    const auto cleanup = qScopeGuard([&] {
        if (mapped)
            munmap(mapped, size_t(bytes));
    });
    // Every pixel its own colour, the top bytes clear, as a compositor may leave them.
    const auto colour = [](int x, int y) { return quint32(x * 2 << 16 | y * 3 << 8 | (x ^ y)); };
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            reinterpret_cast<quint32*>(picture.scanLine(y))[x] = colour(x, y);

    QWindow window;
    window.setFlag(Qt::FramelessWindowHint);
    window.setFlag(Qt::X11BypassWindowManagerHint);
    window.setGeometry(QRect(QPoint(40, 30), size / devicePixelRatio()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const platform::X11SharedScreen shown(picture, std::move(memory));
    QVERIFY(shown.showAsBackground(window));
    const QPoint at = toDevice(window.geometry().topLeft());
    QTRY_VERIFY([&] {
        const std::optional<QImage> screen = platform::snapshotSource().grabPrimaryScreen();
        if (!screen)
            return false;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if ((screen->pixel(at + QPoint(x, y)) & 0xFFFFFF) != colour(x, y))
                    return false;
        return true;
    }());
    // The picture's own pixels, opaque, where the program reads them.
    QCOMPARE(shown.pixel({5, 7}), 0xFF000000u | colour(5, 7));
}

// The frozen screen stays as it was when taken however the screen changes; its
// pixels are read back exactly and opaque, and a window shows it as its background
// with nothing painted by the program.
void TestX11Platform::freezeScreens_keepsTheMomentInTheServer()
{
    const auto screenPixel = [](QPoint p) {
        return xserver::rootPixels(QRect(p, QSize(1, 1))).pixel(0, 0);
    };
    const QColor colour(0xc8, 0x40, 0x1e);
    auto window = std::make_unique<SolidWindow>(colour);
    window->setWindowFlag(Qt::FramelessWindowHint);
    const QRect logical(100, 60, 40, 30);
    window->setGeometry(logical);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY(window->painted);
    QTRY_COMPARE(screenPixel(toDevice(logical.topLeft())), colour.rgb());

    QScreen* screen = QGuiApplication::primaryScreen();
    const auto frozen = platform::snapshotSource().freezeScreens({screen});
    QVERIFY(frozen);
    QCOMPARE(frozen->size(), size_t(1));
    const platform::FrozenScreen& picture = *frozen->front();
    QCOMPARE(picture.size(), screen->size() * screen->devicePixelRatio());
    // Gone from the screen, the window stays in the picture.
    window.reset();
    const QRect device(toDevice(logical.topLeft()), logical.size() * devicePixelRatio());
    QTRY_VERIFY(screenPixel(device.topLeft()) != colour.rgb());

    const QRect around = device.adjusted(-2, -2, 2, 2);
    const QImage pixels = picture.pixels(around);
    QCOMPARE(pixels.size(), around.size());
    QCOMPARE(pixels.format(), QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* words = reinterpret_cast<const quint32*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            QCOMPARE(words[x] >> 24, 0xffu);
            if (device.contains(around.topLeft() + QPoint(x, y)))
                QCOMPARE(QRgb(words[x]), colour.rgb());
        }
    }
    // Cut at the picture's edge.
    QCOMPARE(picture.pixels(QRect(QPoint(-5, -5), QSize(10, 10))).size(), QSize(5, 5));
    QCOMPARE(picture.pixel(device.center()), colour.rgb());

    QWindow shown;
    shown.setFlag(Qt::FramelessWindowHint);
    shown.setGeometry(screen->geometry());
    QVERIFY(picture.showAsBackground(shown));
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QTRY_COMPARE(screenPixel(device.topLeft()), colour.rgb());
    QCOMPARE(screenPixel(device.bottomRight()), colour.rgb());
}

void TestX11Platform::cursorDevicePixel_followsPointer_data()
{
    QTest::addColumn<bool>("throughQt");
    QTest::addColumn<QPoint>("to");
    // Odd device pixels are the ones lost when Qt scales logical coordinates.
    QTest::newRow("warped to an odd device pixel") << false << QPoint(301, 203);
    QTest::newRow("set through Qt") << true << QPoint(150, 100);
}

void TestX11Platform::cursorDevicePixel_followsPointer()
{
    QFETCH(bool, throughQt);
    QFETCH(QPoint, to);
    if (throughQt) {
        QCursor::setPos(to);
        QCOMPARE(platform::windowSystem().cursorDevicePixel(), toDevice(to));
        QCOMPARE(platform::windowSystem().cursorPos(), to);
    } else {
        OtherClient other;
        other.warpPointer(to);
        other.sync();
        QCOMPARE(platform::windowSystem().cursorDevicePixel(), to);
    }
}

void TestX11Platform::enumWindows_findsReparentedClientOnce()
{
    WindowManager windowManager;
    QVERIFY(windowManager.waitUntilRunning());

    QWidget shown;
    shown.setWindowTitle(QStringLiteral("Ozmel"));
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    const xcb_window_t id = shown.winId();
    const xcb_window_t root = rootWindow(qtConnection());
    QTRY_VERIFY(parentOf(id) != root);
    QWidget hidden;
    hidden.setWindowTitle(QStringLiteral("Ozmel"));
    const xcb_window_t hiddenId = hidden.winId();

    const QList<TopLevelWindow> windows = allWindows();
    QCOMPARE(visitsOf(windows, id), 1);
    QCOMPARE(find(windows, id)->pid, QCoreApplication::applicationPid());
    QCOMPARE(find(windows, id)->className, QStringLiteral("TMainForm"));
    QCOMPARE(visitsOf(windows, hiddenId), 1);
    for (xcb_window_t frame = parentOf(id); frame != root; frame = parentOf(frame))
        QCOMPARE(visitsOf(windows, frame), 0);
}

void TestX11Platform::setTopmost_underWindowManager_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("shown") << QStringLiteral("shown");
    QTest::newRow("not shown yet") << QStringLiteral("unshown");
    QTest::newRow("minimised") << QStringLiteral("minimised");
}

void TestX11Platform::setTopmost_underWindowManager()
{
    QFETCH(QString, state);
    WindowManager windowManager;
    QVERIFY(windowManager.waitUntilRunning());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Pinned"));
    const xcb_window_t id = window.winId();
    constexpr uint32_t normalState = 1;
    constexpr uint32_t iconicState = 3;
    if (state != QLatin1String("unshown")) {
        window.show();
        QTRY_COMPARE(wmState(id), normalState);
    }
    if (state == QLatin1String("minimised")) {
        window.showMinimized();
        QTRY_COMPARE(wmState(id), iconicState);
    }

    platform::windowSystem().setTopmost(window.windowHandle(), true);
    QCOMPARE(window.winId(), id);
    QTRY_VERIFY(hasAboveState(id));
    if (state == QLatin1String("unshown")) {
        window.show();
        QTRY_COMPARE(wmState(id), normalState);
        QVERIFY(hasAboveState(id));
    }
    if (state != QLatin1String("minimised")) {
        // A window shown later would go on top, unless the window manager keeps ours above.
        QWidget later;
        later.show();
        QTRY_COMPARE(wmState(later.winId()), normalState);
        QTRY_VERIFY(stackIndex(id) > stackIndex(later.winId()));
    }

    platform::windowSystem().setTopmost(window.windowHandle(), false);
    QCOMPARE(window.winId(), id);
    QTRY_VERIFY(!hasAboveState(id));
}

void TestX11Platform::setTopmost_withoutWindowManagerRaises()
{
    QWidget lower;
    QWidget upper;
    for (QWidget* window : {&lower, &upper}) {
        window->setGeometry(200, 200, 80, 60);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    const xcb_window_t id = lower.winId();
    QVERIFY(stackIndex(id) < stackIndex(upper.winId()));

    platform::windowSystem().setTopmost(lower.windowHandle(), true);
    QCOMPARE(lower.winId(), id);
    QVERIFY(stackIndex(id) > stackIndex(upper.winId()));
    // Left for a window manager that starts later.
    QVERIFY(hasAboveState(id));

    platform::windowSystem().setTopmost(lower.windowHandle(), false);
    QVERIFY(!hasAboveState(id));
}

QTEST_MAIN(TestX11Platform)
#include "tst_x11platform.moc"
