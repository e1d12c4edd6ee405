#include "settingsplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Where the settings live: beside a program the user unpacked into a folder of
// their own, else in the user's configuration folder; always an absolute path.

class TestSettingsPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void besideOrConfigFolder_data();
    void besideOrConfigFolder();
    void realFolders_data();
    void realFolders();
    void unwritableFolderSeedsConfigFile();
    void configFolder_data();
    void configFolder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::function<void()> m_remove; // what the temporary folder cannot remove itself
};

void TestSettingsPlace::cleanup()
{
    if (m_remove)
        m_remove();
    m_remove = nullptr;
}

void TestSettingsPlace::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettingsPlace::besideOrConfigFolder_data()
{
    QTest::addColumn<bool>("representable");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("settingsFileThere");
    QTest::addColumn<bool>("ownedByUser");
    QTest::addColumn<bool>("installFolder");
    QTest::addColumn<bool>("beside");
    QTest::newRow("unpacked into a folder of the user's")
        << true << true << false << true << false << true;
    QTest::newRow("settings file already in a shared folder")
        << true << true << true << false << false << true;
    QTest::newRow("someone else's writable folder (/tmp) would collect files")
        << true << true << false << false << false << false;
    QTest::newRow("read-only folder with the administrator's file")
        << true << false << true << false << false << false;
    QTest::newRow("read-only folder of the user's")
        << true << false << false << true << false << false;
    QTest::newRow("install folder is the system's even for root, who owns it")
        << true << true << false << true << true << false;
    QTest::newRow("install folder with a settings file put there")
        << true << true << true << true << true << true;
    QTest::newRow("path without a text form would give a relative file")
        << false << true << true << true << false << false;
}

void TestSettingsPlace::besideOrConfigFolder()
{
    QFETCH(bool, representable);
    QFETCH(bool, writable);
    QFETCH(bool, settingsFileThere);
    QFETCH(bool, ownedByUser);
    QFETCH(bool, installFolder);
    QFETCH(bool, beside);
    const ExecutableFolder f{representable, writable, settingsFileThere, ownedByUser,
                             installFolder};
    QCOMPARE(SettingsBesideExecutable(f), beside);
}

void TestSettingsPlace::realFolders_data()
{
    QTest::addColumn<QByteArray>("executable"); // %1 for the scratch folder
    QTest::addColumn<bool>("otherUsersFolder");
    QTest::addColumn<bool>("settingsFileThere");
    QTest::addColumn<bool>("otherUsersFile");
    QTest::addColumn<QByteArray>("expected"); // %1 as above; %c for the configuration file
    QTest::newRow("folder of the user's")
        << QByteArray("%1/app/ozmel") << false << false << false << QByteArray("%1/app/ozmel.ini");
    QTest::newRow("extension replaced") << QByteArray("%1/app/ozmel.bin") << false << false << false
                                        << QByteArray("%1/app/ozmel.ini");
    QTest::newRow("another user's folder")
        << QByteArray("%1/app/ozmel") << true << false << false << QByteArray("%c");
    QTest::newRow("another user's folder with a settings file")
        << QByteArray("%1/app/ozmel") << true << true << false << QByteArray("%1/app/ozmel.ini");
    QTest::newRow("another user's file in a folder every user writes once won")
        << QByteArray("%1/app/ozmel") << true << true << true << QByteArray("%c");
    QTest::newRow("folder name not UTF-8 once gave \".ini\"")
        << QByteArray("%1/\xff\xfe/ozmel") << false << true << false << QByteArray("%c");
    QTest::newRow("relative path")
        << QByteArray("app/ozmel") << false << false << false << QByteArray("%c");
    QTest::newRow("no path at all") << QByteArray() << false << false << false << QByteArray("%c");
    QTest::newRow("install folder")
        << QByteArray(OZMEL_INSTALL_BINDIR "/ozmel") << false << false << false << QByteArray("%c");
}

void TestSettingsPlace::realFolders()
{
    QFETCH(QByteArray, executable);
    QFETCH(bool, otherUsersFolder);
    QFETCH(bool, settingsFileThere);
    QFETCH(bool, otherUsersFile);
    QFETCH(QByteArray, expected);
    const QByteArray scratch = QFile::encodeName(m_dir->path());
    executable.replace("%1", scratch);
    const QByteArray config = scratch + "/config";
    expected.replace("%1", scratch).replace("%c", QByteArray(config + "/ozmel/ozmel.ini"));
    if (executable.startsWith(scratch)) {
        const QByteArray folder = executable.left(executable.lastIndexOf('/'));
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        if (otherUsersFolder) {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QVERIFY(::chown(folder.constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(folder.constData(), otherUsersFile ? 01777 : 0777) == 0);
        }
        // Bytes, not QFile: a name without a text form has no QString.
        const QByteArray file = folder + "/ozmel.ini";
        if (settingsFileThere)
            QVERIFY(::close(::open(file.constData(), O_WRONLY | O_CREAT, 0666)) == 0);
        if (otherUsersFile)
            QVERIFY(::chown(file.constData(), 65534, 65534) == 0);
        m_remove = [file, folder] {
            ::unlink(file.constData());
            ::rmdir(folder.constData());
        };
    }
    const SettingsPlace place = FindSettingsPlace(executable, config, "/home/nobody-here");
    QCOMPARE(QFile::encodeName(place.file), expected);
    QVERIFY(place.seed.isEmpty());
}

// An administrator's file beside a program the user cannot write gives the
// first values of the user's own file. As root, the user is nobody, in a child
// process, and the folder root's; otherwise the folder is made read-only.
void TestSettingsPlace::unwritableFolderSeedsConfigFile()
{
    const QString folder = m_dir->filePath(QStringLiteral("app"));
    QVERIFY(QDir().mkpath(folder));
    QFile f(folder + QStringLiteral("/ozmel.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString config = m_dir->filePath(QStringLiteral("config"));
    const QByteArray exe = QFile::encodeName(folder + QStringLiteral("/ozmel"));
    SettingsPlace place;
    if (::geteuid() == 0) {
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::Permissions(0x7755)));
        int out[2];
        QVERIFY(::pipe(out) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(out[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            const SettingsPlace p = FindSettingsPlace(exe, QFile::encodeName(config), "/nowhere");
            const QByteArray text = QFile::encodeName(p.file) + '\n' + QFile::encodeName(p.seed);
            ::_exit(::write(out[1], text.constData(), size_t(text.size())) == text.size() ? 0 : 1);
        }
        ::close(out[1]);
        QByteArray text(4096, '\0');
        const ssize_t n = ::read(out[0], text.data(), size_t(text.size()));
        ::close(out[0]);
        int status = 0;
        QVERIFY(::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0);
        const QList<QByteArray> lines = text.left(qMax<ssize_t>(n, 0)).split('\n');
        QCOMPARE(lines.size(), 2);
        place = {QFile::decodeName(lines[0]), QFile::decodeName(lines[1])};
    } else {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        place = FindSettingsPlace(exe, QFile::encodeName(config), "/nowhere");
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QCOMPARE(place.file, config + QStringLiteral("/ozmel/ozmel.ini"));
    QCOMPARE(place.seed, folder + QStringLiteral("/ozmel.ini"));
}

void TestSettingsPlace::configFolder_data()
{
    const passwd* pw = ::getpwuid(::geteuid());
    QVERIFY(pw);
    const QByteArray own = QByteArray(pw->pw_dir) + "/.config/ozmel/ozmel.ini";
    QTest::addColumn<QByteArray>("xdgConfigHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("XDG_CONFIG_HOME")
        << QByteArray("/x/conf") << QByteArray("/home/u") << QByteArray("/x/conf/ozmel/ozmel.ini");
    QTest::newRow("unset: ~/.config")
        << QByteArray() << QByteArray("/home/u") << QByteArray("/home/u/.config/ozmel/ozmel.ini");
    QTest::newRow("relative XDG_CONFIG_HOME is not used")
        << QByteArray("conf") << QByteArray("/home/u")
        << QByteArray("/home/u/.config/ozmel/ozmel.ini");
    QTest::newRow("XDG_CONFIG_HOME without a text form")
        << QByteArray("/x/\xff") << QByteArray("/home/u")
        << QByteArray("/home/u/.config/ozmel/ozmel.ini");
    QTest::newRow("no HOME: the password database's") << QByteArray() << QByteArray() << own;
    QTest::newRow("relative HOME") << QByteArray() << QByteArray("home/u") << own;
}

void TestSettingsPlace::configFolder()
{
    QFETCH(QByteArray, xdgConfigHome);
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, expected);
    const SettingsPlace place = FindSettingsPlace("ozmel", xdgConfigHome, home);
    QCOMPARE(QFile::encodeName(place.file), expected);
}

QTEST_GUILESS_MAIN(TestSettingsPlace)
#include "tst_settingsplace.moc"
