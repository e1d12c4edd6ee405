// The installed program as the desktop's own window list knows it: GNOME Shell's
// top bar and KDE Plasma's task manager name a window by the desktop entry they
// match it to, and show that entry's name and icon. Run by gnome-test.sh or
// kde-test.sh with the program installed into a prefix (OZMEL_INSTALLED, its
// share/ folder among XDG_DATA_DIRS) as the package installs it under /usr.

#include "programtest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Windows = QMap<quint64, QVariantMap>;

const QString kAppId = QStringLiteral("org.example.ozmel");

// What the desktop says of one of its windows: the entry it matched the window
// to, and the window's class for the message when it matched none.
struct Matched
{
    QString entry;
    QString windowClass;
};

// GNOME Shell's own list of windows with the application each belongs to. The
// shell answers only its portal backends (or an unsafe shell): the test takes
// the name of the GTK one, which the GNOME one makes needless here.
std::optional<Matched> shellWindow(const QString& title)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell/Introspect"),
        QStringLiteral("org.gnome.Shell.Introspect"), QStringLiteral("GetWindows"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const auto windows = qdbus_cast<Windows>(reply.arguments().constFirst());
    for (const QVariantMap& w : windows)
        if (w.value(QStringLiteral("title")).toString() == title)
            return Matched{w.value(QStringLiteral("app-id")).toString(),
                           w.value(QStringLiteral("wm-class")).toString()};
    return std::nullopt;
}

} // namespace

// Where a KWin script reports the windows KWin manages.
class KWinReport : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.ozmel.test.KWinReport")

public:
    QMap<QString, Matched> seen;

public Q_SLOTS:
    void window(const QString& caption, const QString& desktopFile, const QString& windowClass)
    {
        seen.insert(caption, Matched{desktopFile, windowClass});
    }
};

class TestAppMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void installedEntry();
    void boardMatched();

private:
    std::optional<Matched> desktopWindow(const QString& title);
    std::optional<Matched> kwinWindow(const QString& title);

    QString m_prefix;
    bool m_gnome = false;
    std::unique_ptr<QProcess> m_program;
    KWinReport m_report;
    int m_scripts = 0;
};

std::optional<Matched> TestAppMatch::kwinWindow(const QString& title)
{
    // Scripts see what KWin itself holds of each window, as the task manager does.
    const QString script = QDir(qEnvironmentVariable("OZMEL_DESKTOP_RUN")).filePath(u"report.js"_s);
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    file.write("for (const w of workspace.clientList())\n"
               "    callDBus('org.example.ozmel.test', '/report',\n"
               "        'org.example.ozmel.test.KWinReport', 'window',\n"
               "        w.caption, w.desktopFileName, w.resourceClass);\n");
    file.close();
    const QString plugin = u"ozmelreport"_s + QString::number(++m_scripts);
    QDBusMessage load = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("loadScript"));
    load << script << plugin;
    const QDBusMessage loaded = QDBusConnection::sessionBus().call(load, QDBus::Block, 10000);
    if (loaded.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    m_report.seen.clear();
    // Runs the scripts loaded and not yet running.
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                       QStringLiteral("org.kde.kwin.Scripting"),
                                       QStringLiteral("start")),
        QDBus::Block, 10000);
    const bool reported = QTest::qWaitFor([&] { return m_report.seen.contains(title); }, 2000);
    QDBusMessage unload = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("unloadScript"));
    unload << plugin;
    QDBusConnection::sessionBus().call(unload, QDBus::Block, 10000);
    if (!reported)
        return std::nullopt;
    return m_report.seen.value(title);
}

std::optional<Matched> TestAppMatch::desktopWindow(const QString& title)
{
    return m_gnome ? shellWindow(title) : kwinWindow(title);
}

void TestAppMatch::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("OZMEL_DESKTOP_RUN"),
             "run by gnome-test.sh or kde-test.sh");
    m_prefix = qEnvironmentVariable("OZMEL_INSTALLED");
    QVERIFY2(QFile::exists(m_prefix + u"/bin/ozmel"_s), "OZMEL_INSTALLED names the install");
    QVERIFY2(qEnvironmentVariable("XDG_DATA_DIRS").split(u':').contains(m_prefix + u"/share"_s),
             "the install's share folder among XDG_DATA_DIRS");
    m_gnome = qEnvironmentVariable("XDG_CURRENT_DESKTOP") == u"GNOME";
    qDBusRegisterMetaType<Windows>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (m_gnome) {
        // The portal may have started that backend for itself; it gives the name up.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned =
            bus.interface()->registerService(
                QStringLiteral("org.freedesktop.impl.portal.desktop.gtk"),
                QDBusConnectionInterface::ReplaceExistingService,
                QDBusConnectionInterface::DontAllowReplacement);
        QVERIFY(owned.isValid() && owned.value() == QDBusConnectionInterface::ServiceRegistered);
    } else {
        QVERIFY(bus.registerService(QStringLiteral("org.example.ozmel.test")));
        QVERIFY(bus.registerObject(QStringLiteral("/report"), &m_report,
                                   QDBusConnection::ExportAllSlots));
    }
}

void TestAppMatch::cleanup()
{
    stopProcess(m_program);
}

void TestAppMatch::installedEntry()
{
    // The entry the desktop matches is the installed one by the application id,
    // with a name and an icon of its own in the icon theme.
    const QString entry = m_prefix + u"/share/applications/"_s + kAppId + u".desktop"_s;
    QSettings keys(entry, QSettings::IniFormat);
    keys.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(keys.value(QStringLiteral("Name")).toString(), QStringLiteral("Ozmel"));
    const QString icon = keys.value(QStringLiteral("Icon")).toString();
    QVERIFY(QFile::exists(m_prefix + u"/share/icons/hicolor/48x48/apps/"_s + icon + u".png"_s));
}

void TestAppMatch::boardMatched()
{
    m_program = std::make_unique<QProcess>();
    m_program->setProgram(m_prefix + u"/bin/ozmel"_s);
    m_program->setProcessChannelMode(QProcess::ForwardedChannels);
    m_program->start();
    QVERIFY(m_program->waitForStarted());
    QVERIFY(waitForWindow(m_program->processId(), QStringLiteral("Ozmel"), 20000));
    // The desktop matches a new window as it maps, and a new entry once it has read it.
    std::optional<Matched> matched;
    const QString expected = m_gnome ? kAppId + u".desktop"_s : kAppId;
    const bool same = QTest::qWaitFor(
        [&] {
            matched = desktopWindow(QStringLiteral("Ozmel"));
            return matched && matched->entry == expected;
        },
        20000);
    QVERIFY2(matched, "the desktop does not list the board");
    QVERIFY2(same, qPrintable(u"the board (class "_s + matched->windowClass +
                              u") is matched to \""_s + matched->entry + u"\", not "_s + expected));
}

QTEST_MAIN(TestAppMatch)
#include "tst_appmatch.moc"
