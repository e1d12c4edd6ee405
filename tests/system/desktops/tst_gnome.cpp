// The program on GNOME Shell: a headless shell with XWayland, its own session
// bus and GNOME's screenshot portal, all started by gnome-test.sh, the test
// pattern as the shell's background. The program runs as on that desktop, an X
// client of XWayland; the test clicks through XWayland and takes what the shell
// shows from the shell's own screenshot service, which answers a few known bus
// names only: the test owns one of them. The shell's own question and colour
// picker take no X input: the test answers them through mutter's remote
// desktop service, as keys and pointer moves of a device of its own, and sets
// the kept answer in the portal's permission store as a user's earlier answer
// would have.

#include "desktoptest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kPermissionStore = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString kPermissionStorePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
const QString kScreenshotTable = QStringLiteral("screenshot");

bool callStore(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPermissionStore, kPermissionStorePath,
                                                       kPermissionStore, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000).type() ==
           QDBusMessage::ReplyMessage;
}

// The answer GNOME keeps for screenshots of programs that are not sandboxed.
bool storeAnswer(const QString& answer)
{
    return callStore(QStringLiteral("SetPermission"),
                     {kScreenshotTable, true, kScreenshotTable, QString(), QStringList{answer}});
}

QString storedAnswer()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPermissionStore, kPermissionStorePath,
                                                       kPermissionStore, QStringLiteral("Lookup"));
    call << kScreenshotTable << kScreenshotTable;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    QMap<QString, QStringList> permissions;
    reply.arguments().value(0).value<QDBusArgument>() >> permissions;
    return permissions.value(QString()).join(u',');
}

// No answer kept: the next screenshot brings up the shell's question.
bool forgetAnswer()
{
    // Deleting an entry that is not there fails; either way none is left.
    callStore(QStringLiteral("DeletePermission"), {kScreenshotTable, kScreenshotTable, QString()});
    return storedAnswer().isEmpty();
}

constexpr uint kTab = 0xff09;
constexpr uint kReturn = 0xff0d;
constexpr int kLeftButton = 0x110;

// A remote desktop session of mutter's: a keyboard and a pointer that reach the
// shell itself. It lives as long as the test's connection.
class ShellInput
{
public:
    bool start()
    {
        const QDBusMessage reply = call(QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                        QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                                        QStringLiteral("CreateSession"), {});
        m_session = reply.arguments().value(0).value<QDBusObjectPath>().path();
        return !m_session.isEmpty() && ok(session(QStringLiteral("Start"), {}));
    }

    bool key(uint keysym)
    {
        return ok(session(QStringLiteral("NotifyKeyboardKeysym"), {keysym, true})) &&
               ok(session(QStringLiteral("NotifyKeyboardKeysym"), {keysym, false}));
    }

    // The pointer to a place of the screen: against the bottom-right corner of
    // size first, then by the place's distance from it (the device moves by
    // relative steps). The top-left corner would not do: the shell's barriers
    // there hold the pointer back.
    bool moveTo(QPoint place, QSize size)
    {
        const QPoint corner(size.width() - 1, size.height() - 1);
        return ok(session(QStringLiteral("NotifyPointerMotionRelative"), {100000.0, 100000.0})) &&
               ok(session(QStringLiteral("NotifyPointerMotionRelative"),
                          {double(place.x() - corner.x()), double(place.y() - corner.y())}));
    }

    bool click()
    {
        return ok(session(QStringLiteral("NotifyPointerButton"), {kLeftButton, true})) &&
               ok(session(QStringLiteral("NotifyPointerButton"), {kLeftButton, false}));
    }

private:
    static bool ok(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

    static QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                             const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.RemoteDesktop"), path, interface, method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
    }

    QDBusMessage session(const QString& method, const QVariantList& arguments)
    {
        return call(m_session, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), method,
                    arguments);
    }

    QString m_session;
};

// The program's face: Japanese as it comes, or English.
QProcessEnvironment face(bool english)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (english) {
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    } else {
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ja"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
    }
    return environment;
}

// The program's boxes about the desktop's question, by their captions in either face.
struct Caption
{
    const char* japanese;
    const char* english;
};
constexpr Caption kAsking{"スクリーンショットの確認中", "Waiting for the Desktop"};
constexpr Caption kPermission{"スクリーンショットの許可", "Screenshot Permission"};
constexpr Caption kQuestion{"スクリーンショットの確認", "The Desktop's Question"};
constexpr Caption kFailure{"致命的エラー", "Fatal Error"};

} // namespace

class TestGnome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { m_english = false; }
    void cleanup();
    void pickAllowed();
    void askedThenAllowed_data();
    void askedThenAllowed();
    void askedThenDenied();
    void deniedBefore();
    void pickWhileAsked();
    void questionLeftUnanswered();

private:
    QImage shellShot();
    // Whether the shell shows its question: it dims the whole screen behind it.
    bool questionShown();
    // The program's box with that caption, once it is shown.
    xcb_window_t waitForBox(const Caption& caption, int ms = 10000);
    bool boxShown(const Caption& caption);
    // Closes a box of the program from its keyboard, as its default button.
    bool answerBox(xcb_window_t box);
    // One pick with the shell's own colour picker, once it shows its ring at the place.
    bool shellPicks(xcb_window_t mainWindow, QPoint place);
    bool noPictureLeft();
    // Clicks the picker button where the shell's own pointer is too: when the
    // picker comes up, XWayland takes the pointer's place from the shell, which
    // the shell's colour picker may have left elsewhere.
    bool clickPicker(xcb_window_t mainWindow);
    // Starts the program in a face with no answer kept and clicks its picker
    // button: the board, once the shell asks and the program's box says so.
    xcb_window_t startAsked(bool english = false);

    DesktopTest m_desktop{[this] { return shellShot(); }};
    ShellInput m_input;
    bool m_english = false;
};

QImage TestGnome::shellShot()
{
    const QString file = QDir(qEnvironmentVariable("OZMEL_DESKTOP_RUN")).filePath(u"shot.png"_s);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
    call << false << false << file;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0) != true)
        return {};
    QImage shot(file);
    QFile::remove(file);
    return shot.convertToFormat(QImage::Format_RGB32);
}

void TestGnome::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("OZMEL_DESKTOP_RUN"), "run by gnome-test.sh");
    QVERIFY(m_desktop.init());
    // The shell's screenshot service answers the desktop's own screenshot tool.
    QVERIFY(QDBusConnection::sessionBus().registerService(QStringLiteral("org.gnome.Screenshot")));
    QVERIFY(m_input.start());
    // The shell starts in its overview, and may go back to it while it starts.
    QVERIFY(m_desktop.waitForBackground([] {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        call << QStringLiteral("org.gnome.Shell") << QStringLiteral("OverviewActive")
             << QVariant::fromValue(QDBusVariant(false));
        QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    }));
}

void TestGnome::cleanup()
{
    m_desktop.cleanup();
    // A question left up would hold every later request.
    if (questionShown())
        m_input.key(kReturn);
    QVERIFY(QTest::qWaitFor([this] { return !questionShown(); }, 10000));
}

bool TestGnome::questionShown()
{
    const QImage shot = shellShot();
    const QSize s = m_desktop.logicalSize();
    for (const QPoint p : {QPoint(0, 40), QPoint(s.width() - 1, 40), QPoint(2, s.height() - 1),
                           QPoint(s.width() - 1, s.height() - 1)}) {
        if (!shot.rect().contains(p))
            return false;
        const QRgb shown = shot.pixel(p);
        const QRgb pattern = desktopPatternColour(p);
        if (qRed(shown) + qGreen(shown) + qBlue(shown) >=
            qRed(pattern) + qGreen(pattern) + qBlue(pattern))
            return false;
    }
    return true;
}

bool TestGnome::boxShown(const Caption& caption)
{
    const auto box = findWindow(m_desktop.pid(),
                                QString::fromUtf8(m_english ? caption.english : caption.japanese));
    return box && isViewable(xcb_window_t(box->id));
}

xcb_window_t TestGnome::waitForBox(const Caption& caption, int ms)
{
    const QString title = QString::fromUtf8(m_english ? caption.english : caption.japanese);
    std::optional<platform::TopLevelWindow> box;
    const bool shown = QTest::qWaitFor(
        [&] {
            box = findWindow(m_desktop.pid(), title);
            return box && isViewable(xcb_window_t(box->id));
        },
        ms);
    return shown ? xcb_window_t(box->id) : xcb_window_t(XCB_WINDOW_NONE);
}

bool TestGnome::answerBox(xcb_window_t box)
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(box),
                    QStringLiteral("key"), QStringLiteral("Return")}) &&
           QTest::qWaitFor([&] { return !isViewable(box); }, 10000);
}

bool TestGnome::shellPicks(xcb_window_t mainWindow, QPoint place)
{
    // The shell's picker draws a ring by the pointer over the live screen.
    const auto ringShown = [&] {
        const QImage shot = shellShot();
        const QRect reach = QRect(place - QPoint(60, 60), QSize(121, 121)).intersected(shot.rect());
        for (int y = reach.top(); y <= reach.bottom(); ++y)
            for (int x = reach.left(); x <= reach.right(); ++x)
                if (!near(shot.pixel(x, y), desktopPatternColour(QPoint(x, y))))
                    return true;
        return false;
    };
    if (!QTest::qWaitFor(
            [&] { return m_input.moveTo(place, m_desktop.logicalSize()) && ringShown(); }, 20000)) {
        qWarning("the shell's colour picker is not shown");
        return false;
    }
    if (!m_input.click())
        return false;
    // The colour reaches the board once the portal has answered.
    const QString expected = colourCode(desktopPatternColour(place));
    return QTest::qWaitFor([&] { return m_desktop.copiedCodeIs(mainWindow, expected); }, 20000);
}

bool TestGnome::clickPicker(xcb_window_t mainWindow)
{
    return m_input.moveTo(xserver::rootGeometry(mainWindow).topLeft() + DesktopTest::kPickerButton,
                          m_desktop.logicalSize()) &&
           m_desktop.clickPicker(mainWindow);
}

xcb_window_t TestGnome::startAsked(bool english)
{
    m_english = english;
    if (!forgetAnswer())
        return XCB_WINDOW_NONE;
    const xcb_window_t mainWindow =
        m_desktop.startProgram("[Quarn]\r\nLeft=300\r\nTop=200\r\n", face(english));
    if (mainWindow == XCB_WINDOW_NONE || !clickPicker(mainWindow) ||
        !QTest::qWaitFor([this] { return questionShown(); }, 20000) ||
        waitForBox(kAsking) == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    return mainWindow;
}

bool TestGnome::noPictureLeft()
{
    const QStringList left = m_desktop.picturesLeft();
    if (!left.isEmpty())
        qWarning("left: %s", qPrintable(left.join(u' ')));
    return left.isEmpty();
}

void TestGnome::pickAllowed()
{
    QVERIFY(storeAnswer(QStringLiteral("yes")));
    // The top bar stays over the background: the picks are below it.
    const QSize logical = m_desktop.logicalSize();
    QVERIFY(
        m_desktop.picksExact({{0, 40}, {logical.width() - 1, logical.height() - 1}, {37, 291}}));
    QVERIFY2(m_desktop.picturesLeft().isEmpty(), qPrintable(m_desktop.picturesLeft().join(u' ')));
}

// Nothing kept: the shell asks, the program says that the desktop asks, and an
// Allow, at once or after most of the time the portal waits, gives the picker.
void TestGnome::askedThenAllowed_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("answerAfterMs");
    QTest::newRow("Japanese face, allowed at once") << false << 0;
    // The portal waits 25 s for the answer.
    QTest::newRow("English face, allowed after 14 s") << true << 14000;
}

void TestGnome::askedThenAllowed()
{
    QFETCH(bool, english);
    QFETCH(int, answerAfterMs);
    const xcb_window_t mainWindow = startAsked(english);
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    QElapsedTimer clock;
    clock.start();
    // While the user reads the question, nothing fails and nothing else comes up.
    while (clock.elapsed() < answerAfterMs) {
        QVERIFY(questionShown());
        QVERIFY(boxShown(kAsking));
        QVERIFY(!boxShown(kFailure));
        QTest::qWait(500);
    }
    QVERIFY(m_input.key(kTab) && m_input.key(kReturn));
    const xcb_window_t picker = m_desktop.waitForPicker(mainWindow);
    QVERIFY(picker != XCB_WINDOW_NONE);
    QVERIFY(!boxShown(kAsking));
    QCOMPARE(storedAnswer(), u"yes"_s);
    QVERIFY(m_desktop.picksAt(mainWindow, picker, {37, 291}));
    QVERIFY(noPictureLeft());
}

// Deny: the program says so and how to allow screenshots again, and from then
// on picks with the shell's own picker, without telling again in that run.
void TestGnome::askedThenDenied()
{
    const xcb_window_t mainWindow = startAsked();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    // Deny has the focus.
    QVERIFY(m_input.key(kReturn));
    const xcb_window_t told = waitForBox(kPermission);
    QVERIFY(told != XCB_WINDOW_NONE);
    QVERIFY(!boxShown(kAsking));
    QVERIFY(!boxShown(kFailure));
    QCOMPARE(storedAnswer(), u"no"_s);
    QVERIFY(answerBox(told));
    QVERIFY(m_desktop.waitForPicker(mainWindow, 2000) == XCB_WINDOW_NONE);

    QVERIFY(clickPicker(mainWindow));
    QVERIFY(shellPicks(mainWindow, {101, 603}));
    QVERIFY(!boxShown(kPermission));
    QVERIFY(noPictureLeft());
}

// "no" kept from before: no request that can only fail, the box once a run,
// then the shell's own picker, exact.
void TestGnome::deniedBefore()
{
    QVERIFY(storeAnswer(QStringLiteral("no")));
    const xcb_window_t mainWindow = m_desktop.startProgram();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    QVERIFY(clickPicker(mainWindow));
    const xcb_window_t told = waitForBox(kPermission);
    QVERIFY(told != XCB_WINDOW_NONE);
    QVERIFY(!questionShown());
    QVERIFY(answerBox(told));
    QVERIFY(shellPicks(mainWindow, {1003, 587}));
    QVERIFY(clickPicker(mainWindow));
    QVERIFY(shellPicks(mainWindow, {64, 700}));
    QVERIFY(!boxShown(kPermission));
    QVERIFY(noPictureLeft());
}

// While the shell shows its question to another program, it answers no other
// request: the program sends none and says that the desktop is still asking,
// at once rather than after its whole wait.
void TestGnome::pickWhileAsked()
{
    QVERIFY(forgetAnswer());
    // Started first: the question dims the board too.
    const xcb_window_t mainWindow = m_desktop.startProgram();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    QDBusMessage other = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    other << QString()
          << QVariantMap{{QStringLiteral("interactive"), false},
                         {QStringLiteral("handle_token"), QStringLiteral("othertest")}};
    QVERIFY(QDBusConnection::sessionBus().call(other, QDBus::Block, 10000).type() ==
            QDBusMessage::ReplyMessage);
    QVERIFY(QTest::qWaitFor([this] { return questionShown(); }, 20000));
    QVERIFY(clickPicker(mainWindow));
    const xcb_window_t told = waitForBox(kQuestion, 5000);
    QVERIFY(told != XCB_WINDOW_NONE);
    QVERIFY(!boxShown(kAsking));
    QVERIFY(answerBox(told));

    // Deny for the other program; the program's next pick is asked anew.
    QVERIFY(m_input.key(kReturn));
    QVERIFY(QTest::qWaitFor([this] { return !questionShown() && storedAnswer() == u"no"; }, 10000));
    QVERIFY(forgetAnswer());
    QVERIFY(clickPicker(mainWindow));
    QVERIFY(QTest::qWaitFor([this] { return questionShown(); }, 20000));
    QVERIFY(m_input.key(kTab) && m_input.key(kReturn));
    const xcb_window_t picker = m_desktop.waitForPicker(mainWindow);
    QVERIFY2(picker != XCB_WINDOW_NONE,
             qPrintable(u"question %1, asking %2, failure %3, kept '%4'"_s.arg(questionShown())
                            .arg(boxShown(kAsking))
                            .arg(boxShown(kFailure))
                            .arg(storedAnswer())));
    QVERIFY(m_desktop.picksAt(mainWindow, picker, {1201, 77}));
    QVERIFY(noPictureLeft());
}

// Nobody answers: the program waits past the portal's own 25 s, then says the
// question went unanswered. GNOME leaves its question up, and answers no request
// while it is: the next pick says so at once.
void TestGnome::questionLeftUnanswered()
{
    const xcb_window_t mainWindow = startAsked();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 25000) {
        QVERIFY(boxShown(kAsking));
        QVERIFY(!boxShown(kQuestion) && !boxShown(kFailure));
        QTest::qWait(500);
    }
    const xcb_window_t told = waitForBox(kQuestion, 15000);
    QVERIFY(told != XCB_WINDOW_NONE);
    QVERIFY(!boxShown(kAsking));
    QVERIFY(questionShown());
    QVERIFY(answerBox(told));

    clock.restart();
    QVERIFY(clickPicker(mainWindow));
    const xcb_window_t again = waitForBox(kQuestion, 5000);
    QVERIFY(again != XCB_WINDOW_NONE);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!boxShown(kAsking));
    QVERIFY(answerBox(again));
    QVERIFY(noPictureLeft());
}

QTEST_MAIN(TestGnome)
#include "tst_gnome.moc"
