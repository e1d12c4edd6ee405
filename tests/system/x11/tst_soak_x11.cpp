#include "inifile.h"
#include "settings.h"
#include "settingsdiff.h"
#include "x11/xcbreply.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

// The real program under a stream of random input for a bounded time: clicks,
// double clicks, drags, right clicks, menu choices and typing, into the main
// window and into every dialog, box, menu and picker that opens. Whatever opens
// is closed again, so the run never waits on a modal window. The program must
// keep answering the window manager's ping, must end normally at the close, and
// must leave a settings file that keeps the user's lines and reads back.
//
// The run is on a private X server without a window manager, so every top-level
// window of the program is a child of the root window.

using platform::own;

namespace {

// Another seed, to look for trouble by hand, comes from OZMEL_SOAK_SEED.
const quint32 kSeed = qEnvironmentVariableIsSet("OZMEL_SOAK_SEED")
                          ? quint32(qEnvironmentVariableIntValue("OZMEL_SOAK_SEED"))
                          : 424242u;
constexpr qint64 kSoakMs = 60000;

QByteArray initialSettings()
{
    return QByteArrayLiteral("; the user's own notes\r\n[Mine]\r\nkeep=1\r\n\r\n"
                             "[Quarn]\r\nLeft=200\r\nTop=150\r\nMultiExec=0\r\nUnknown=kept\r\n"
                             "[After]\r\nLeft=9\r\n");
}

struct Window
{
    xcb_window_t id = 0;
    QRect geometry;
    QString title;
    QByteArray type;               // the name of its _NET_WM_WINDOW_TYPE atom, without the prefix
    bool overrideRedirect = false; // Qt's menus and tooltips

    bool isMenu() const { return overrideRedirect && type != "TOOLTIP"; }
};

// A connection of the test's own, so that the ping's answers and the errors of
// windows that vanished meanwhile reach nobody else.
class XDisplay
{
public:
    XDisplay()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_root = screen->root;
        m_screen = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        // The program answers a ping at the root window, to the clients that
        // listen there for the structure of the root or of its children.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }
    ~XDisplay() { xcb_disconnect(m_c); }

    bool ok() const { return m_root != 0; }
    QRect screen() const { return m_screen; }

    xcb_atom_t atom(const char* name)
    {
        auto it = m_atoms.find(name);
        if (it != m_atoms.end())
            return it->second;
        return m_atoms[name] = platform::internAtom(m_c, name);
    }

    QByteArray property(xcb_window_t w, xcb_atom_t property)
    {
        auto cookie = xcb_get_property(m_c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
        const auto r = own(xcb_get_property_reply(m_c, cookie, nullptr));
        if (!r)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                          xcb_get_property_value_length(r.get()));
    }

    QByteArray atomName(xcb_atom_t a)
    {
        auto cookie = xcb_get_atom_name(m_c, a);
        const auto r = own(xcb_get_atom_name_reply(m_c, cookie, nullptr));
        if (!r)
            return {};
        return QByteArray(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()));
    }

    // The mapped top-level windows of the process, bottom to top.
    QList<Window> windowsOf(qint64 pid)
    {
        QList<Window> windows;
        auto cookie = xcb_query_tree(m_c, m_root);
        const auto tree = own(xcb_query_tree_reply(m_c, cookie, nullptr));
        if (!tree)
            return windows;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t w = children[i];
            const QByteArray pidValue = property(w, atom("_NET_WM_PID"));
            if (pidValue.size() != 4 ||
                qint64(*reinterpret_cast<const quint32*>(pidValue.constData())) != pid)
                continue;
            auto ac = xcb_get_window_attributes(m_c, w);
            const auto attributes = own(xcb_get_window_attributes_reply(m_c, ac, nullptr));
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            const bool overrideRedirect = attributes && attributes->override_redirect;
            if (!viewable)
                continue;
            auto gc = xcb_get_geometry(m_c, w);
            const auto g = own(xcb_get_geometry_reply(m_c, gc, nullptr));
            if (!g)
                continue;
            Window window;
            window.id = w;
            window.overrideRedirect = overrideRedirect;
            window.geometry = QRect(g->x, g->y, g->width, g->height);
            window.title = QString::fromUtf8(property(w, atom("_NET_WM_NAME")));
            // Qt puts a KDE type of its own first.
            const QByteArray types = property(w, atom("_NET_WM_WINDOW_TYPE"));
            for (qsizetype k = 0; k + 4 <= types.size() && window.type.isEmpty(); k += 4) {
                const QByteArray name =
                    atomName(*reinterpret_cast<const xcb_atom_t*>(types.constData() + k));
                if (name.startsWith("_NET_WM_WINDOW_TYPE_"))
                    window.type = name.mid(int(strlen("_NET_WM_WINDOW_TYPE_")));
            }
            windows.append(window);
        }
        drain();
        return windows;
    }

    void focus(xcb_window_t w)
    {
        xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        xcb_flush(m_c);
    }

    // A WM_PROTOCOLS message, as a window manager sends it.
    void sendProtocol(xcb_window_t w, xcb_atom_t protocol)
    {
        xcb_client_message_event_t e;
        memset(&e, 0, sizeof e);
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = atom("WM_PROTOCOLS");
        e.data.data32[0] = protocol;
        e.data.data32[1] = XCB_CURRENT_TIME;
        e.data.data32[2] = w;
        xcb_send_event(m_c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        xcb_flush(m_c);
    }

    // True when the window's owner answered _NET_WM_PING within the time.
    // Where a top-level window is now; empty when it is gone.
    QRect geometryOf(xcb_window_t w)
    {
        auto cookie = xcb_get_geometry(m_c, w);
        const auto g = own(xcb_get_geometry_reply(m_c, cookie, nullptr));
        return g ? QRect(g->x, g->y, g->width, g->height) : QRect();
    }

    bool ping(xcb_window_t w, int ms)
    {
        drain();
        sendProtocol(w, atom("_NET_WM_PING"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            while (const auto e = own(xcb_poll_for_event(m_c))) {
                if ((e->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
                    continue;
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e.get());
                if (m->window == m_root && m->data.data32[0] == atom("_NET_WM_PING") &&
                    m->data.data32[2] == w)
                    return true;
            }
            QThread::msleep(10);
        }
        return false;
    }

private:
    void drain()
    {
        while (own(xcb_poll_for_event(m_c))) {
        }
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    QRect m_screen;
    std::map<std::string, xcb_atom_t> m_atoms;
};

} // namespace

class TestSoakX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void randomInputNeverCrashesOrHangs();

private:
    bool xdo(const QStringList& args);
    void note(const QString& action);
    QString lastActions() const;
    std::optional<Window> mainWindow(const QList<Window>& windows) const;
    void settle(xcb_window_t window);
    void actOnMainWindow(const Window& main);
    void actOnOtherWindow(const Window& w);
    QPoint pointIn(const QRect& r);
    QString randomText();

    QTemporaryDir m_dir;
    QProcess m_program;
    std::unique_ptr<XDisplay> m_x;
    QRandomGenerator m_random{kSeed};
    std::deque<QString> m_recent; // the last actions, shown when something goes wrong
    std::map<QString, int> m_actions;
    std::map<QString, int> m_opened;
    std::map<xcb_window_t, int> m_closeAttempts;
};

void TestSoakX11::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString exe = qEnvironmentVariable("OZMEL_EXE");
    QVERIFY2(QFile::exists(exe), "OZMEL_EXE names the program");
    QVERIFY(QFile::copy(exe, m_dir.filePath(QStringLiteral("ozmel"))));
    QFile ini(m_dir.filePath(QStringLiteral("ozmel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(initialSettings());
    ini.close();
    m_x = std::make_unique<XDisplay>();
    QVERIFY2(m_x->ok(), "an X server to talk to");
}

void TestSoakX11::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

bool TestSoakX11::xdo(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit;
}

void TestSoakX11::note(const QString& action)
{
    m_recent.push_back(action);
    if (m_recent.size() > 40)
        m_recent.pop_front();
    ++m_actions[action.section(QLatin1Char(' '), 0, 0)];
}

QString TestSoakX11::lastActions() const
{
    QString text = QStringLiteral("last actions:");
    for (const QString& a : m_recent)
        text += QStringLiteral("\n  ") + a;
    return text;
}

std::optional<Window> TestSoakX11::mainWindow(const QList<Window>& windows) const
{
    for (const Window& w : windows)
        if (w.title == u"Ozmel" && w.geometry.size() == QSize(320, 120))
            return w;
    return std::nullopt;
}

void TestSoakX11::settle(xcb_window_t window)
{
    // The board follows a background drag after the input has been read, so the
    // next action must aim at where it came to rest: a click meant for the board
    // at its old place can land on its exit button. The ping's answer means the
    // program has read the drag; then the place must hold still for a moment.
    m_x->ping(window, 5000);
    QElapsedTimer clock;
    clock.start();
    QRect last = m_x->geometryOf(window);
    int still = 0;
    while (still < 3 && clock.elapsed() < 2000) {
        QTest::qWait(30);
        const QRect now = m_x->geometryOf(window);
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

QPoint TestSoakX11::pointIn(const QRect& r)
{
    // Only the part on the screen can be clicked.
    const QRect on = r.intersected(m_x->screen().adjusted(1, 1, -1, -1));
    if (on.isEmpty())
        return m_x->screen().center();
    return QPoint(on.left() + int(m_random.bounded(on.width())),
                  on.top() + int(m_random.bounded(on.height())));
}

QString TestSoakX11::randomText()
{
    // Digits and hexadecimal letters for the value entries, format characters
    // for the direct format, and characters with and without a CP932 form.
    static const QStringList pieces = {
        u"0"_s,    u"7"_s,
        u"12"_s,   u"255"_s,
        u"300"_s,  u"-1"_s,
        u"a"_s,    u"F"_s,
        u"ff"_s,   u"x"_s,
        u"%"_s,    u"%06X"_s,
        u"%d"_s,   u"%s"_s,
        u"%%"_s,   u"#"_s,
        u"&"_s,    u"\""_s,
        u"'"_s,    u" "_s,
        u"文字"_s, u"ｱ"_s,
        u"€"_s,    u"ü"_s,
        u"Ω"_s,    u"longer text than fits"_s,
    };
    QString text;
    const int n = 1 + int(m_random.bounded(4));
    for (int i = 0; i < n; ++i)
        text += pieces[int(m_random.bounded(int(pieces.size())))];
    return text;
}

void TestSoakX11::actOnMainWindow(const Window& main)
{
    const QPoint origin = main.geometry.topLeft();
    // Everything but the exit button, which would end the run early.
    auto boardPoint = [&] {
        for (;;) {
            const QPoint p(int(m_random.bounded(320)), int(m_random.bounded(120)));
            if (!QRect(296, 4, 20, 19).contains(p))
                return origin + p;
        }
    };
    auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    // The buttons are small; half the clicks aim at one of the controls.
    static const QList<QRect> controls = {
        {191, 15, 18, 16}, // copy
        {192, 38, 16, 15}, // which colour is edited
        {215, 12, 8, 19},  // settings dialog
        {214, 38, 7, 14},  // picker
        {272, 8, 13, 11},  // position lock
        {286, 8, 14, 11},  // minimise
        {9, 19, 175, 33},  // sample
        {232, 29, 71, 23}, // status and code
        {11, 60, 26, 48},  // value entries, when shown
    };
    const int choice = int(m_random.bounded(100));
    if (choice < 35) {
        QPoint p = boardPoint();
        if (m_random.bounded(2) == 0) {
            const QRect c = controls[int(m_random.bounded(int(controls.size())))];
            p = origin + c.topLeft() +
                QPoint(int(m_random.bounded(c.width())), int(m_random.bounded(c.height())));
        }
        note(QStringLiteral("click %1,%2").arg(p.x()).arg(p.y()));
        xdo(QStringList{u"mousemove"_s} + at(p) + QStringList{u"click"_s, u"1"_s});
    } else if (choice < 40) {
        const QPoint p = boardPoint();
        note(QStringLiteral("doubleclick %1,%2").arg(p.x()).arg(p.y()));
        xdo(QStringList{u"mousemove"_s} + at(p) +
            QStringList{u"click"_s, u"--repeat"_s, u"2"_s, u"1"_s});
    } else if (choice < 60) {
        // Most drags start on a slider row, where the knobs are; the others move
        // the window, always to a place on the screen.
        QPoint from = boardPoint();
        if (m_random.bounded(3) != 0)
            from = origin + QPoint(40 + int(m_random.bounded(268)),
                                   QList{70, 86, 100}[int(m_random.bounded(3))]);
        const QPoint to = pointIn(QRect(from - QPoint(300, 200), QSize(600, 400)));
        note(QStringLiteral("drag %1,%2 to %3,%4")
                 .arg(from.x())
                 .arg(from.y())
                 .arg(to.x())
                 .arg(to.y()));
        QStringList args =
            QStringList{u"mousemove"_s} + at(from) + QStringList{u"mousedown"_s, u"1"_s};
        const int steps = 2 + int(m_random.bounded(6));
        for (int i = 1; i <= steps; ++i)
            args += QStringList{u"mousemove"_s} + at(from + (to - from) * i / steps) +
                    QStringList{u"sleep"_s, u"0.02"_s};
        args += QStringList{u"mouseup"_s, u"1"_s};
        xdo(args);
        settle(main.id);
    } else if (choice < 75) {
        const QPoint p = boardPoint();
        note(QStringLiteral("rightclick %1,%2").arg(p.x()).arg(p.y()));
        xdo(QStringList{u"mousemove"_s} + at(p) + QStringList{u"click"_s, u"3"_s});
    } else if (choice < 90) {
        const QString text = randomText();
        note(QStringLiteral("type %1").arg(text));
        m_x->focus(main.id);
        xdo({u"type"_s, u"--delay"_s, u"5"_s, u"--"_s, text});
    } else {
        static const QStringList keys = {u"ctrl+c"_s, u"ctrl+v"_s, u"Tab"_s,    u"BackSpace"_s,
                                         u"Delete"_s, u"Return"_s, u"Escape"_s, u"Up"_s,
                                         u"Down"_s,   u"space"_s};
        const QString key = keys[int(m_random.bounded(int(keys.size())))];
        note(QStringLiteral("key %1").arg(key));
        m_x->focus(main.id);
        xdo({u"key"_s, key});
    }
}

void TestSoakX11::actOnOtherWindow(const Window& w)
{
    const bool menu = w.isMenu();
    int& attempts = m_closeAttempts[w.id];
    if (attempts == 0)
        ++m_opened[menu ? QStringLiteral("menu") : w.title];
    // A few random steps inside, then it is closed; past a few tries each
    // closing is forced harder.
    if (attempts == 0 && m_random.bounded(4) != 0 && !menu) {
        m_closeAttempts[w.id] = -int(1 + m_random.bounded(6));
        attempts = m_closeAttempts[w.id];
    }
    if (attempts < 0) {
        ++attempts;
        if (attempts == 0)
            attempts = 1;
        const QPoint p = pointIn(w.geometry);
        if (m_random.bounded(2) == 0) {
            note(QStringLiteral("click-in %1 %2,%3").arg(w.title).arg(p.x()).arg(p.y()));
            xdo({u"mousemove"_s, QString::number(p.x()), QString::number(p.y()), u"click"_s,
                 m_random.bounded(5) == 0 ? u"3"_s : u"1"_s});
        } else {
            const QString text = randomText();
            note(QStringLiteral("type-in %1 %2").arg(w.title, text));
            m_x->focus(w.id);
            xdo({u"type"_s, u"--delay"_s, u"5"_s, u"--"_s, text});
            if (m_random.bounded(3) == 0)
                xdo({u"key"_s, u"Tab"_s});
        }
        return;
    }
    ++attempts;
    if (menu) {
        // Down from no active item reaches the first, and goes round.
        const int downs = 1 + int(m_random.bounded(9));
        QStringList args{u"key"_s};
        for (int i = 0; i < downs; ++i)
            args << u"Down"_s;
        const bool choose = m_random.bounded(4) != 0 && attempts < 4;
        args << (choose ? u"Return"_s : u"Escape"_s);
        note(QStringLiteral("menu %1 x Down, %2")
                 .arg(downs)
                 .arg(choose ? u"Return"_s : u"Escape"_s));
        xdo(args);
        return;
    }
    m_x->focus(w.id);
    switch (attempts % 3) {
    case 1:
        note(QStringLiteral("close %1 with Escape").arg(w.title));
        xdo({u"key"_s, u"Escape"_s});
        break;
    case 2:
        note(QStringLiteral("close %1 with Return").arg(w.title));
        xdo({u"key"_s, u"Return"_s});
        break;
    default: {
        const QPoint p = pointIn(w.geometry);
        note(QStringLiteral("close %1 by a click at %2,%3").arg(w.title).arg(p.x()).arg(p.y()));
        xdo({u"mousemove"_s, QString::number(p.x()), QString::number(p.y()), u"click"_s, u"1"_s});
        break;
    }
    }
}

void TestSoakX11::randomInputNeverCrashesOrHangs()
{
    qInfo("input from seed %u for %lld s", kSeed, kSoakMs / 1000);
    m_program.setProgram(m_dir.filePath(QStringLiteral("ozmel")));
    // The help command hands its file to the desktop's opener; with nothing on
    // the path it finds none, and the run starts no other program.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), m_dir.filePath(QStringLiteral("no-programs")));
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start();
    QVERIFY(m_program.waitForStarted());
    const qint64 pid = m_program.processId();

    QElapsedTimer clock;
    clock.start();
    std::optional<Window> main;
    while (!main && clock.elapsed() < 15000) {
        main = mainWindow(m_x->windowsOf(pid));
        QTest::qWait(50);
    }
    QVERIFY2(main, "the main window appeared");

    QElapsedTimer sincePing;
    sincePing.start();
    QElapsedTimer withoutMain;
    bool closing = false;
    QElapsedTimer quiet; // since the last other window was seen, while closing
    for (;;) {
        QVERIFY2(m_program.state() == QProcess::Running,
                 qPrintable(QStringLiteral("the program ended: exit %1, %2\n%3")
                                .arg(m_program.exitCode())
                                .arg(m_program.exitStatus() == QProcess::CrashExit ? u"crashed"_s
                                                                                   : u"normally"_s)
                                .arg(lastActions())));
        const QList<Window> windows = m_x->windowsOf(pid);
        main = mainWindow(windows);
        // A menu keeps its window from one opening to the next: its count of
        // tries starts again each time it opens.
        for (auto it = m_closeAttempts.begin(); it != m_closeAttempts.end();) {
            const bool shown = std::any_of(windows.begin(), windows.end(),
                                           [&](const Window& w) { return w.id == it->first; });
            it = shown ? std::next(it) : m_closeAttempts.erase(it);
        }
        QList<Window> others;
        for (const Window& w : windows) {
            if (main && w.id == main->id)
                continue;
            if (w.type == "TOOLTIP")
                continue; // goes by itself
            others.append(w);
        }

        if (!main && others.isEmpty()) {
            // Showing or hiding the frame maps the window anew.
            if (!withoutMain.isValid())
                withoutMain.start();
            QVERIFY2(withoutMain.elapsed() < 5000,
                     qPrintable(QStringLiteral("the main window is gone\n") + lastActions()));
            QTest::qWait(50);
            continue;
        }
        withoutMain.invalidate();

        if (main && sincePing.elapsed() > 2000) {
            QVERIFY2(m_x->ping(main->id, 5000),
                     qPrintable(QStringLiteral("the program stopped answering\n") + lastActions()));
            sincePing.restart();
        }

        if (!others.isEmpty()) {
            // The topmost one takes the input.
            const Window& top = others.last();
            QVERIFY2(
                m_closeAttempts[top.id] < 30,
                qPrintable(QStringLiteral("%1 does not close\n").arg(top.title) + lastActions()));
            if (closing)
                m_closeAttempts[top.id] = qMax(m_closeAttempts[top.id], 1);
            actOnOtherWindow(top);
            quiet.invalidate();
        } else if (clock.elapsed() < kSoakMs) {
            actOnMainWindow(*main);
        } else {
            // Time is up: the close may come once nothing else has been open
            // for a moment.
            closing = true;
            if (!quiet.isValid())
                quiet.start();
            if (quiet.elapsed() > 1000)
                break;
        }
        QTest::qWait(int(10 + m_random.bounded(60)));
        if (clock.elapsed() > kSoakMs + 60000)
            QFAIL(qPrintable(QStringLiteral("the open windows did not close\n") + lastActions()));
    }

    QString counts;
    for (const auto& [action, count] : m_actions)
        counts += QStringLiteral(" %1:%2").arg(action).arg(count);
    qInfo("actions:%s", qPrintable(counts));
    QString opened;
    for (const auto& [title, count] : m_opened)
        opened += QStringLiteral(" [%1]:%2").arg(title).arg(count);
    qInfo("windows opened:%s", qPrintable(opened));

    // The window manager's close.
    QVERIFY(main);
    m_x->sendProtocol(main->id, m_x->atom("WM_DELETE_WINDOW"));
    QVERIFY2(m_program.waitForFinished(15000), "the program ended at the close");
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);

    // The file keeps the user's lines, and every key line the program wrote is
    // one it can read back.
    QFile ini(m_dir.filePath(QStringLiteral("ozmel.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray after = ini.readAll();
    QCOMPARE(settingsdiff::unexpectedDifference(initialSettings(), after), QString());
    std::map<QByteArray, QByteArray> values;
    bool inSection = false;
    for (const settingsdiff::Line& line : settingsdiff::split(after)) {
        if (const auto name = settingsdiff::sectionName(line.text)) {
            inSection = settingsdiff::sameAsciiName(*name, "Quarn");
            continue;
        }
        const QByteArrayView name = settingsdiff::keyName(line.text);
        if (!inSection || !settingsdiff::isProgramKey(name))
            continue;
        QVERIFY2(!values.count(name.toByteArray()), name.toByteArray().constData());
        const QByteArrayView text = settingsdiff::trimmed(line.text);
        values[name.toByteArray()] = text.sliced(text.indexOf('=') + 1).toByteArray();
    }
    for (const SettingKey& key : kSettingKeys) {
        // Written only when the user turns off the notice of a desktop that
        // refuses screenshots, which an X server never does.
        if (qstrcmp(key.name, "ScreenshotNotice") == 0 && !values.count(key.name))
            continue;
        QVERIFY2(values.count(key.name), key.name);
        const QByteArray value = values[key.name];
        if (std::holds_alternative<bool ColorSettings::*>(key.field) ||
            qstrcmp(key.name, "UseDirect") == 0)
            QVERIFY2(value == "0" || value == "1", key.name);
        else if (!std::holds_alternative<QByteArray ColorSettings::*>(key.field))
            QVERIFY2(ParseIniInteger(value), key.name);
    }
    const ColorSettings read = ReadSettings(ini.fileName());
    QCOMPARE(QPoint(read.Left, read.Top), main->geometry.topLeft());
}

QTEST_GUILESS_MAIN(TestSoakX11)
#include "tst_soak_x11.moc"
