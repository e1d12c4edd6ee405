#include "accellabel.h"
#include "captureform.h"
#include "colordebug.h"
#include "controls.h"
#include "fakeplatform.h"
#include "imagetest.h"
#include "loupe.h"
#include "mainform.h"
#include "messagebox.h"
#include "paths.h"
#include "picturebutton.h"
#include "snapshotsource.h"
#include "testfiles.h"
#include "windowmanager.h"
#include "windowsystem.h"
#include "x11/x11snapshot.h"
#include "xcbtest.h"
#include "xserverstate.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtGui/qguiapplication_platform.h>
#include <QtMath>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

// Puts the pointer on a device pixel, which Qt's own cursor cannot reach when it scales.
void warpPointer(QPoint devicePixel)
{
    xcb_connection_t* c = qtConnection();
    xcb_warp_pointer(c, XCB_WINDOW_NONE, rootWindow(c), 0, 0, 0, 0, int16_t(devicePixel.x()),
                     int16_t(devicePixel.y()));
    roundTrip(c);
}

// Place in the stacking order of the root's children, bottom first, of the child that
// holds the window (its frame under a reparenting window manager).
qsizetype stackIndex(xcb_window_t window)
{
    const xcb_window_t root = rootWindow(qtConnection());
    for (;;) {
        xcb_window_t parent = XCB_WINDOW_NONE;
        childrenOf(window, &parent);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        window = parent;
    }
    const auto stack = childrenOf(root);
    return std::ranges::find(stack, window) - stack.begin();
}

// Where the window lies on the root, in device pixels.
QRect deviceGeometry(xcb_window_t window)
{
    return xserver::rootGeometry(window);
}

bool hasNetWmState(xcb_window_t window, const char* state)
{
    xcb_connection_t* c = qtConnection();
    const auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
        nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return std::count(atoms, atoms + reply->value_len, atom(c, state)) == 1;
}

// Another program on the display: what it can do shows what the picker holds.
class OtherClient
{
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_connection); }

    // True when the keyboard was free for this client to take; it is let go at once.
    bool keyboardFree()
    {
        const auto reply = own(xcb_grab_keyboard_reply(
            m_connection,
            xcb_grab_keyboard(m_connection, 0, rootWindow(m_connection), XCB_CURRENT_TIME,
                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr));
        const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        if (free)
            xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
        roundTrip(m_connection);
        return free;
    }

    void requestClose(xcb_window_t window)
    {
        sendDeleteWindow(m_connection, window);
        roundTrip(m_connection);
    }

private:
    xcb_connection_t* m_connection;
};

qreal deviceRatio()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// The X server's own size of the screen: at fractional scale factors Qt's logical size
// has been rounded.
QSize deviceScreenSize()
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(qtConnection())).data;
    return {screen->width_in_pixels, screen->height_in_pixels};
}

// A different colour for every device pixel of the screen, so that a pixel picked one
// off in any direction shows.
QRgb patternColour(QPoint p)
{
    return qRgb(p.x() & 0xFF, p.y() & 0xFF, (p.x() >> 8) | (p.y() >> 8) << 4);
}

Rgb rgbColour(QRgb rgb)
{
    return Rgb(std::uint32_t(qRed(rgb)) << 16 | std::uint32_t(qGreen(rgb)) << 8 |
               std::uint32_t(qBlue(rgb)));
}

// A frameless window over the whole screen that shows the pattern, in device pixels,
// or one flat colour.
class Board : public QWidget
{
public:
    Board()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        const QSize size = deviceScreenSize();
        // Reaching the last device pixels also where the scaled size was rounded down.
        setGeometry(QRect(QPoint(), (QSizeF(size) / deviceRatio()).toSize() + QSize(1, 1)));
        m_pattern = QImage(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_pattern.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = patternColour({x, y});
        }
        m_pattern.setDevicePixelRatio(deviceRatio());
    }

    void setFlat(const QColor& colour)
    {
        m_flat = colour;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_flat.isValid())
            painter.fillRect(rect(), m_flat);
        else
            painter.drawImage(QPointF(0, 0), m_pattern);
    }

private:
    QImage m_pattern;
    QColor m_flat;
};

// A strip across the bottom of the screen that stays above normal windows, as a panel.
class Panel : public QWidget
{
public:
    static constexpr QRgb kColour = 0xFF3355AA;
    Panel()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        setGeometry(screen.left(), screen.bottom() - 29, screen.width(), 30);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kColour)); }
};

QRgb screenPixel(QPoint devicePixel)
{
    const std::optional<QImage> shot = platform::snapshotSource().grabPrimaryScreen();
    return shot ? shot->pixel(devicePixel) : 0;
}

// Device pixels to look at: corners, odd places and places past 256 in both directions.
QList<QPoint> samplePixels()
{
    const QSize size = deviceScreenSize();
    return {{0, 0},
            {1, 1},
            {size.width() - 1, size.height() - 1},
            {size.width() - 1, 0},
            {0, size.height() - 1},
            {641, 333},
            {642, 334},
            {1000, 777},
            {257, 511}};
}

// Shows the board with its pattern and waits until the screen shows it.
bool showPattern(Board& board)
{
    // A window manager would otherwise place it as it sees fit.
    board.showFullScreen();
    if (!QTest::qWaitForWindowExposed(&board))
        return false;
    return QTest::qWaitFor([] {
        const std::optional<QImage> shot = platform::snapshotSource().grabPrimaryScreen();
        if (!shot)
            return false;
        const QList<QPoint> samples = samplePixels();
        return std::ranges::all_of(samples,
                                   [&](QPoint p) { return shot->pixel(p) == patternColour(p); });
    });
}

// The primary screen now. Without a snapshot there is no picker to test, so the
// run ends there.
Snapshot snapshotNow()
{
    std::optional<Snapshot> shot = TakeSnapshot();
    if (!shot)
        qFatal("no snapshot of the screen");
    return std::move(*shot);
}

// Once a picker runs, waits until it is on the screen and holds the keyboard, and hands
// it to act. A picker that act leaves open is closed, and leftOpen is set; so is it when
// no picker runs.
void whenPickerRuns(const std::function<void(TCaptureForm&)>& act, bool* leftOpen)
{
    QTimer::singleShot(0, qApp, [act, leftOpen] {
        TCaptureForm* picker = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<TCaptureForm*>(window); shown && shown->isVisible())
                picker = shown;
        }
        if (!picker) {
            *leftOpen = true;
            return;
        }
        OtherClient other;
        if (QTest::qWaitForWindowExposed(picker) &&
            QTest::qWaitFor([&] { return !other.keyboardFree(); }))
            act(*picker);
        if (!QTest::qWaitFor([&] { return !picker->isVisible(); })) {
            *leftOpen = true;
            picker->done(QDialog::Rejected);
        }
    });
}

// Runs the picker modally with act; the modal result, or -1 when act left it open.
int runPicker(TCaptureForm& picker, const std::function<void()>& act)
{
    bool leftOpen = false;
    whenPickerRuns([&](TCaptureForm&) { act(); }, &leftOpen);
    const int result = picker.exec();
    return leftOpen ? -1 : result;
}

// The place in the picture that holds a device pixel, as near as Qt's coordinates come.
QPoint logicalOf(QPoint devicePixel)
{
    const QPointF logical = QPointF(devicePixel) / deviceRatio();
    return QPoint(qFloor(logical.x()), qFloor(logical.y()));
}

void clickAt(TCaptureForm& picker, QPoint devicePixel)
{
    warpPointer(devicePixel);
    QTest::mouseClick(control<QWidget>(picker, "img_Captuer"), Qt::LeftButton, {},
                      logicalOf(devicePixel));
}

// Through the X server, so that they reach whoever has the keyboard there.
bool pressKeys(const QStringList& keys)
{
    return QProcess::execute(
               QStringLiteral("xdotool"),
               QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5")} +
                   keys) == 0;
}

bool pressEscape()
{
    return pressKeys({QStringLiteral("Escape")});
}

// A click of a button where the pointer is, through the X server: 3 is the right
// button, 4 and 5 are a notch of the wheel up and down.
bool clickButton(int button, int times = 1)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("click"), QStringLiteral("--repeat"),
                              QString::number(times), QStringLiteral("--delay"),
                              QStringLiteral("10"), QString::number(button)}) == 0;
}

// How a test ends a picker's run without a left click on the picture.
enum class Ending
{
    Escape,
    CloseRequest,
    RightClick
};

// Waits until the loupe is centred on pixel and the screen shows it there, pixel for
// pixel; the screen then.
std::optional<QImage> screenWithLoupeOn(const TCaptureForm& picker, QPoint pixel)
{
    QImage shot;
    const bool shown = QTest::qWaitFor([&] {
        const Loupe& loupe = picker.loupe();
        if (!loupe.isVisible() || loupe.pixel() != pixel)
            return false;
        std::optional<QImage> screen = platform::snapshotSource().grabPrimaryScreen();
        if (!screen)
            return false;
        shot = std::move(*screen);
        return samePixels(shot.copy(loupe.rect()), loupe.image());
    });
    return shown ? std::optional(shot) : std::nullopt;
}

// A place inside a loupe cell clear of its grid line and of the centre's frame.
QPoint cellMiddle(const QRect& cell)
{
    return cell.center() + QPoint(1, 1);
}

// The distinct colours inside a cell, less the grid lines along its top and left.
QList<QRgb> cellColours(const QImage& screen, const QRect& cell)
{
    QList<QRgb> colours;
    for (int y = cell.top() + 1; y <= cell.bottom(); ++y)
        for (int x = cell.left() + 1; x <= cell.right(); ++x)
            if (!colours.contains(screen.pixel(x, y)))
                colours.append(screen.pixel(x, y));
    return colours;
}

// Checks that each cell of the loupe around its centre shows its own pattern pixel, in
// one colour: magnified without smoothing, and neither shifted nor mirrored.
void verifyCells(const QImage& screen, const TCaptureForm& picker, const Snapshot& snapshot)
{
    const Loupe& loupe = picker.loupe();
    const QRect pixels = snapshot.frozen->rect();
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint offset(dx, dy);
            const QPoint shown = loupe.pixel() + offset;
            const QRect cell = loupe.cellRect(offset);
            if (!pixels.contains(shown) || cell.width() != loupe.zoom() ||
                cell.height() != loupe.zoom())
                continue;
            QCOMPARE(screen.pixel(cellMiddle(cell)), patternColour(shown));
            // Next to the centre its frame covers part of the cell.
            if (qMax(qAbs(dx), qAbs(dy)) >= 2)
                QCOMPARE(cellColours(screen, cell), QList<QRgb>{patternColour(shown)});
        }
    }
    const QRect centre = loupe.cellRect({});
    QCOMPARE(cellColours(screen, centre), QList<QRgb>{patternColour(loupe.pixel())});
}

struct Box
{
    QString text;
    QString caption;
    MessageBoxStyle style = MessageBoxStyle::Error;
    bool operator==(const Box&) const = default;
};

} // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(std::optional<Ending>)

class TestCaptureForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void coversScreenWithUnscaledSnapshotOnTop();
    void pickTakesSnapshotPixelUnderCursor_data();
    void pickTakesSnapshotPixelUnderCursor();
    void pickSeesScreenAsItWasWhenMade();
    void serverClickPicksAlsoOnLastDevicePixels_data();
    void serverClickPicksAlsoOnLastDevicePixels();
    void endWithoutClickPicksNothing_data();
    void endWithoutClickPicksNothing();
    void otherButtonsDoNotPick();
    void underWindowManager();
    void failedSnapshotEndsPickAtOnce();
    void refusingDesktopPicksWithItsOwnPicker();
    void boardClosedDuringSnapshotOpensNoPicker();
    void cursorReadingChoosesPixel_data();
    void cursorReadingChoosesPixel();
    void snapshotOfAnyRatioShownOnDevicePixels();
    void pickThroughMainWindow_data();
    void pickThroughMainWindow();
    void loupeShowsPixelThatIsPicked_data();
    void loupeShowsPixelThatIsPicked();
    void resampledPictureGivesNoColour();
    void loupeTextIsTheBoardsCode_data();
    void loupeTextIsTheBoardsCode();
    void keysMoveCursorByDevicePixelsThenPick_data();
    void keysMoveCursorByDevicePixelsThenPick();
    void loupeStaysOnScreenBesideCursor_data();
    void loupeStaysOnScreenBesideCursor();
    void movedLoupeLeavesNoTrace_data();
    void movedLoupeLeavesNoTrace();
    void wheelZoomsWithinBounds();

private:
    // A fake backend whose screen is the pattern, 160 x 80 device pixels.
    FakePlatform* installFakeDesktop();

    bool m_faked = false;
    QList<Box> m_boxes;
};

void TestCaptureForm::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(dynamic_cast<platform::X11RootSnapshot*>(&platform::snapshotSource()));
}

void TestCaptureForm::init()
{
    QFile::remove(iniPath());
    m_boxes.clear();
    SetMessageBoxHook([this](const QString& text, const QString& caption, MessageBoxStyle style) {
        m_boxes.append({text, caption, style});
        return MessageBoxAnswer::Ok;
    });
}

void TestCaptureForm::cleanup()
{
    SetMessageBoxHook({});
    QFile::remove(iniPath());
    if (std::exchange(m_faked, false))
        FakePlatform::uninstall();
}

void TestCaptureForm::coversScreenWithUnscaledSnapshotOnTop()
{
    Board board;
    QVERIFY(showPattern(board));
    Panel panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    const Snapshot shot = snapshotNow();
    TCaptureForm picker(shot, ColorSettings{});
    QCOMPARE(shot.frozen->size(), deviceScreenSize());
    QVERIFY(!picker.pickedColor());
    QCOMPARE(picker.windowTitle(), QStringLiteral("Screen Capture"));
    // What is on the screen from now on is not what the picker shows.
    board.setFlat(Qt::white);
    const QRect onPanel = deviceGeometry(panel.winId());
    QTRY_COMPARE(screenPixel({5, 5}), qRgb(255, 255, 255));

    OtherClient other;
    const int result = runPicker(picker, [&] {
        const QRect screen(QPoint(), deviceScreenSize());
        QVERIFY(deviceGeometry(picker.winId()).contains(screen));
        QCOMPARE(picker.frameGeometry(), picker.geometry());
        QCOMPARE(control<QWidget>(picker, "img_Captuer")->geometry(), picker.rect());
        QCOMPARE(control<QWidget>(picker, "img_Captuer")->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(stackIndex(picker.winId()) > stackIndex(board.winId()));
        QVERIFY(stackIndex(picker.winId()) > stackIndex(panel.winId()));
        // Every device pixel of the snapshot on its own device pixel, the panel's included,
        // where the loupe does not cover it.
        const platform::FrozenScreen& snapshot = *shot.frozen;
        for (const QPoint p : samplePixels())
            QCOMPARE(snapshot.pixel(p), onPanel.contains(p) ? Panel::kColour : patternColour(p));
        QTRY_VERIFY(std::ranges::all_of(samplePixels(), [&](QPoint p) {
            return picker.loupe().rect().contains(p) || screenPixel(p) == snapshot.pixel(p);
        }));
        QVERIFY(pressEscape());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!isViewable(picker.winId()));
    QVERIFY(other.keyboardFree());
    QVERIFY(isViewable(panel.winId()));
}

void TestCaptureForm::pickTakesSnapshotPixelUnderCursor_data()
{
    QTest::addColumn<QPoint>("pixel");
    const QSize size = deviceScreenSize();
    QTest::newRow("top left") << QPoint(0, 0);
    QTest::newRow("bottom right") << QPoint(size.width() - 1, size.height() - 1);
    QTest::newRow("odd device pixel") << QPoint(641, 333);
    QTest::newRow("even device pixel") << QPoint(642, 334);
    QTest::newRow("past 256 both ways") << QPoint(1000, 777);
}

void TestCaptureForm::pickTakesSnapshotPixelUnderCursor()
{
    QFETCH(QPoint, pixel);
    Board board;
    QVERIFY(showPattern(board));

    TCaptureForm picker(snapshotNow(), ColorSettings{});
    const int result = runPicker(picker, [&] { clickAt(picker, pixel); });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(picker.pickedColor());
    QVERIFY(picker.pickedColor());
    QCOMPARE(*picker.pickedColor(), rgbColour(patternColour(pixel)));
    // The red of the pixel in the high colour byte.
    QCOMPARE(picker.pickedColor()->value(), patternColour(pixel) & 0xFFFFFF);
    QVERIFY(!isViewable(picker.winId()));
}

void TestCaptureForm::pickSeesScreenAsItWasWhenMade()
{
    Board board;
    QVERIFY(showPattern(board));
    TCaptureForm picker(snapshotNow(), ColorSettings{});
    board.setFlat(QColor(0x12, 0xAB, 0xEF));
    QTRY_COMPARE(screenPixel({641, 333}), qRgb(0x12, 0xAB, 0xEF));

    const int result = runPicker(picker, [&] { clickAt(picker, {641, 333}); });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(picker.pickedColor());
    QCOMPARE(*picker.pickedColor(), rgbColour(patternColour({641, 333})));
}

void TestCaptureForm::serverClickPicksAlsoOnLastDevicePixels_data()
{
    QTest::addColumn<QPoint>("pixel");
    const QSize size = deviceScreenSize();
    QTest::newRow("odd device pixel") << QPoint(641, 333);
    // Scaled by 2 these lie half a logical pixel before the window's edge, which Qt's
    // rounding puts outside the picture.
    QTest::newRow("last column") << QPoint(size.width() - 1, 333);
    QTest::newRow("last row") << QPoint(641, size.height() - 1);
    QTest::newRow("bottom right corner") << QPoint(size.width() - 1, size.height() - 1);
}

// A click as the X server delivers it, not one sent to the picture by the test.
void TestCaptureForm::serverClickPicksAlsoOnLastDevicePixels()
{
    QFETCH(QPoint, pixel);
    Board board;
    QVERIFY(showPattern(board));

    TCaptureForm picker(snapshotNow(), ColorSettings{});
    const int result = runPicker(picker, [&] {
        warpPointer(pixel);
        QTRY_COMPARE(picker.loupe().pixel(), pixel);
        QVERIFY(clickButton(1));
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(picker.pickedColor());
    QCOMPARE(*picker.pickedColor(), rgbColour(patternColour(pixel)));
}

void TestCaptureForm::endWithoutClickPicksNothing_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("Esc") << Ending::Escape;
    QTest::newRow("close request") << Ending::CloseRequest;
    QTest::newRow("right click") << Ending::RightClick;
}

void TestCaptureForm::endWithoutClickPicksNothing()
{
    QFETCH(Ending, ending);
    Board board;
    QVERIFY(showPattern(board));
    OtherClient other;

    TCaptureForm picker(snapshotNow(), ColorSettings{});
    const int result = runPicker(picker, [&] {
        warpPointer({641, 333});
        switch (ending) {
        case Ending::Escape:
            QVERIFY(pressEscape());
            break;
        case Ending::CloseRequest:
            other.requestClose(picker.winId());
            break;
        case Ending::RightClick:
            QVERIFY(clickButton(3));
            break;
        }
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!picker.pickedColor());
    QVERIFY(!picker.pickedColor());
    QVERIFY(!isViewable(picker.winId()));
    QVERIFY(other.keyboardFree());
    QVERIFY(!(picker.windowState() & Qt::WindowFullScreen));
}

void TestCaptureForm::otherButtonsDoNotPick()
{
    Board board;
    QVERIFY(showPattern(board));

    TCaptureForm picker(snapshotNow(), ColorSettings{});
    const int result = runPicker(picker, [&] {
        warpPointer({641, 333});
        QTest::mouseClick(control<QWidget>(picker, "img_Captuer"), Qt::MiddleButton, {},
                          logicalOf({641, 333}));
        QVERIFY(picker.isVisible());
        QVERIFY(!picker.pickedColor());
        // A press that began elsewhere is no click on the picture, with either button.
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
            QTest::mouseRelease(control<QWidget>(picker, "img_Captuer"), button, {},
                                logicalOf({641, 333}));
        QVERIFY(picker.isVisible());
        QVERIFY(pressEscape());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!picker.pickedColor());
}

void TestCaptureForm::underWindowManager()
{
    const QSize logical = QGuiApplication::primaryScreen()->size();
    if ((QSizeF(logical) * deviceRatio()).toSize() != deviceScreenSize())
        QSKIP("The window manager sizes a full-screen window to the device pixels, and Qt "
              "paints only its rounded logical size of them");
    WindowManager windowManager;
    QVERIFY(windowManager.waitUntilRunning());
    Board board;
    QVERIFY(showPattern(board));
    Panel panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QPoint onPanel = deviceGeometry(panel.winId()).center();
    QTRY_COMPARE(screenPixel(onPanel), Panel::kColour);
    OtherClient other;

    // The panel is part of the snapshot, and nothing stays above the picker.
    TCaptureForm picker(snapshotNow(), ColorSettings{});
    int result = runPicker(picker, [&] {
        const QRect screen(QPoint(), deviceScreenSize());
        QTRY_VERIFY(deviceGeometry(picker.winId()).contains(screen));
        QCOMPARE(picker.frameGeometry(), picker.geometry());
        QVERIFY(hasNetWmState(picker.winId(), "_NET_WM_STATE_FULLSCREEN"));
        QTRY_VERIFY(stackIndex(picker.winId()) > stackIndex(panel.winId()));
        clickAt(picker, onPanel);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(picker.pickedColor());
    QCOMPARE(*picker.pickedColor(), rgbColour(Panel::kColour));
    QVERIFY(!isViewable(picker.winId()));
    QVERIFY(other.keyboardFree());

    // Esc reaches the picker through the window manager, and the panel is back after.
    TCaptureForm second(snapshotNow(), ColorSettings{});
    result = runPicker(second, [&] { QVERIFY(pressEscape()); });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!second.pickedColor());
    QVERIFY(other.keyboardFree());
    QTRY_COMPARE(screenPixel(onPanel), Panel::kColour);
}

// A desktop that refuses screenshots: no snapshot is asked for, its own picker
// gives the colour, and the box that says how to allow screenshots again comes
// once a run, and not at all once turned off.
void TestCaptureForm::refusingDesktopPicksWithItsOwnPicker()
{
    FakePlatform* fake = FakePlatform::install();
    m_faked = true;
    fake->grabConsent = platform::GrabConsent::Refused;
    fake->desktopPick = QColor(0x12, 0x34, 0x56);
    // Were a snapshot asked for, the picker would show it.
    fake->screen = QImage(16, 16, QImage::Format_RGB32);
    fake->screen->fill(Qt::red);
    SetMessageBoxHook([this](const QString& text, const QString& caption, MessageBoxStyle style) {
        m_boxes.append({text, caption, style});
        return MessageBoxAnswer::OkNotAgain;
    });

    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Were a picker shown, this would find it on the screen within its run.
    bool leftOpen = false;
    whenPickerRuns([](TCaptureForm& picker) { picker.done(QDialog::Accepted); }, &leftOpen);
    form.i_PickBtnClick();
    QCOMPARE(form.settings().F_Color, Rgb(0x123456));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("スクリーンショットの許可"));
    QCOMPARE(m_boxes[0].style, MessageBoxStyle::Notice);
    QVERIFY(m_boxes[0].text.contains(QLatin1String("DeletePermission screenshot screenshot ''")));
    QCOMPARE(ReadSettings(iniPath()).ScreenshotNotice, false);

    fake->desktopPick = QColor(0xFE, 0x01, 0x80);
    form.i_PickBtnClick();
    QCOMPARE(form.settings().F_Color, Rgb(0xFE0180));
    // The user ended the desktop's picker: nothing changes and nothing is said.
    fake->desktopPick.reset();
    fake->failure.cause = platform::SnapshotFailure::Cause::Cancelled;
    form.i_PickBtnClick();
    QCOMPARE(form.settings().F_Color, Rgb(0xFE0180));
    QCOMPARE(m_boxes.size(), 1);
    QTRY_VERIFY(leftOpen);
}

void TestCaptureForm::failedSnapshotEndsPickAtOnce()
{
    FakePlatform::install()->screen = std::nullopt;
    m_faked = true;
    QVERIFY(!TakeSnapshot());

    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Rgb before = form.settings().F_Color;
    // Were a picker shown, this would find it on the screen within its run.
    bool leftOpen = false;
    whenPickerRuns([](TCaptureForm& picker) { picker.done(QDialog::Accepted); }, &leftOpen);
    form.i_PickBtnClick();
    QCOMPARE(m_boxes, QList<Box>({{QStringLiteral("デスクトップ画像がキャプチャできません。"),
                                   QStringLiteral("致命的エラー"), MessageBoxStyle::Error}}));
    QTRY_VERIFY(leftOpen);
    QCOMPARE(form.settings().F_Color, before);
    QVERIFY(!control<PictureButton>(form, "i_PickBtn")->isHidden());
    QCOMPARE(m_boxes.size(), 1);
}

void TestCaptureForm::boardClosedDuringSnapshotOpensNoPicker()
{
    FakePlatform* desktop = FakePlatform::install();
    m_faked = true;
    QImage shot(deviceScreenSize(), QImage::Format_RGB32);
    shot.fill(qRgb(0x12, 0xAB, 0xEF));
    desktop->screen = shot;

    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Rgb before = form.settings().F_Color;
    desktop->whileGrabbing = [&] { form.close(); };
    bool leftOpen = false;
    whenPickerRuns([](TCaptureForm& picker) { picker.done(QDialog::Rejected); }, &leftOpen);
    form.i_PickBtnClick();
    // Had a picker run, its run would have met the act above; found none, it says
    // so once the events are handled.
    QTRY_VERIFY(leftOpen);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.settings().F_Color, before);
    QVERIFY(m_boxes.isEmpty());
}

void TestCaptureForm::cursorReadingChoosesPixel_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("clickPixel");
    QTest::addColumn<QPoint>("expected"); // (-1, -1): nothing picked
    QTest::newRow("cursor, not the event's place")
        << QPoint(7, 3) << QPoint(40, 30) << QPoint(7, 3);
    QTest::newRow("cursor off the screen: the click's place")
        << QPoint(-20, 5) << QPoint(40, 30) << QPoint(40, 30);
    QTest::newRow("cursor past the bottom right: the click's place")
        << QPoint(100000, 100000) << QPoint(41, 31) << QPoint(41, 31);
    QTest::newRow("beyond a snapshot smaller than the screen")
        << QPoint(-1, -1) << QPoint(200, 100) << QPoint(-1, -1);
}

void TestCaptureForm::cursorReadingChoosesPixel()
{
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, clickPixel);
    QFETCH(QPoint, expected);
    FakePlatform* desktop = installFakeDesktop();
    desktop->cursor = cursor;

    TCaptureForm picker(snapshotNow(), ColorSettings{});
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Qt's coordinates reach only every other device pixel when it scales by 2.
    const QPoint logical = logicalOf(clickPixel);
    const QPointF device = QPointF(logical) * deviceRatio();
    const QPoint reached(qFloor(device.x() + 1e-6), qFloor(device.y() + 1e-6));
    if (expected == clickPixel)
        expected = reached;
    QTest::mouseClick(control<QWidget>(picker, "img_Captuer"), Qt::LeftButton, {}, logical);
    QVERIFY(!picker.isVisible());
    if (expected.x() < 0) {
        QVERIFY(!picker.pickedColor());
        QCOMPARE(picker.result(), int(QDialog::Rejected));
        QVERIFY(!picker.pickedColor());
    } else {
        QVERIFY(picker.pickedColor());
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QVERIFY(picker.pickedColor());
        QCOMPARE(*picker.pickedColor(), rgbColour(patternColour(expected)));
    }
}

void TestCaptureForm::pickThroughMainWindow_data()
{
    QTest::addColumn<bool>("background");
    QTest::addColumn<int>("order");
    QTest::addColumn<std::optional<Ending>>("ending"); // nullopt: a click picks
    QTest::addColumn<Rgb>("edited");
    QTest::addColumn<QString>("copyText");
    const Rgb picked{0x12ABEF};
    const std::optional<Ending> click;
    QTest::newRow("text colour, RGB") << false << 0 << click << picked << "#12ABEF";
    QTest::newRow("text colour, BGR") << false << 1 << click << picked << "#EFAB12";
    QTest::newRow("background, RGB") << true << 0 << click << picked << "#12ABEF";
    QTest::newRow("background, BGR") << true << 1 << click << picked << "#EFAB12";
    QTest::newRow("text colour, Esc")
        << false << 0 << std::optional(Ending::Escape) << Rgb(0x000000) << "#000000";
    QTest::newRow("background, Esc")
        << true << 0 << std::optional(Ending::Escape) << Rgb(0xFFFFFF) << "#FFFFFF";
    QTest::newRow("text colour, right click")
        << false << 1 << std::optional(Ending::RightClick) << Rgb(0x000000) << "#000000";
}

void TestCaptureForm::pickThroughMainWindow()
{
    QFETCH(bool, background);
    QFETCH(int, order);
    QFETCH(std::optional<Ending>, ending);
    QFETCH(QString, copyText);
    Board board;
    QVERIFY(showPattern(board));
    board.setFlat(QColor(0x12, 0xAB, 0xEF));
    // Away from the main window at its start position, at every scale tried.
    const QPoint pixel(1000, 777);
    QTRY_COMPARE(screenPixel(pixel), qRgb(0x12, 0xAB, 0xEF));

    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ColorSettings options = form.settings();
    options.RGB = ByteOrder(order);
    form.colors().setSettings(options);
    if (background)
        form.i_Sw_ForClick();
    QCOMPARE(form.settings().Type, !background);
    const Rgb otherBefore = background ? form.settings().F_Color : form.settings().F_BakColor;

    bool buttonHidden = false;
    bool leftOpen = false;
    whenPickerRuns(
        [&](TCaptureForm& picker) {
            buttonHidden = control<PictureButton>(form, "i_PickBtn")->isHidden();
            warpPointer(pixel);
            if (!ending) {
                // The loupe codes the colour under the main window's settings.
                QTRY_COMPARE(picker.loupe().text(), copyText);
                clickAt(picker, pixel);
            } else if (*ending == Ending::Escape) {
                QVERIFY(pressEscape());
            } else {
                QVERIFY(clickButton(3));
            }
        },
        &leftOpen);
    form.i_PickBtnClick();
    QVERIFY(!leftOpen);
    QVERIFY(buttonHidden);
    QVERIFY(!control<PictureButton>(form, "i_PickBtn")->isHidden());

    QFETCH(Rgb, edited);
    QCOMPARE(background ? form.settings().F_BakColor : form.settings().F_Color, edited);
    QCOMPARE(background ? form.settings().F_Color : form.settings().F_BakColor, otherBefore);
    QCOMPARE(control<PictureButton>(form, "i_Rbtn")->x(), 40 + edited.red());
    QCOMPARE(control<PictureButton>(form, "i_Gbtn")->x(), 40 + edited.green());
    QCOMPARE(control<PictureButton>(form, "i_Bbtn")->x(), 40 + edited.blue());
    QCOMPARE(form.copyField()->text(), copyText);
    QCOMPARE(control<AccelLabel>(form, "lbl_Data")->caption(), copyText);
    // A picked colour is the newest recent one; a run without a pick adds none.
    QCOMPARE(form.recentColors().Colors(), ending ? std::vector<Rgb>{} : std::vector<Rgb>{edited});
}

// The backend's image may come without the screen's ratio; the picker gives it one.
void TestCaptureForm::snapshotOfAnyRatioShownOnDevicePixels()
{
    // Off the snapshot, where there is no loupe to cover it.
    installFakeDesktop()->cursor = {-1, -1};
    TCaptureForm picker(snapshotNow(), ColorSettings{});
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QVERIFY(!picker.loupe().isVisible());
    const QImage shown = control<QWidget>(picker, "img_Captuer")->grab().toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(101, 33), QPoint(159, 79)})
        QCOMPARE(shown.pixel(p), patternColour(p));
    picker.reject();
}

void TestCaptureForm::loupeShowsPixelThatIsPicked_data()
{
    QTest::addColumn<QPoint>("pixel");
    const QSize size = deviceScreenSize();
    QTest::newRow("odd device pixel") << QPoint(641, 333);
    QTest::newRow("even device pixel") << QPoint(642, 334);
    QTest::newRow("past 256 both ways") << QPoint(1000, 777);
    QTest::newRow("top left corner") << QPoint(0, 0);
    QTest::newRow("bottom right corner") << QPoint(size.width() - 1, size.height() - 1);
}

void TestCaptureForm::loupeShowsPixelThatIsPicked()
{
    QFETCH(QPoint, pixel);
    Board board;
    QVERIFY(showPattern(board));

    const Snapshot shot = snapshotNow();
    TCaptureForm picker(shot, ColorSettings{});
    QRgb centre = 0;
    const int result = runPicker(picker, [&] {
        warpPointer(pixel);
        const std::optional<QImage> screen = screenWithLoupeOn(picker, pixel);
        QVERIFY(screen);
        const Loupe& loupe = picker.loupe();
        QCOMPARE(loupe.cellRect({}).size(), QSize(loupe.zoom(), loupe.zoom()));
        verifyCells(*screen, picker, shot);
        centre = screen->pixel(cellMiddle(loupe.cellRect({})));
        QCOMPARE(loupe.text(), QStringLiteral("#%1")
                                   .arg(patternColour(pixel) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                   .toUpper());
        clickAt(picker, pixel);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(picker.pickedColor());
    QCOMPARE(*picker.pickedColor(), rgbColour(centre));
}

void TestCaptureForm::resampledPictureGivesNoColour()
{
    Board board;
    QVERIFY(showPattern(board));
    const Snapshot real = snapshotNow();
    // The same pixels, as a picture composed at another output's scale gives them.
    const Snapshot resampled{
        std::make_shared<platform::ImageScreen>(real.frozen->pixels(real.frozen->rect()), true),
        real.screen};
    const QPoint pixel(641, 333);
    TCaptureForm picker(resampled, ColorSettings{});
    const int result = runPicker(picker, [&] {
        warpPointer(pixel);
        const std::optional<QImage> screen = screenWithLoupeOn(picker, pixel);
        QVERIFY(screen);
        const Loupe& loupe = picker.loupe();
        QCOMPARE(loupe.text(), TCaptureForm::tr("正しい色が取れません"));
        // Neither the cells nor the swatch show a colour of the picture.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                QVERIFY(!cellColours(*screen, loupe.cellRect({dx, dy}))
                             .contains(patternColour(pixel + QPoint(dx, dy))));
        clickAt(picker, pixel);
        QVERIFY(picker.isVisible());
        QVERIFY(!picker.pickedColor());
        QVERIFY(pressEscape());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!picker.pickedColor());
}

void TestCaptureForm::loupeTextIsTheBoardsCode_data()
{
    QTest::addColumn<int>("prefix");
    QTest::addColumn<bool>("quote");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("hexadecimal");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<QString>("text");
    QTest::newRow("# RGB") << 1 << false << 0 << true << false << "#12ABEF";
    QTest::newRow("BGR") << 1 << false << 1 << true << false << "#EFAB12";
    // The label is given "&&H" and draws "&H".
    QTest::newRow("&H as the label draws it") << 3 << false << 0 << true << false << "&H12ABEF";
    QTest::newRow("quotes are the copy's, not the label's")
        << 2 << true << 0 << true << false << "0x12ABEF";
    QTest::newRow("decimal") << 1 << false << 0 << false << false << "1223663";
    // The copy would be the direct format's output; the label keeps the code.
    QTest::newRow("direct format") << 1 << true << 1 << true << true << "#EFAB12";
}

void TestCaptureForm::loupeTextIsTheBoardsCode()
{
    QFETCH(int, prefix);
    QFETCH(bool, quote);
    QFETCH(int, order);
    QFETCH(bool, hexadecimal);
    QFETCH(bool, direct);
    FakePlatform* desktop = installFakeDesktop();
    desktop->cursor = {7, 3};
    desktop->screen->setPixel(desktop->cursor, qRgb(0x12, 0xAB, 0xEF));
    ColorSettings settings;
    settings.Prefix = PrefixChoice(prefix);
    settings.Quote = quote;
    settings.RGB = ByteOrder(order);
    settings.Mode = hexadecimal;
    settings.UseDirect = direct;

    TCaptureForm picker(snapshotNow(), settings);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Shown where the pointer is, before any move.
    QVERIFY(picker.loupe().isVisible());
    QCOMPARE(picker.loupe().pixel(), desktop->cursor);
    QTEST(picker.loupe().text(), "text");
    picker.reject();
}

void TestCaptureForm::keysMoveCursorByDevicePixelsThenPick_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QPoint>("expected");
    const QPoint odd(641, 333);
    const QSize size = deviceScreenSize();
    const QPoint corner(size.width() - 1, size.height() - 1);
    QTest::newRow("right, Enter") << odd << QStringList{u"Right"_s} << "Return" << QPoint(642, 333);
    QTest::newRow("left, keypad Enter")
        << odd << QStringList{u"Left"_s} << "KP_Enter" << QPoint(640, 333);
    QTest::newRow("down twice, Space")
        << odd << QStringList{u"Down"_s, u"Down"_s} << "space" << QPoint(641, 335);
    QTest::newRow("up, Enter") << odd << QStringList{u"Up"_s} << "Return" << QPoint(641, 332);
    QTest::newRow("Shift right") << odd << QStringList{u"shift+Right"_s} << "Return"
                                 << QPoint(651, 333);
    QTest::newRow("Shift up, then left")
        << odd << QStringList{u"shift+Up"_s, u"Left"_s} << "Return" << QPoint(640, 323);
    QTest::newRow("no move, Space") << odd << QStringList{} << "space" << odd;
    QTest::newRow("held at the top left")
        << QPoint(1, 0) << QStringList{u"shift+Left"_s, u"Up"_s} << "Return" << QPoint(0, 0);
    QTest::newRow("held at the bottom right")
        << corner << QStringList{u"Right"_s, u"shift+Down"_s} << "Return" << corner;
}

void TestCaptureForm::keysMoveCursorByDevicePixelsThenPick()
{
    QFETCH(QPoint, start);
    QFETCH(QStringList, keys);
    QFETCH(QString, pick);
    QFETCH(QPoint, expected);
    Board board;
    QVERIFY(showPattern(board));
    OtherClient other;

    TCaptureForm picker(snapshotNow(), ColorSettings{});
    const int result = runPicker(picker, [&] {
        warpPointer(start);
        QTRY_COMPARE(picker.loupe().pixel(), start);
        if (!keys.isEmpty())
            QVERIFY(pressKeys(keys));
        QTRY_COMPARE(platform::windowSystem().cursorDevicePixel(), expected);
        QTRY_COMPARE(picker.loupe().pixel(), expected);
        QVERIFY(pressKeys({pick}));
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(picker.pickedColor());
    QVERIFY(picker.pickedColor());
    QCOMPARE(*picker.pickedColor(), rgbColour(patternColour(expected)));
    QVERIFY(!isViewable(picker.winId()));
    QVERIFY(other.keyboardFree());
}

void TestCaptureForm::loupeStaysOnScreenBesideCursor_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPoint>("side"); // where it lies from the pixel: +1 right or below
    const QSize size = deviceScreenSize();
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    const int middleX = size.width() / 2;
    const int middleY = size.height() / 2;
    QTest::newRow("top left corner") << QPoint(0, 0) << QPoint(1, 1);
    QTest::newRow("top right corner") << QPoint(right, 0) << QPoint(-1, 1);
    QTest::newRow("bottom left corner") << QPoint(0, bottom) << QPoint(1, -1);
    QTest::newRow("bottom right corner") << QPoint(right, bottom) << QPoint(-1, -1);
    QTest::newRow("top edge") << QPoint(middleX, 0) << QPoint(1, 1);
    QTest::newRow("left edge") << QPoint(0, middleY) << QPoint(1, 1);
    QTest::newRow("right edge") << QPoint(right, middleY) << QPoint(-1, 1);
    QTest::newRow("bottom edge") << QPoint(middleX, bottom) << QPoint(1, -1);
    QTest::newRow("middle") << QPoint(middleX, middleY) << QPoint(1, 1);
    QTest::newRow("just too near the right") << QPoint(right - 60, 5) << QPoint(-1, 1);
}

void TestCaptureForm::loupeStaysOnScreenBesideCursor()
{
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, side);
    Board board;
    QVERIFY(showPattern(board));

    TCaptureForm picker(snapshotNow(), ColorSettings{});
    const int result = runPicker(picker, [&] {
        warpPointer(pixel);
        QVERIFY(screenWithLoupeOn(picker, pixel));
        const QRect loupe = picker.loupe().rect();
        QVERIFY2(QRect(QPoint(), deviceScreenSize()).contains(loupe),
                 qPrintable(QStringLiteral("loupe at %1,%2 %3x%4")
                                .arg(loupe.x())
                                .arg(loupe.y())
                                .arg(loupe.width())
                                .arg(loupe.height())));
        QVERIFY(side.x() > 0 ? loupe.left() > pixel.x() : loupe.right() < pixel.x());
        QVERIFY(side.y() > 0 ? loupe.top() > pixel.y() : loupe.bottom() < pixel.y());
        // Near: its nearest corner within 40 logical pixels either way.
        const int reach = qCeil(40 * deviceRatio());
        QVERIFY(loupe.adjusted(-reach, -reach, reach, reach).contains(pixel));
        QVERIFY(pressEscape());
    });
    QCOMPARE(result, int(QDialog::Rejected));
}

void TestCaptureForm::movedLoupeLeavesNoTrace_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("one device pixel") << QPoint(641, 333) << QPoint(642, 333);
    QTest::newRow("a few pixels up and left") << QPoint(641, 333) << QPoint(630, 320);
    QTest::newRow("far away") << QPoint(641, 333) << QPoint(100, 100);
    QTest::newRow("flipped to the left") << QPoint(deviceScreenSize().width() - 400, 333)
                                         << QPoint(deviceScreenSize().width() - 100, 333);
}

void TestCaptureForm::movedLoupeLeavesNoTrace()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    Board board;
    QVERIFY(showPattern(board));

    TCaptureForm picker(snapshotNow(), ColorSettings{});
    const int result = runPicker(picker, [&] {
        warpPointer(from);
        QVERIFY(screenWithLoupeOn(picker, from));
        const QRect before = picker.loupe().rect();
        warpPointer(to);
        const std::optional<QImage> screen = screenWithLoupeOn(picker, to);
        QVERIFY(screen);
        const QRect after = picker.loupe().rect();
        for (int y = before.top(); y <= before.bottom(); ++y)
            for (int x = before.left(); x <= before.right(); ++x)
                if (!after.contains(x, y) && screen->pixel(x, y) != patternColour({x, y}))
                    QFAIL(qPrintable(QStringLiteral("left over at %1,%2").arg(x).arg(y)));
        QVERIFY(pressEscape());
    });
    QCOMPARE(result, int(QDialog::Rejected));
}

void TestCaptureForm::wheelZoomsWithinBounds()
{
    Board board;
    QVERIFY(showPattern(board));
    const QPoint pixel(641, 333);

    const Snapshot shot = snapshotNow();
    TCaptureForm picker(shot, ColorSettings{});
    const int result = runPicker(picker, [&] {
        warpPointer(pixel);
        QVERIFY(screenWithLoupeOn(picker, pixel));
        const Loupe& loupe = picker.loupe();
        const QRect place = loupe.rect();
        QCOMPARE(loupe.zoom(), Loupe::kDefaultZoom);
        const auto stepOf = [](int zoom) { return std::ranges::find(Loupe::kZooms, zoom); };

        // Up a notch is a step closer; far beyond either end it stays at the end.
        QVERIFY(clickButton(4));
        QTRY_COMPARE(loupe.zoom(), *(stepOf(Loupe::kDefaultZoom) + 1));
        QVERIFY(clickButton(4, int(Loupe::kZooms.size()) + 2));
        QTRY_COMPARE(loupe.zoom(), Loupe::kZooms.back());
        QVERIFY(clickButton(5, 2 * int(Loupe::kZooms.size()) + 2));
        QTRY_COMPARE(loupe.zoom(), Loupe::kZooms.front());

        // Each zoom drawn as it says, at the same place, on the same pixel.
        for (const int zoom : Loupe::kZooms) {
            QTRY_COMPARE(loupe.zoom(), zoom);
            QCOMPARE(loupe.rect(), place);
            QCOMPARE(loupe.cellRect({1, 0}).left() - loupe.cellRect({}).left(), zoom);
            const std::optional<QImage> screen = screenWithLoupeOn(picker, pixel);
            QVERIFY(screen);
            verifyCells(*screen, picker, shot);
            if (zoom != Loupe::kZooms.back())
                QVERIFY(clickButton(4));
        }

        // Half notches of a fine wheel add up to one step.
        const auto wheel = [&](int delta) {
            const QPointF at = picker.mapFromGlobal(QCursor::pos().toPointF());
            QWheelEvent event(at, QCursor::pos().toPointF(), {}, {0, delta}, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&picker, &event);
        };
        wheel(-60);
        QCOMPARE(loupe.zoom(), Loupe::kZooms.back());
        wheel(-60);
        QCOMPARE(loupe.zoom(), *(stepOf(Loupe::kZooms.back()) - 1));

        clickAt(picker, pixel);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(picker.pickedColor());
    QCOMPARE(*picker.pickedColor(), rgbColour(patternColour(pixel)));
}

FakePlatform* TestCaptureForm::installFakeDesktop()
{
    FakePlatform* desktop = FakePlatform::install();
    m_faked = true;
    // Smaller than any screen, and at a ratio of 1 whatever the screen's.
    QImage screen(160, 80, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            screen.setPixel(x, y, patternColour({x, y}));
    desktop->screen = screen;
    return desktop;
}

QTEST_MAIN(TestCaptureForm)
#include "tst_captureform.moc"
