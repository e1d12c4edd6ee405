// The program on GNOME Shell: a headless shell with XWayland, its own session
// bus and GNOME's screenshot portal, all started by gnome-test.sh, the test
// pattern as the shell's background. The program runs as on that desktop, an X
// client of XWayland; the test clicks through XWayland and takes what the shell
// shows from the shell's own screenshot service, which answers a few known bus
// names only: the test owns one of them.

#include "desktoptest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kPermissionStore = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString kPermissionStorePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
const QString kScreenshotTable = QStringLiteral("screenshot");

// The answer GNOME keeps for screenshots of programs that are not sandboxed.
bool storeAnswer(const QString& answer)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPermissionStore, kPermissionStorePath, kPermissionStore, QStringLiteral("SetPermission"));
    call << kScreenshotTable << true << kScreenshotTable << QString() << QStringList{answer};
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 10000).type() ==
           QDBusMessage::ReplyMessage;
}

} // namespace

class TestGnome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void pickAllowed();

private:
    QImage shellShot();

    DesktopTest m_desktop{[this] { return shellShot(); }};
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

QTEST_MAIN(TestGnome)
#include "tst_gnome.moc"
