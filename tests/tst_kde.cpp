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

private:
    QImage kwinShot();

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

void TestKde::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("OZMEL_DESKTOP_RUN"), "run by kde-test.sh");
    m_scale = qEnvironmentVariableIntValue("OZMEL_DESKTOP_SCALE");
    QVERIFY(m_scale >= 1);
    m_desktop.setScale(m_scale);
    QVERIFY(m_desktop.init());
    QVERIFY(QDir::home().mkpath(QStringLiteral("Pictures")));
    QVERIFY(m_desktop.waitForBackground());
}

void TestKde::cleanup()
{
    m_desktop.cleanup();
}

void TestKde::pickExact_data()
{
    QTest::addColumn<bool>("kwinService");
    QTest::newRow("through the portal") << false;
}

void TestKde::pickExact()
{
    QFETCH(bool, kwinService);
    Q_UNUSED(kwinService);
    // The pointer stays on the picker button, where a picture with the pointer
    // would show it; the picks are away from it.
    const QSize logical = m_desktop.logicalSize();
    const QList<QPoint> clicks{
        {0, 0}, {logical.width() - 1, logical.height() - 1}, {37, 291}, {logical.width() - 280, 3}};
    QVERIFY(m_desktop.picksExact(clicks));
    QVERIFY2(m_desktop.picturesLeft().isEmpty(), qPrintable(m_desktop.picturesLeft().join(u' ')));
}

QTEST_MAIN(TestKde)
#include "tst_kde.moc"
