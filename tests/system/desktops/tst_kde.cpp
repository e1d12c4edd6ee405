// The program on KDE Plasma's compositor: a headless KWin with XWayland, its own
// session bus and KDE's screenshot portal, all started by kde-test.sh with a
// native Wayland client as the background. The program runs as on that desktop,
// an X client of XWayland; the test clicks through XWayland and takes what KWin
// shows from KWin's own screenshot service, which it may use once a desktop
// file names the test.

#include "desktoppattern.h"
#include "desktoptest.h"
#include "kwin/kwinscreenshot.h"

#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class TestKde : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void pickExact_data();
    void pickExact();
    void portalWithoutPicturesFolder();

private:
    QImage kwinShot();
    void setPicturesFolder(bool present);

    DesktopTest m_desktop{[this] { return kwinShot(); }};
    int m_scale = 1;
};

QImage TestKde::kwinShot()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return platform::KWinScreenShot(QDBusConnection::sessionBus())
        .captureArea(screen)
        .value_or(QImage());
}

void TestKde::setPicturesFolder(bool present)
{
    QDir home = QDir::home();
    QVERIFY(present ? home.mkpath(QStringLiteral("Pictures"))
                    : (!home.exists(QStringLiteral("Pictures")) ||
                       home.rmdir(QStringLiteral("Pictures"))));
}

void TestKde::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("OZMEL_DESKTOP_RUN"), "run by kde-test.sh");
    m_scale = qEnvironmentVariableIntValue("OZMEL_DESKTOP_SCALE");
    QVERIFY(m_scale >= 1);
    m_desktop.setScale(m_scale);
    QVERIFY(m_desktop.init());
    QVERIFY(m_desktop.waitForBackground());
}

void TestKde::cleanup()
{
    m_desktop.cleanup();
}

void TestKde::pickExact_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("picturesFolder");
    // KWin's own service: without a Pictures folder, where the portal fails.
    QTest::newRow("KWin's service") << true << false;
    // A copy no desktop entry names: KWin refuses, the portal answers.
    QTest::newRow("through the portal") << false << true;
}

void TestKde::pickExact()
{
    QFETCH(bool, named);
    QFETCH(bool, picturesFolder);
    setPicturesFolder(picturesFolder);
    m_desktop.useNamedCopy(named);
    // The pointer stays on the picker button, where a picture with the pointer
    // would show it; the picks are away from it.
    const QSize logical = m_desktop.logicalSize();
    const QList<QPoint> clicks{
        {0, 0}, {logical.width() - 1, logical.height() - 1}, {37, 291}, {logical.width() - 280, 3}};
    QVERIFY(m_desktop.picksExact(clicks));
    QVERIFY2(m_desktop.picturesLeft().isEmpty(), qPrintable(m_desktop.picturesLeft().join(u' ')));
}

void TestKde::portalWithoutPicturesFolder()
{
    // KWin refuses a copy no entry names, and the portal has nowhere to save:
    // the board says so (the text itself is tst_portal's), and shows no picker.
    setPicturesFolder(false);
    m_desktop.useNamedCopy(false);
    const xcb_window_t mainWindow = m_desktop.startProgram();
    QVERIFY(mainWindow != XCB_WINDOW_NONE);
    QVERIFY(m_desktop.clickPicker(mainWindow));
    const qint64 pid = m_desktop.pid();
    QVERIFY(QTest::qWaitFor(
        [pid] {
            return findWindow([pid](const platform::TopLevelWindow& w) {
                       return w.pid == pid && (w.title == QStringLiteral("致命的エラー") ||
                                               w.title == QLatin1String("Fatal Error"));
                   })
                .has_value();
        },
        20000));
    QVERIFY(!findWindow(pid, QStringLiteral("Screen Capture")));
    QVERIFY2(m_desktop.picturesLeft().isEmpty(), qPrintable(m_desktop.picturesLeft().join(u' ')));
}

QTEST_MAIN(TestKde)
#include "tst_kde.moc"
