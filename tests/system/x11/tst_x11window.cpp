#include "application.h"
#include "mainform.h"
#include "paths.h"
#include "pictures.h"
#include "programtest.h"
#include "snapshotsource.h"
#include "xcbtest.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

// A full-screen window below the program's, so see-through pixels show its colour.
class Backdrop : public QWidget
{
public:
    QList<QPoint> presses; // where each press landed, in screen coordinates
    Backdrop()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(0, 0, 1280, 1024);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(255, 0, 255));
        setPalette(p);
        setAutoFillBackground(true);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        presses.append(event->globalPosition().toPoint());
    }
};

// Presses a key in a message box. The box may be found before it is mapped, when
// it cannot take the focus yet; the key goes through the server's test input, as
// the box can be gone before the key is released.
void answerBox(quint64 box, const QString& key)
{
    QTRY_VERIFY_WITH_TIMEOUT(xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(box)}), 10000);
    xdotool({u"key"_s, key});
}

// A bare window of another program, with the title, class and process id it is handed.
xcb_window_t foreignWindow(const QByteArray& title, const QByteArray& klass, quint32 pid)
{
    auto* c = qtConnection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(title.size()), title.constData());
    const QByteArray wmClass = "instance" + QByteArray(1, '\0') + klass + QByteArray(1, '\0');
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(wmClass.size()), wmClass.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                        1, &pid);
    xcb_flush(c);
    return w;
}

void destroyWindow(xcb_window_t w)
{
    auto* c = qtConnection();
    xcb_destroy_window(c, w);
    xcb_flush(c);
}

} // namespace

class TestX11Window : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cornersAreSeeAndClickThrough();
    void secondInstanceAsks();
    void foreignWindows_data();
    void foreignWindows();

private:
    // A copy of the program in its own folder, so it has its own settings file.
    QProcess* startProgram(const QByteArray& settings);

    ProgramCopy m_program;
};

void TestX11Window::initTestCase()
{
    QVERIFY2(m_program.isValid(), "OZMEL_EXE names the program");
}

void TestX11Window::cleanup()
{
    m_program.stopAll();
}

// Settings are written unless null; a null text keeps the file as it is.
QProcess* TestX11Window::startProgram(const QByteArray& settings)
{
    if (!settings.isNull())
        m_program.writeSettings(settings);
    return m_program.start();
}

void TestX11Window::cornersAreSeeAndClickThrough()
{
    Backdrop backdrop;
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    TMainForm form;
    form.move(100, 100);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QImage skin = LoadPictureImage(QStringLiteral("back"));
    const QColor backdropColor(255, 0, 255);
    const QPoint board[] = {QPoint(5, 110), QPoint(160, 84), QPoint(230, 100), QPoint(310, 60)};
    std::optional<QImage> shot;
    // Painting may lag behind the expose on a loaded machine: wait for the board.
    auto boardShown = [&] {
        shot = platform::snapshotSource().grabPrimaryScreen();
        if (!shot)
            return false;
        for (const QPoint p : board)
            if (shot->pixelColor(QPoint(100, 100) + p) != skin.pixelColor(p))
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(boardShown(), 10000);
    // The key-coloured corners show the window below; the board shows its skin.
    QCOMPARE(shot->pixelColor(100, 100), backdropColor);
    QCOMPARE(shot->pixelColor(100 + 319, 100 + 119), backdropColor);
    // The sample panel's inside, key-coloured in the skin, shows the white sample.
    QCOMPARE(shot->pixelColor(100 + 20, 100 + 18), QColor(Qt::white));

    // A click on a corner reaches the window below.
    QVERIFY(xdotool({u"mousemove"_s, u"100"_s, u"100"_s, u"click"_s, u"1"_s}));
    QTRY_COMPARE(backdrop.presses.size(), 1);
    // A click on the board does not. The server delivers the clicks in order, so
    // once a second click on the corner has arrived the one before it has been
    // placed too.
    QVERIFY(xdotool({u"mousemove"_s, u"180"_s, u"210"_s, u"click"_s, u"1"_s}));
    QVERIFY(xdotool({u"mousemove"_s, u"100"_s, u"100"_s, u"click"_s, u"1"_s}));
    QTRY_COMPARE(backdrop.presses.size(), 2);
    QCOMPARE(backdrop.presses, (QList<QPoint>{{100, 100}, {100, 100}}));
}

void TestX11Window::secondInstanceAsks()
{
    const QByteArray settings = "[Quarn]\r\nMultiExec=0\r\n";
    QProcess* first = startProgram(settings);
    QVERIFY(waitForWindow(first->processId(), QStringLiteral("Ozmel")));

    // No: the new process ends with 0 and writes nothing.
    QProcess* second = startProgram(QByteArray());
    QVERIFY(waitForWindow(second->processId(), QStringLiteral("警告")));
    const auto box = findWindow(second->processId(), QStringLiteral("警告"));
    answerBox(box->id, QStringLiteral("n"));
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(m_program.readSettings(), settings);

    // Yes (the default button): a second instance starts.
    QProcess* third = startProgram(QByteArray());
    QVERIFY(waitForWindow(third->processId(), QStringLiteral("警告")));
    const auto box2 = findWindow(third->processId(), QStringLiteral("警告"));
    answerBox(box2->id, QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(!findWindow(third->processId(), QStringLiteral("警告")), 10000);
    QCOMPARE(third->state(), QProcess::Running);
    QVERIFY(findWindow(third->processId(), QStringLiteral("Ozmel")));
}

void TestX11Window::foreignWindows_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("klass");
    QTest::addColumn<bool>("asks");
    QTest::newRow("another class titled Ozmel")
        << QByteArray("Ozmel") << QByteArray("Other") << false;
    QTest::newRow("the class with another title")
        << QByteArray("Ozmel - x") << QByteArray("TMainForm") << false;
    QTest::newRow("blanks around the title")
        << QByteArray("  Ozmel \t") << QByteArray("TMainForm") << true;
}

void TestX11Window::foreignWindows()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, klass);
    QFETCH(bool, asks);
    const xcb_window_t w = foreignWindow(title, klass, quint32(QCoreApplication::applicationPid()));
    QProcess* p = startProgram("[Quarn]\r\nMultiExec=0\r\n");
    // The program's own main window exists before the question would be asked,
    // so once it is there the answer is known: a box or none.
    QVERIFY(waitForWindow(p->processId(), asks ? QStringLiteral("警告") : QStringLiteral("Ozmel")));
    if (!asks) {
        // The main window is mapped only once its start-up, the question
        // included, is over.
        const auto main = findWindow(p->processId(), QStringLiteral("Ozmel"));
        QVERIFY(main);
        QTRY_VERIFY_WITH_TIMEOUT(isViewable(main->id), 10000);
        QVERIFY(!findWindow(p->processId(), QStringLiteral("警告")));
    }
    destroyWindow(w);
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestX11Window test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11window.moc"
