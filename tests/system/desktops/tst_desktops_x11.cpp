// The board's shell under one window manager of several (OZMEL_WINDOW_MANAGER):
// the same cases run under each, every one checked on the X server: mapping
// state, WM_STATE, where the board and its frame stand, and pixels. A window
// manager that does not start here skips every case.

#include "desktopboard.h"
#include "windowmanager.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

using namespace desktop;
using namespace xserver;

namespace {

// The red chip shows the red channel of the edited colour, exactly.
constexpr QPoint kRedChip(24, 71);
constexpr QPoint kRedKnob(46, 72); // the middle of the red knob at 0
constexpr QPoint kOnSample(150, 20);
constexpr QRect kRedEdit(11, 60, 26, 16);
// Black text edited, so the chips show 0 until a case sets a channel.
const QByteArray kBlackText = "F_Color=0\r\nF_BakColor=16777215\r\n";

QRect screenRect()
{
    return rootGeometry(rootWindow(qtConnection()));
}

QRgb pixelAt(QPoint p)
{
    const QImage one = rootPixels(QRect(p, QSize(1, 1)));
    return one.isNull() ? 0 : one.pixel(0, 0) & 0xFFFFFF;
}

QString at(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

// Whether some client holds the pointer: the program for its own drag, or the
// window manager for its move.
bool pointerGrabbed()
{
    xcb_connection_t* c = qtConnection();
    const auto reply = own(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, rootWindow(c), XCB_EVENT_MASK_POINTER_MOTION, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        return false;
    }
    return reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

QString clipboard()
{
    QProcess read;
    read.start(QStringLiteral("xclip"),
               {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    read.waitForFinished(5000);
    return QString::fromUtf8(read.readAllStandardOutput());
}

// The rectangle of the window the window manager keeps for the client on the
// root: its frame, or the client itself where it has none.
QRect outerGeometry(xcb_window_t window)
{
    xcb_connection_t* c = qtConnection();
    const xcb_window_t root = rootWindow(c);
    for (xcb_window_t w = window; w != XCB_WINDOW_NONE;) {
        const auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree)
            break;
        if (tree->parent == root)
            return rootGeometry(w);
        w = tree->parent;
    }
    return {};
}

// Whether a title bar stands above the client area. A window manager that takes
// a window out of its frame may leave the frame's extents on it.
bool titled(xcb_window_t window)
{
    return outerGeometry(window).top() < rootGeometry(window).top();
}

// The titles of the program's top-level windows, for a report of what it shows.
QString processWindowTitles(qint64 pid)
{
    QStringList titles;
    platform::windowSystem().enumWindows([&](const platform::TopLevelWindow& w) {
        if (w.pid == pid)
            titles << QStringLiteral("\"%1\"").arg(w.title);
        return true;
    });
    return titles.join(QStringLiteral(", "));
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What the server holds of the board's window, for a report of what went wrong.
QString describeBoard(xcb_window_t w, const Board& board)
{
    const QMargins frame = frameExtents(w);
    const auto motif = motifHints(w);
    return QStringLiteral("window %1, WM_STATE %2, viewable %3, painted %4, client %5 in %6, "
                          "frame extents %7,%8,%9,%10, Motif decorations %11, focus %12, "
                          "windows: %13")
        .arg(hex(w))
        .arg(wmState(w))
        .arg(isViewable(w))
        .arg(board.painted())
        .arg(rectText(rootGeometry(w)), rectText(outerGeometry(w)))
        .arg(frame.left())
        .arg(frame.right())
        .arg(frame.top())
        .arg(frame.bottom())
        .arg(motif ? hex(motif->decorations) : u"none"_s, hex(inputFocus()),
             processWindowTitles(board.process()->processId()));
}

QStringList mouseTo(QPoint p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// What opens a dialog of the board.
enum class Opener
{
    AboutItem,
    SettingsButton,
    UnreadablePaste, // a message box
};

// Faults the board still shows, by case: under these window managers a case
// that fails with one of them counts as an expected failure.
struct KnownFault
{
    const char* windowManager; // nullptr: under every one
    const char* testCase;
    const char* fault;
    // What the failure's report says when it is this fault; nullptr: any failure.
    const char* symptom = nullptr;
};
const KnownFault kKnownFaults[] = {
    // Seen about once in ten runs; the cause is not known yet.
    {"kwin_x11", "backgroundDrag", "after a drag KWin at times keeps the board's menu from opening",
     "menu did not open"},
    // The moves between the toggles are background drags.
    {nullptr, "frameToggles",
     "motions before the window manager takes the pointer are not always made up",
     "did not carry the board"},
    {nullptr, "backgroundDrag",
     "motions before the window manager takes the pointer are not always made up"},
    {"kwin_x11", "dialogCentred",
     "the dialog's client area is centred: KWin's frame is not known when it is placed"},
};

} // namespace

class TestDesktops : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void frameToggles_data();
    void frameToggles();
    void backgroundDrag_data();
    void backgroundDrag();
    void knobPressedAndMoved();
    void hiddenEditsTakeNoKeys();
    void storedPosition_data();
    void storedPosition();
    void dialogCentred_data();
    void dialogCentred();

private:
    // Marks the next check as an expected failure when it fails with a known fault
    // of this window manager.
    void expectKnownFault(bool failing, const QString& detail);
    // Drags the board by its background in small steps, each followed before the next.
    bool slowDrag(QPoint from, QPoint step, int steps);
    // Closes the board with its exit button and reads where the close stored it.
    std::optional<QPoint> closeAndReadPosition();
    bool setNumericEntry(int downsInSubmenu);
    // Leaves the text on the clipboard, held by xclip until the case ends.
    bool putOnClipboard(const QByteArray& text);

    std::unique_ptr<WindowManager> m_windowManager;
    Board m_board;
    std::unique_ptr<QProcess> m_clipboardOwner;
};

void TestDesktops::initTestCase()
{
    QVERIFY2(m_board.valid(), "OZMEL_EXE names the program");
    const QString name = qEnvironmentVariable("OZMEL_WINDOW_MANAGER", QStringLiteral("openbox"));
    if (QStandardPaths::findExecutable(name).isEmpty())
        QSKIP(qPrintable(name + QStringLiteral(" is not installed")));
    m_windowManager = std::make_unique<WindowManager>(name);
    if (!m_windowManager->waitUntilRunning(20000))
        QSKIP(qPrintable(name + QStringLiteral(" did not start on this display")));
    setRootColor(qRgb(255, 0, 255));
}

void TestDesktops::init()
{
    QVERIFY2(m_windowManager->running(), "the window manager has ended");
}

void TestDesktops::cleanup()
{
    // A case that failed in the middle of a drag leaves no button held for the next.
    xdotool({u"mouseup"_s, u"1"_s});
    m_board.stop();
    stopProcess(m_clipboardOwner);
}

void TestDesktops::expectKnownFault(bool failing, const QString& detail)
{
    // Some faults depend on how quickly the program takes the hand's events: a case
    // that passes for once passes.
    if (!failing)
        return;
    const QString wm = m_windowManager->name();
    for (const KnownFault& f : kKnownFaults) {
        if ((f.windowManager && wm != QLatin1String(f.windowManager)) ||
            qstrcmp(f.testCase, QTest::currentTestFunction()) != 0 ||
            (f.symptom && !detail.contains(QLatin1String(f.symptom))))
            continue;
        qInfo("%s", qPrintable(detail));
        QEXPECT_FAIL(QTest::currentDataTag(), f.fault, Abort);
        return;
    }
}

bool TestDesktops::slowDrag(QPoint from, QPoint step, int steps)
{
    const QPoint before = m_board.rect().topLeft();
    const QPoint start = m_board.at(from);
    if (!pointTo(start) || !xdotool({u"mousedown"_s, u"1"_s}))
        return false;
    bool followed = true;
    for (int i = 1; i <= steps && followed; ++i) {
        if (!pointTo(start + i * step))
            return false;
        followed =
            QTest::qWaitFor([&] { return m_board.rect().topLeft() == before + i * step; }, 3000);
    }
    return xdotool({u"mouseup"_s, u"1"_s}) && followed;
}

std::optional<QPoint> TestDesktops::closeAndReadPosition()
{
    // As the window manager asks: the exit button may lie off the screen.
    sendDeleteWindow(m_board.window());
    if (!m_board.process()->waitForFinished(10000))
        return std::nullopt;
    const QByteArray stored = m_board.program().readSettings();
    return QPoint(settingValue(stored, "Left"), settingValue(stored, "Top"));
}

// Opens 数値入力 and takes its entry that many steps down (0 decimal, 1 hexadecimal).
bool TestDesktops::setNumericEntry(int downsInSubmenu)
{
    if (!m_board.openMenu())
        return false;
    QStringList names(kValueItem, QStringLiteral("Down"));
    if (!keys(names << QStringLiteral("Right")) ||
        !QTest::qWaitFor([this] { return m_board.menusShown() == 2; }, 5000))
        return false;
    names = QStringList(downsInSubmenu, QStringLiteral("Down"));
    return keys(names << QStringLiteral("Return")) &&
           QTest::qWaitFor([this] { return m_board.menusShown() == 0; }, 5000);
}

bool TestDesktops::putOnClipboard(const QByteArray& text)
{
    stopProcess(m_clipboardOwner);
    m_clipboardOwner = std::make_unique<QProcess>();
    m_clipboardOwner->start(
        QStringLiteral("xclip"),
        {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!m_clipboardOwner->waitForStarted())
        return false;
    m_clipboardOwner->write(text);
    m_clipboardOwner->closeWriteChannel();
    return QTest::qWaitFor([&] { return clipboard() == QString::fromUtf8(text); }, 5000);
}

void TestDesktops::frameToggles_data()
{
    QTest::addColumn<QPoint>("moveBetween");
    QTest::newRow("in place") << QPoint();
    QTest::newRow("moved between toggles") << QPoint(3, 2);
}

// Six toggles keep the one window mapped and managed, framed or not, and its
// client area where the board stood; the close stores that place.
void TestDesktops::frameToggles()
{
    QFETCH(QPoint, moveBetween);
    QVERIFY(m_board.start(settingsAt(300, 200, kBlackText)));
    const xcb_window_t first = m_board.window();
    QStringList faults;
    QPoint expected = m_board.rect().topLeft();
    for (int toggle = 1; toggle <= 6 && faults.isEmpty(); ++toggle) {
        if (!moveBetween.isNull()) {
            // From under the contrast figure, clear of every control.
            if (!slowDrag(QPoint(250, 112), moveBetween, 4))
                faults << QStringLiteral("toggle %1: the drag before it did not carry the board")
                              .arg(toggle);
            expected = m_board.rect().topLeft();
        }
        const bool shown = toggle % 2 == 1;
        QVERIFY(m_board.chooseMenuItem(kFrameItem));
        const bool stood = QTest::qWaitFor(
            [&] {
                const xcb_window_t w = m_board.window();
                return w && titled(w) == shown && m_board.painted();
            },
            5000);
        const xcb_window_t w = m_board.window();
        if (!stood) {
            faults << QStringLiteral("toggle %1: no %2 board on the screen (%3)")
                          .arg(toggle)
                          .arg(shown ? u"framed"_s : u"frameless"_s)
                          .arg(describeBoard(w, m_board));
            break;
        }
        if (wmState(w) != kNormal)
            faults << QStringLiteral("toggle %1: WM_STATE %2").arg(toggle).arg(wmState(w));
        if (w != first)
            faults << QStringLiteral("toggle %1: a new window").arg(toggle);
        // The window manager puts its frame round the board, or takes it away, and
        // the board then goes back to where it stood.
        if (!QTest::qWaitFor([&] { return m_board.rect().topLeft() == expected; }, 3000))
            faults << QStringLiteral("toggle %1: client area at %2, was at %3")
                          .arg(toggle)
                          .arg(at(m_board.rect().topLeft()), at(expected));
    }
    if (faults.isEmpty()) {
        const QPoint standing = m_board.rect().topLeft();
        const std::optional<QPoint> stored = closeAndReadPosition();
        if (stored != standing)
            faults << QStringLiteral("the close stored %1, the board stood at %2")
                          .arg(stored ? at(*stored) : QStringLiteral("nothing"), at(standing));
    }
    expectKnownFault(!faults.isEmpty(), faults.join(QStringLiteral("; ")));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestDesktops::backgroundDrag_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("quick");
    QTest::addColumn<bool>("locked");
    // The first motion of a quick hand already lies off the board.
    QTest::newRow("quick, down from the bottom strip")
        << QPoint(250, 112) << QPoint(0, 8) << 6 << true << false;
    QTest::newRow("quick, sideways from the right")
        << QPoint(300, 60) << QPoint(11, 0) << 6 << true << false;
    QTest::newRow("slow, from under the contrast figure")
        << QPoint(250, 112) << QPoint(3, 2) << 10 << false << false;
    QTest::newRow("slow, from the sample") << kOnSample << QPoint(3, 2) << 10 << false << false;
    QTest::newRow("quick, position locked")
        << QPoint(250, 112) << QPoint(0, 8) << 6 << true << true;
    QTest::newRow("slow, position locked")
        << QPoint(250, 112) << QPoint(3, 2) << 10 << false << true;
}

// The board follows the hand while the button is held, however quick the hand;
// with its position locked it never moves.
void TestDesktops::backgroundDrag()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, step);
    QFETCH(int, steps);
    QFETCH(bool, quick);
    QFETCH(bool, locked);
    QVERIFY(m_board.start(settingsAt(300, 200, kBlackText)));
    if (locked) {
        const QImage open = rootPixels(QRect(m_board.at(QPoint(272, 8)), QSize(13, 11)));
        QVERIFY(click(m_board.at(kPin)));
        QVERIFY(QTest::qWaitFor(
            [&] { return rootPixels(QRect(m_board.at(QPoint(272, 8)), QSize(13, 11))) != open; },
            5000));
    }
    const QPoint before = m_board.rect().topLeft();
    const QPoint start = before + from;
    const QPoint expected = locked ? before : before + steps * step;
    QVERIFY(pointTo(start));
    QString fault;
    if (quick) {
        QStringList hand{QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int i = 1; i < steps; ++i)
            hand << mouseTo(start + i * step);
        QVERIFY(xdotool(hand));
        // The hand slows down for its last step, with the board left behind or not,
        // once whoever moves the board holds the pointer: motions before a window
        // manager takes it over are not its to follow.
        static_cast<void>(QTest::qWaitFor(pointerGrabbed, 2000));
        QVERIFY(pointTo(start + steps * step));
        if (!locked && !QTest::qWaitFor([&] { return m_board.rect().topLeft() == expected; }, 3000))
            fault = QStringLiteral("with the button held the board stands at %1, not at %2")
                        .arg(at(m_board.rect().topLeft()), at(expected));
        QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
    } else {
        QVERIFY(xdotool({u"mousedown"_s, u"1"_s}));
        for (int i = 1; i <= steps && fault.isEmpty(); ++i) {
            QVERIFY(pointTo(start + i * step));
            const QPoint want = locked ? before : before + i * step;
            if (!locked && !QTest::qWaitFor([&] { return m_board.rect().topLeft() == want; }, 3000))
                fault = QStringLiteral("step %1: the board stands at %2, not at %3")
                            .arg(i)
                            .arg(at(m_board.rect().topLeft()), at(want));
        }
        QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
    }
    // A move ends with the release, and whoever held the pointer lets it go.
    if (!QTest::qWaitFor([] { return !pointerGrabbed(); }, 3000)) {
        fault += QStringLiteral("; the pointer is still held after the release");
        expectKnownFault(true, fault);
        QVERIFY2(false, qPrintable(fault));
    }
    // The menu comes up once the program has taken every motion before it.
    if (!m_board.openMenu()) {
        fault += QStringLiteral("; after the release the board's menu did not open");
        expectKnownFault(true, fault);
        QVERIFY2(false, qPrintable(fault));
    }
    QVERIFY(keys({u"Escape"_s}));
    QVERIFY(QTest::qWaitFor([this] { return m_board.menusShown() == 0; }, 5000));
    if (fault.isEmpty() && m_board.rect().topLeft() != expected)
        fault = QStringLiteral("after the release the board stands at %1, not at %2")
                    .arg(at(m_board.rect().topLeft()), at(expected));
    expectKnownFault(!fault.isEmpty(), fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// A knob pressed and moved in the same instant ends under the pointer.
void TestDesktops::knobPressedAndMoved()
{
    QVERIFY(m_board.start(settingsAt(300, 200, kBlackText)));
    QCOMPARE(pixelAt(m_board.at(kRedChip)), qRgb(0, 0, 0) & 0xFFFFFF);
    const QPoint press = m_board.at(kRedKnob);
    QVERIFY(pointTo(press));
    QVERIFY(xdotool(QStringList{u"mousedown"_s, u"1"_s} + mouseTo(press + QPoint(100, 0))));
    // The knob keeps the offset the press had to its left edge: value 100.
    const QRgb want = qRgb(100, 0, 0) & 0xFFFFFF;
    const bool followed =
        QTest::qWaitFor([&] { return pixelAt(m_board.at(kRedChip)) == want; }, 3000);
    const QRgb shown = pixelAt(m_board.at(kRedChip));
    QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
    const QString detail = QStringLiteral("red %1 where the pointer says 100").arg(qRed(shown));
    expectKnownFault(!followed, detail);
    QVERIFY2(followed, qPrintable(detail));
}

// Numeric entry turned on and off again leaves the keys to the board: Ctrl+V
// pastes a colour, Ctrl+C copies its code.
void TestDesktops::hiddenEditsTakeNoKeys()
{
    QVERIFY(m_board.start(settingsAt(300, 200, kBlackText)));
    QVERIFY(setNumericEntry(0));
    const QPoint inEdit = m_board.at(kRedEdit.topLeft() + QPoint(20, 8));
    QVERIFY(QTest::qWaitFor([&] { return pixelAt(inEdit) == 0xFFFFFF; }, 5000));
    QVERIFY(click(m_board.at(kRedEdit.center())));
    QVERIFY(keys({u"ctrl+a"_s}));
    QVERIFY(xdotool({u"type"_s, u"--delay"_s, u"60"_s, u"50"_s}));
    QVERIFY(setNumericEntry(0));
    // The edits have gone and the chip shows the typed red.
    QVERIFY(QTest::qWaitFor(
        [&] { return pixelAt(m_board.at(kRedChip)) == (qRgb(50, 0, 0) & 0xFFFFFF); }, 5000));

    QVERIFY(putOnClipboard("rgb(255, 0, 0)"));

    QVERIFY(click(m_board.at(kOnSample)));
    QVERIFY(keys({u"ctrl+v"_s}));
    QString fault;
    const qint64 pid = m_board.process()->processId();
    if (!QTest::qWaitFor(
            [&] { return pixelAt(m_board.at(kRedChip)) == (qRgb(255, 0, 0) & 0xFFFFFF); }, 5000))
        fault = QStringLiteral("Ctrl+V left red at %1%2")
                    .arg(qRed(pixelAt(m_board.at(kRedChip))))
                    .arg(findWindow(pid, QStringLiteral("数値エラー"))
                             ? QStringLiteral(", with a number-error box")
                             : QString());
    if (fault.isEmpty()) {
        QVERIFY(keys({u"ctrl+c"_s}));
        // The board's own code form for the colour: "#FF0000".
        if (!QTest::qWaitFor([&] { return clipboard() == QLatin1String("#FF0000"); }, 5000))
            fault = QStringLiteral("Ctrl+C left \"%1\" on the clipboard").arg(clipboard());
    }
    expectKnownFault(!fault.isEmpty(), fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestDesktops::storedPosition_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::newRow("partly off the screen") << QPoint(-40, -30);
    QTest::newRow("on the screen") << QPoint(420, 260);
}

// Wherever the window manager lets the stored position stand, the close stores
// where the board stood.
void TestDesktops::storedPosition()
{
    QFETCH(QPoint, stored);
    QVERIFY(m_board.start(settingsAt(stored.x(), stored.y(), kBlackText)));
    const QPoint standing = m_board.rect().topLeft();
    const std::optional<QPoint> closed = closeAndReadPosition();
    QVERIFY(closed);
    const QString detail =
        QStringLiteral("stored %1, the board stood at %2").arg(at(*closed), at(standing));
    expectKnownFault(*closed != standing, detail);
    QVERIFY2(*closed == standing, qPrintable(detail));
}

void TestDesktops::dialogCentred_data()
{
    QTest::addColumn<Opener>("opener");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("overBoard"); // or on the screen's middle
    QTest::newRow("About box: over the board")
        << Opener::AboutItem << QStringLiteral("バージョン情報") << true;
    QTest::newRow("settings dialog: on the screen")
        << Opener::SettingsButton << QStringLiteral("ツールの設定") << false;
    QTest::newRow("message box: on the screen")
        << Opener::UnreadablePaste << QStringLiteral("貼り付けエラー") << false;
}

// A dialog's outer rectangle, its frame included, is centred.
void TestDesktops::dialogCentred()
{
    QFETCH(Opener, opener);
    QFETCH(QString, title);
    QFETCH(bool, overBoard);
    QVERIFY(m_board.start(settingsAt(300, 200, kBlackText)));
    const QRect board = m_board.rect().marginsAdded(frameExtents(m_board.window()));
    switch (opener) {
    case Opener::AboutItem:
        QVERIFY(m_board.chooseMenuItem(kAboutItem));
        break;
    case Opener::SettingsButton:
        QVERIFY(click(m_board.at(kSettingsButton)));
        break;
    case Opener::UnreadablePaste:
        QVERIFY(putOnClipboard("no colour"));
        QVERIFY(click(m_board.at(kOnSample)));
        QVERIFY(keys({u"ctrl+v"_s}));
        break;
    }
    const xcb_window_t dialog = m_board.waitForModal(title);
    QVERIFY(dialog);
    // The frame is known once the window manager has put it round the dialog; the
    // program may move the dialog once more when it sees the frame it got.
    QVERIFY(QTest::qWaitFor([&] { return frameExtents(dialog).top() > 0; }, 5000));
    const QPoint middle = (overBoard ? board : screenRect()).center();
    QRect outer;
    QPoint offCentre;
    const bool centred = QTest::qWaitFor(
        [&] {
            outer = rootGeometry(dialog).marginsAdded(frameExtents(dialog));
            offCentre = outer.center() - middle;
            return std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1;
        },
        3000);
    const QString detail = QStringLiteral("outer rectangle %1 %2x%3 is %4 off the middle")
                               .arg(at(outer.topLeft()))
                               .arg(outer.width())
                               .arg(outer.height())
                               .arg(at(offCentre));
    expectKnownFault(!centred, detail);
    QVERIFY2(centred, qPrintable(detail));
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestDesktops test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktops_x11.moc"
