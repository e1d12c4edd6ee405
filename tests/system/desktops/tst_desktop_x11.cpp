// The real program on a desktop with a window manager (openbox), worked as a
// user would; every check is of what the X server holds: positions and hints,
// shapes, mapping states, Motif hints, the cursor and pixels on the screen.

#include "desktopboard.h"
#include "fonts.h"
#include "windowmanager.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace desktop;
using namespace xserver;

namespace {

constexpr QSize kScreen(2560, 1024);
// The root shows this where a window is see-through; no sample here uses it.
const QRgb kRootColor = qRgb(255, 0, 255);

// Background points of the board, away from every control: below the tracks
// under the contrast figure, on the sample panel, at the right edge.
const QPoint kUnderContrast(250, 112);
const QPoint kOnSample(150, 20);
const QPoint kRightEdge(312, 100);
const QPoint kRedKnob(46, 72); // the middle of the red knob at 0
const QRect kSamplePanel(16, 15, 164, 37);
const QRect kRedEdit(11, 60, 26, 16);

// A different colour on every pixel of the screen.
QRgb patternColour(QPoint p)
{
    return qRgb(p.x() & 0xFF, p.y() & 0xFF, 0x40 + ((p.x() >> 8) << 4 | (p.y() >> 8)));
}

QString code(QRgb rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

// The root shows patternColour where no window covers it, for as long as the
// object lives.
class RootPattern
{
public:
    explicit RootPattern(QSize size)
    {
        xcb_connection_t* c = qtConnection();
        const xcb_window_t root = rootWindow(c);
        m_pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, 24, m_pixmap, root, uint16_t(size.width()), uint16_t(size.height()));
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, m_pixmap, 0, nullptr);
        // In bands, each well within the server's request size.
        constexpr int kRows = 64;
        QImage band(size.width(), kRows, QImage::Format_RGB32);
        for (int top = 0; top < size.height(); top += kRows) {
            const int rows = std::min(kRows, size.height() - top);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < size.width(); ++x)
                    band.setPixel(x, y, patternColour({x, top + y}));
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, gc, uint16_t(size.width()),
                          uint16_t(rows), 0, int16_t(top), 0, 24,
                          uint32_t(band.bytesPerLine() * rows), band.constBits());
        }
        xcb_free_gc(c, gc);
        show();
    }
    // Shows the pattern again after the root showed something else.
    void show() const
    {
        xcb_connection_t* c = qtConnection();
        const xcb_window_t root = rootWindow(c);
        xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXMAP, &m_pixmap);
        xcb_clear_area(c, 0, root, 0, 0, 0, 0);
        xcb_flush(c);
    }
    ~RootPattern()
    {
        setRootColor(kRootColor);
        xcb_free_pixmap(qtConnection(), m_pixmap);
        xcb_flush(qtConnection());
    }

private:
    xcb_pixmap_t m_pixmap = XCB_NONE;
};

// Columns of a picture that hold dark ink, as a span: first and last.
std::pair<int, int> inkSpan(const QImage& image, const QRect& within)
{
    int first = -1, last = -1;
    for (int x = within.left(); x <= within.right(); ++x)
        for (int y = within.top(); y <= within.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 96) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void storedPositionKept_data();
    void storedPositionKept();
    void frameTogglesKeepRestoredWindow();
    void frameSwitchesColourKeyOff();
    void samplePanelNeverSeeThrough_data();
    void samplePanelNeverSeeThrough();
    void backgroundDragMoves_data();
    void backgroundDragMoves();
    void interruptedDragGivesCursorBack();
    void threeDigitsVisible_data();
    void threeDigitsVisible();
    void settingsDialogOnBoardsMonitor();
    void titleBarButtons_data();
    void titleBarButtons();
    void minimisedModalComesBack_data();
    void minimisedModalComesBack();
    void startQuestionNeedsAnAnswer();
    void pickerOnEveryMonitor();

private:
    bool startBoard(const QByteArray& settings)
    {
        const bool started = m_board.start(settings);
        m_process = m_board.process();
        return started;
    }
    xcb_window_t board() const { return m_board.window(); }
    QRect boardRect() const { return m_board.rect(); }
    QPoint onBoard(QPoint p) const { return m_board.at(p); }
    bool boardPainted() const { return m_board.painted(); }
    bool openMenu() { return m_board.openMenu(); }
    bool chooseMenuItem(int downs) { return m_board.chooseMenuItem(downs); }
    // Until the board stands with the frame shown or hidden, and painted.
    bool waitForFrame(bool shown);
    bool minimiseAndRestore();
    bool openSettingsDialog(xcb_window_t* dialog);
    // Opens the About box (a menu item) or the settings dialog (-1) and waits for it.
    xcb_window_t openModal(int menuDowns, const QString& title);

    std::unique_ptr<WindowManager> m_windowManager;
    Board m_board;
    ProgramCopy& m_program = m_board.program();
    QProcess* m_process = nullptr;
};

void TestDesktop::initTestCase()
{
    QVERIFY2(m_program.isValid(), "OZMEL_EXE names the program");
    m_windowManager = std::make_unique<WindowManager>();
    QVERIFY(m_windowManager->waitUntilRunning());
    setRootColor(kRootColor);
}

void TestDesktop::cleanup()
{
    // A case that failed in the middle of a drag leaves no button held for the next.
    xdotool({u"mouseup"_s, u"1"_s});
    m_board.stop();
    m_process = nullptr;
}

bool TestDesktop::waitForFrame(bool shown)
{
    return QTest::qWaitFor(
        [this, shown] {
            const xcb_window_t w = board();
            return w && (frameExtents(w).top() > 0) == shown && boardPainted();
        },
        5000);
}

// Minimises with the board's own button and restores as a task bar does.
bool TestDesktop::minimiseAndRestore()
{
    const xcb_window_t w = board();
    if (!click(onBoard(kMinimiseButton)) ||
        !QTest::qWaitFor([w] { return wmState(w) == kIconic; }, 5000))
        return false;
    QProcess::execute(QStringLiteral("wmctrl"), {u"-i"_s, u"-a"_s, hex(w)});
    return QTest::qWaitFor([this] { return wmState(board()) == kNormal && boardPainted(); }, 5000);
}

bool TestDesktop::openSettingsDialog(xcb_window_t* dialog)
{
    *dialog = openModal(-1, QStringLiteral("ツールの設定"));
    return *dialog != XCB_WINDOW_NONE;
}

xcb_window_t TestDesktop::openModal(int menuDowns, const QString& title)
{
    if (!(menuDowns < 0 ? click(onBoard(kSettingsButton)) : chooseMenuItem(menuDowns)))
        return XCB_WINDOW_NONE;
    return m_board.waitForModal(title);
}

void TestDesktop::storedPositionKept_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("no settings file: the corner") << QByteArray() << QPoint(0, 0);
    QTest::newRow("stored corner") << settingsAt(0, 0) << QPoint(0, 0);
    QTest::newRow("left edge") << settingsAt(0, 300) << QPoint(0, 300);
    QTest::newRow("top edge") << settingsAt(300, 0) << QPoint(300, 0);
    QTest::newRow("anywhere") << settingsAt(420, 260) << QPoint(420, 260);
}

// The window manager keeps a stored position only when the board says it is
// the user's; the close stores where the board stands.
void TestDesktop::storedPositionKept()
{
    QFETCH(QByteArray, settings);
    QFETCH(QPoint, position);
    QVERIFY(startBoard(settings));
    QCOMPARE(userPosition(board()), std::optional<QPoint>(position));
    QCOMPARE(boardRect().topLeft(), position);

    QVERIFY(click(onBoard(kExitButton)));
    QVERIFY(m_process->waitForFinished(10000));
    const QByteArray stored = m_program.readSettings();
    QCOMPARE(settingValue(stored, "Left"), position.x());
    QCOMPARE(settingValue(stored, "Top"), position.y());
}

void TestDesktop::frameTogglesKeepRestoredWindow()
{
    QVERIFY(startBoard(settingsAt(200, 150)));
    QVERIFY(minimiseAndRestore());
    for (int toggle = 1; toggle <= 4; ++toggle) {
        QVERIFY(chooseMenuItem(kFrameItem));
        QVERIFY2(
            waitForFrame(toggle % 2 == 1),
            qPrintable(QStringLiteral("toggle %1, WM_STATE %2").arg(toggle).arg(wmState(board()))));
        QCOMPARE(wmState(board()), uint32_t(kNormal));
    }
}

// Framed, the board is a plain rectangle: its corners show the near-white window
// colour and take clicks; frameless again, they are see-through.
void TestDesktop::frameSwitchesColourKeyOff()
{
    QVERIFY(startBoard(settingsAt(200, 150)));
    const QRect whole(0, 0, 320, 120);
    QVERIFY((QRegion(whole) - boundingShape(board())).contains(QPoint(0, 0)));

    QVERIFY(chooseMenuItem(kFrameItem));
    QVERIFY(waitForFrame(true));
    QTRY_VERIFY((QRegion(whole) - boundingShape(board())).isEmpty());
    const QRgb nearWhite = qRgb(254, 255, 255);
    QTRY_COMPARE(rootPixels(QRect(boardRect().topLeft(), QSize(1, 1))).pixel(0, 0), nearWhite);
    QCOMPARE(rootPixels(QRect(boardRect().bottomRight(), QSize(1, 1))).pixel(0, 0), nearWhite);

    QVERIFY(chooseMenuItem(kFrameItem));
    QVERIFY(waitForFrame(false));
    QTRY_COMPARE(rootPixels(QRect(boardRect().topLeft(), QSize(1, 1))).pixel(0, 0), kRootColor);
}

void TestDesktop::samplePanelNeverSeeThrough_data()
{
    QTest::addColumn<int>("textColor");
    QTest::addColumn<int>("backColor");
    // Anti-aliased edges between these pass through the key colour's value.
    QTest::newRow("cyan text on white") << 0x00FFFF << 0xFFFFFF;
    QTest::newRow("near-white text on white") << 0xFDFFFF << 0xFFFFFF;
    QTest::newRow("white text on cyan") << 0xFFFFFF << 0x00FFFF;
}

void TestDesktop::samplePanelNeverSeeThrough()
{
    QFETCH(int, textColor);
    QFETCH(int, backColor);
    QVERIFY(startBoard(settingsAt(200, 150,
                                  "F_Color=" + QByteArray::number(textColor) + "\r\nF_BakColor=" +
                                      QByteArray::number(backColor) + "\r\nSample=O z m e l\r\n")));
    auto panelWhole = [this] {
        if (!(QRegion(kSamplePanel) - boundingShape(board())).isEmpty())
            return false;
        const QImage panel = rootPixels(kSamplePanel.translated(boardRect().topLeft()));
        for (int y = 0; y < panel.height(); ++y)
            for (int x = 0; x < panel.width(); ++x)
                if (panel.pixel(x, y) == kRootColor)
                    return false;
        return true;
    };
    QVERIFY(panelWhole());
    const QImage before = rootPixels(kSamplePanel.translated(boardRect().topLeft()));

    // Another sample through the settings dialog: no hole where the old text was.
    xcb_window_t dialog = XCB_WINDOW_NONE;
    QVERIFY(openSettingsDialog(&dialog));
    const QPoint sampleEdit = rootGeometry(dialog).topLeft() + QPoint(218 + 104 + 30, 12 + 39 + 10);
    QVERIFY(click(sampleEdit));
    QVERIFY(keys({u"ctrl+a"_s}));
    QVERIFY(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"WAVEwave"_s}));
    QVERIFY(keys({u"Return"_s}));
    // The new text is painted, over the edges of the old one.
    QVERIFY(QTest::qWaitFor(
        [&] { return rootPixels(kSamplePanel.translated(boardRect().topLeft())) != before; },
        5000));
    QVERIFY(panelWhole());
}

void TestDesktop::backgroundDragMoves_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("minimiseFirst");
    QTest::addColumn<QPoint>("from");
    for (const auto& [name, point] :
         {std::pair{"under the contrast figure", kUnderContrast},
          std::pair{"on the sample", kOnSample}, std::pair{"at the right edge", kRightEdge}}) {
        QTest::addRow("fresh start, %s", name) << settingsAt(200, 150) << false << point;
        QTest::addRow("no settings file, %s", name) << QByteArray() << false << point;
        QTest::addRow("after a minimise and a restore, %s", name)
            << settingsAt(200, 150) << true << point;
    }
}

void TestDesktop::backgroundDragMoves()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, minimiseFirst);
    QFETCH(QPoint, from);
    QVERIFY(startBoard(settings));
    if (minimiseFirst)
        QVERIFY(minimiseAndRestore());
    const QPoint before = boardRect().topLeft();
    const QPoint start = before + from;
    auto moveTo = [](QPoint p) {
        return xdotool(
            {u"mousemove"_s, u"--sync"_s, QString::number(p.x()), QString::number(p.y())});
    };
    QVERIFY(moveTo(start));
    // The first step goes with the press, as a quick hand's does; each later one
    // after the board has followed the one before, since a movement that leaves
    // the board before it has followed leaves it behind.
    const QPoint step(3, 2);
    for (int i = 1; i <= 10; ++i) {
        const QPoint to = start + i * step;
        QVERIFY(xdotool(QStringList(i == 1 ? QStringList{u"mousedown"_s, u"1"_s} : QStringList{}) +
                        QStringList{u"mousemove"_s, u"--sync"_s, QString::number(to.x()),
                                    QString::number(to.y())}));
        QVERIFY2(QTest::qWaitFor([&] { return boardRect().topLeft() == before + i * step; }, 3000),
                 qPrintable(QStringLiteral("step %1: at %2,%3")
                                .arg(i)
                                .arg(boardRect().x())
                                .arg(boardRect().y())));
    }
    QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
}

// The knob's hand must come back however a background drag ends: by the window
// manager's move, or, with the position locked, where the program holds the drag
// itself, by a right press that opens the menu, which takes the left release.
void TestDesktop::interruptedDragGivesCursorBack()
{
    QVERIFY(startBoard(settingsAt(200, 150)));
    auto pointAt = [](QPoint p) {
        return xdotool(
            {u"mousemove"_s, u"--sync"_s, QString::number(p.x()), QString::number(p.y())});
    };
    QVERIFY(pointAt(onBoard(kUnderContrast)));
    QTRY_VERIFY(!cursorImage().isNull());
    const QImage arrow = cursorImage();
    QVERIFY(pointAt(onBoard(kRedKnob)));
    QTRY_VERIFY(cursorImage() != arrow);
    const QImage hand = cursorImage();

    const QPoint before = boardRect().topLeft();
    const QPoint start = onBoard(kUnderContrast);
    QVERIFY(xdotool({u"mousemove"_s, u"--sync"_s, QString::number(start.x()),
                     QString::number(start.y()), u"mousedown"_s, u"1"_s, u"mousemove"_s,
                     u"--sync"_s, QString::number(start.x() + 3), QString::number(start.y() + 2)}));
    QVERIFY(QTest::qWaitFor([&] { return boardRect().topLeft() == before + QPoint(3, 2); }, 5000));
    QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
    QVERIFY(pointAt(onBoard(kRedKnob)));
    QTRY_VERIFY(cursorImage() == hand);

    QVERIFY(click(onBoard(QPoint(278, 13)))); // the pin
    for (int round = 0; round < 2; ++round) {
        const QPoint from = onBoard(kUnderContrast);
        QVERIFY(
            xdotool({u"mousemove"_s, u"--sync"_s, QString::number(from.x()),
                     QString::number(from.y()), u"mousedown"_s, u"1"_s, u"mousemove"_s, u"--sync"_s,
                     QString::number(from.x() + 3), QString::number(from.y() + 2)}));
        QVERIFY(xdotool({u"click"_s, u"3"_s}));
        QVERIFY(QTest::qWaitFor([] { return menusShown() == 1; }, 5000));
        QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
        QVERIFY(keys({u"Escape"_s}));
        QVERIFY(QTest::qWaitFor([] { return menusShown() == 0; }, 5000));
    }
    QVERIFY(pointAt(onBoard(kRedKnob)));
    QTRY_VERIFY(cursorImage() == hand);
}

void TestDesktop::threeDigitsVisible_data()
{
    QTest::addColumn<QString>("digits");
    QTest::newRow("255") << QStringLiteral("255");
    QTest::newRow("007") << QStringLiteral("007");
    QTest::newRow("188") << QStringLiteral("188");
}

// Typed into the red edit, the value shows whole: its ink spans as wide as the
// digits drawn on their own, clear of the edit's borders.
void TestDesktop::threeDigitsVisible()
{
    QFETCH(QString, digits);
    QVERIFY(startBoard(settingsAt(200, 150)));
    // 数値入力 > １０進
    QVERIFY(openMenu());
    QVERIFY(keys({u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Right"_s}));
    QVERIFY(QTest::qWaitFor([] { return menusShown() == 2; }, 5000));
    QVERIFY(keys({u"Return"_s}));
    QVERIFY(QTest::qWaitFor([] { return menusShown() == 0; }, 5000));
    // The edit's white stands where the red chip was.
    QVERIFY(QTest::qWaitFor(
        [this] {
            const QPoint inEdit = onBoard(kRedEdit.topLeft() + QPoint(20, 8));
            return rootPixels(QRect(inEdit, QSize(1, 1))).pixel(0, 0) == qRgb(255, 255, 255);
        },
        5000));
    QVERIFY(click(onBoard(kRedEdit.center())));
    QVERIFY(keys({u"ctrl+a"_s}));
    QVERIFY(xdotool({u"type"_s, u"--delay"_s, u"60"_s, digits}));
    // Leave the edit, so no cursor stands in the text.
    QVERIFY(keys({u"Tab"_s}));

    QImage alone(80, 20, QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
        QPainter p(&alone);
        p.setFont(UiFont());
        p.setPen(Qt::black);
        p.drawText(10, 15, digits);
    }
    const std::pair<int, int> aloneSpan = inkSpan(alone, alone.rect());
    QVERIFY(aloneSpan.first >= 0);

    // Waits for the typing to show; a clipped value never does.
    const QRect inside = QRect(QPoint(), kRedEdit.size()).adjusted(1, 2, -1, -2);
    std::pair<int, int> span;
    auto shownWhole = [&] {
        span = inkSpan(rootPixels(kRedEdit.translated(boardRect().topLeft())), inside);
        return span.first > inside.left() && span.second < inside.right() &&
               span.second - span.first == aloneSpan.second - aloneSpan.first;
    };
    QVERIFY2(QTest::qWaitFor(shownWhole, 5000),
             qPrintable(QStringLiteral("ink from %1 to %2").arg(span.first).arg(span.second)));
}

// The dialog's outer rectangle, its frame included, stands at the middle of the
// monitor the board is on.
void TestDesktop::settingsDialogOnBoardsMonitor()
{
    TwoMonitors monitors(kScreen);
    QVERIFY(monitors.ok());
    const QRect right(kScreen.width() / 2, 0, kScreen.width() / 2, kScreen.height());
    QVERIFY(startBoard(settingsAt(right.x() + 300, 200)));
    xcb_window_t dialog = XCB_WINDOW_NONE;
    QVERIFY(openSettingsDialog(&dialog));
    QVERIFY(QTest::qWaitFor([&] { return frameExtents(dialog).top() > 0; }, 5000));
    QRect outer;
    const bool centred = QTest::qWaitFor(
        [&] {
            outer = rootGeometry(dialog).marginsAdded(frameExtents(dialog));
            const QPoint off = outer.center() - right.center();
            return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
        },
        3000);
    QVERIFY2(centred, qPrintable(QStringLiteral("outer rectangle %1,%2 %3x%4")
                                     .arg(outer.x())
                                     .arg(outer.y())
                                     .arg(outer.width())
                                     .arg(outer.height())));
    QCOMPARE(rootGeometry(dialog).size(), QSize(414, 429));
    QVERIFY(right.contains(outer));
}

void TestDesktop::titleBarButtons_data()
{
    QTest::addColumn<int>("menuDowns"); // -1: the settings button
    QTest::addColumn<QString>("title");
    QTest::addColumn<uint32_t>("functions");
    QTest::newRow("About box: none") << 3 << QStringLiteral("バージョン情報") << kMwmFuncMove;
    QTest::newRow("settings dialog: close only")
        << -1 << QStringLiteral("ツールの設定") << (kMwmFuncMove | kMwmFuncClose);
}

// A window manager that reads the Motif hints draws a title, a border and the
// buttons given, no more.
void TestDesktop::titleBarButtons()
{
    QFETCH(int, menuDowns);
    QFETCH(QString, title);
    QFETCH(uint32_t, functions);
    QVERIFY(startBoard(settingsAt(200, 150)));
    const xcb_window_t w = openModal(menuDowns, title);
    QVERIFY(w);
    const auto hints = motifHints(w);
    QVERIFY(hints);
    QCOMPARE(hints->flags & (kMwmHintsFunctions | kMwmHintsDecorations),
             kMwmHintsFunctions | kMwmHintsDecorations);
    QCOMPARE(hints->functions, functions);
    QCOMPARE(hints->decorations, kMwmDecorBorder | kMwmDecorTitle);
}

void TestDesktop::minimisedModalComesBack_data()
{
    titleBarButtons_data();
}

// openbox minimises a modal window all the same; it comes straight back, and
// the board with it.
void TestDesktop::minimisedModalComesBack()
{
    QFETCH(int, menuDowns);
    QFETCH(QString, title);
    QVERIFY(startBoard(settingsAt(200, 150)));
    const xcb_window_t w = openModal(menuDowns, title);
    QVERIFY(w);
    StructureEvents events(w);
    QVERIFY(xdotool({u"windowminimize"_s, hex(w)}));
    QVERIFY(events.waitFor(XCB_UNMAP_NOTIFY));
    QTRY_COMPARE(wmState(w), uint32_t(kNormal));
    QVERIFY(isViewable(w));
    QCOMPARE(wmState(board()), uint32_t(kNormal));
    QVERIFY(isViewable(board()));
}

// The start-up question ends the start only with No: Esc answers nothing, and a
// close that the window manager forces goes on.
// The picker covers both monitors with their own pictures; a click, a right click,
// Esc and Enter work on either, and the arrow keys cross from one to the other.
// What the server shows of the picker is the root as it was at the press, and
// what is picked is what is shown, also once the desktop under the picker changed.
void TestDesktop::pickerOnEveryMonitor()
{
    TwoMonitors monitors(kScreen);
    QVERIFY(monitors.ok());
    RootPattern pattern(kScreen);
    const QRect left(0, 0, kScreen.width() / 2, kScreen.height());
    const QRect right(kScreen.width() / 2, 0, kScreen.width() / 2, kScreen.height());
    QTRY_VERIFY_WITH_TIMEOUT(
        rootPixels(QRect(1900, 500, 1, 1)).pixel(0, 0) == patternColour({1900, 500}), 5000);
    QVERIFY(startBoard(settingsAt(300, 200)));
    const qint64 pid = m_process->processId();

    const auto copiedCode = [&] {
        if (!xdotool({u"windowfocus"_s, u"--sync"_s, hex(board()), u"key"_s, u"ctrl+c"_s}))
            return QString();
        return clipboardText();
    };
    // The picker's windows stand over both monitors, and the frozen picture shows
    // on both: the board's picker button looks pressed in it.
    const auto openPicker = [&] {
        if (!click(onBoard(kPickerButton)))
            return false;
        return QTest::qWaitFor(
            [&] {
                int covered = 0;
                platform::windowSystem().enumWindows([&](const platform::TopLevelWindow& w) {
                    const auto id = xcb_window_t(w.id);
                    if (w.pid == pid && w.title == QLatin1String("Screen Capture") &&
                        isViewable(id) && (rootGeometry(id) == left || rootGeometry(id) == right))
                        ++covered;
                    return true;
                });
                return covered == 2;
            },
            10000);
    };
    const auto pickerGone = [&] {
        return QTest::qWaitFor(
            [&] {
                return !findWindow([&](const platform::TopLevelWindow& w) {
                    return w.pid == pid && w.title == QLatin1String("Screen Capture") &&
                           isViewable(xcb_window_t(w.id));
                });
            },
            10000);
    };

    struct Pick
    {
        const char* name;
        QPoint at;                    // where the pointer goes first
        QStringList then;             // xdotool, after that
        std::optional<QPoint> picked; // none: the colour stays
        // The desktop under the picker changes once it is shown.
        bool desktopChanges = false;
    };
    const Pick picks[] = {
        {"click on the second monitor", {1900, 500}, {u"click"_s, u"1"_s}, QPoint(1900, 500)},
        {"click on the first monitor", {700, 900}, {u"click"_s, u"1"_s}, QPoint(700, 900)},
        {"Right arrow onto the second monitor",
         {1279, 600},
         {u"key"_s, u"Right"_s, u"key"_s, u"Return"_s},
         QPoint(1280, 600)},
        {"Left arrow onto the first monitor",
         {1280, 300},
         {u"key"_s, u"Left"_s, u"key"_s, u"Return"_s},
         QPoint(1279, 300)},
        {"Shift+Right across the edge",
         {1275, 44},
         {u"key"_s, u"shift+Right"_s, u"key"_s, u"Return"_s},
         QPoint(1285, 44)},
        {"right click on the second monitor", {2000, 100}, {u"click"_s, u"3"_s}, std::nullopt},
        {"Esc on the second monitor", {2000, 100}, {u"key"_s, u"Escape"_s}, std::nullopt},
        {"arrow at the screen's outer edge",
         {2559, 10},
         {u"key"_s, u"Right"_s, u"key"_s, u"Return"_s},
         QPoint(2559, 10)},
        {"click on the first monitor after the desktop changed",
         {900, 700},
         {u"click"_s, u"1"_s},
         QPoint(900, 700),
         true},
        {"click on the second monitor after the desktop changed",
         {1500, 300},
         {u"click"_s, u"1"_s},
         QPoint(1500, 300),
         true},
    };
    // Areas of both monitors away from the board and from every loupe.
    const QRect shownAreas[] = {QRect(60, 420, 300, 150), QRect(2100, 600, 300, 150)};
    const auto showsPattern = [&] {
        return std::ranges::all_of(shownAreas, [](const QRect& area) {
            const QImage shown = rootPixels(area);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != patternColour(area.topLeft() + QPoint(x, y)))
                        return false;
            return true;
        });
    };
    // The loupe's text strip, a grey the pattern has nowhere, beside the cursor.
    const auto loupeBeside = [](QPoint cursor) {
        const QImage around = rootPixels(QRect(cursor - QPoint(300, 300), QSize(601, 601))
                                             .intersected(QRect(QPoint(), kScreen)));
        for (int y = 0; y < around.height(); ++y) {
            int run = 0;
            for (int x = 0; x < around.width(); ++x)
                if ((run = around.pixel(x, y) == qRgb(0x26, 0x26, 0x26) ? run + 1 : 0) >= 16)
                    return true;
        }
        return false;
    };
    QString last = copiedCode();
    for (const Pick& pick : picks) {
        QVERIFY2(openPicker(), pick.name);
        if (pick.desktopChanges)
            setRootColor(kRootColor);
        QVERIFY2(QTest::qWaitFor(showsPattern, 5000), pick.name);
        QVERIFY(pointTo(pick.at));
        QVERIFY2(QTest::qWaitFor([&] { return loupeBeside(pick.at); }, 5000), pick.name);
        QVERIFY(xdotool(pick.then));
        QVERIFY2(pickerGone(), pick.name);
        if (pick.desktopChanges)
            pattern.show();
        const QString expected = pick.picked ? code(patternColour(*pick.picked)) : last;
        QString got;
        QVERIFY2(
            QTest::qWaitFor([&] { return (got = copiedCode()) == expected; }, 5000),
            qPrintable(
                QStringLiteral("%1: %2, not %3").arg(QString::fromUtf8(pick.name), got, expected)));
        last = got;
    }
}

void TestDesktop::startQuestionNeedsAnAnswer()
{
    QVERIFY(startBoard("[Quarn]\r\nMultiExec=0\r\n"));
    QProcess* second = m_program.start();
    QVERIFY(waitForWindow(second->processId(), QStringLiteral("警告")));
    const auto box = xcb_window_t(findWindow(second->processId(), QStringLiteral("警告"))->id);
    QVERIFY(QTest::qWaitFor([box] { return isViewable(box); }, 5000));
    const auto hints = motifHints(box);
    QVERIFY(hints);
    QCOMPARE(hints->functions, kMwmFuncMove);
    QCOMPARE(hints->decorations, kMwmDecorBorder | kMwmDecorTitle);

    QTRY_VERIFY_WITH_TIMEOUT(xdotool({u"windowfocus"_s, u"--sync"_s, hex(box)}), 10000);
    // Tab then moves the focus to the other button, which shows: once it has, the
    // Esc before it has been handled.
    const QImage beforeKeys = rootPixels(rootGeometry(box));
    QVERIFY(keys({u"Escape"_s, u"Tab"_s}));
    QVERIFY(QTest::qWaitFor([&] { return rootPixels(rootGeometry(box)) != beforeKeys; }, 5000));
    QCOMPARE(second->state(), QProcess::Running);
    QVERIFY(isViewable(box));

    QProcess::execute(QStringLiteral("wmctrl"), {u"-i"_s, u"-c"_s, hex(box)});
    QVERIFY(waitForWindow(second->processId(), QStringLiteral("Ozmel")));
    QTRY_VERIFY_WITH_TIMEOUT(
        isViewable(xcb_window_t(findWindow(second->processId(), QStringLiteral("Ozmel"))->id)),
        10000);
    QCOMPARE(second->state(), QProcess::Running);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    TestDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop_x11.moc"
