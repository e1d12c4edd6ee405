#include "closewrite.h"
#include "colordebug.h"
#include "errors.h"
#include "inifile.h"
#include "recentcolors.h"
#include "settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// The settings file on a real file system: what a path may turn out to be, who
// owns the file, and other programs writing it at the same time. Only a regular
// file is read or replaced; links lead to the file that is.

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct stat lstatOf(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

bool symlink(const QByteArray& target, const QString& link)
{
    return ::symlink(target.constData(), QFile::encodeName(link).constData()) == 0;
}

bool refused(const std::function<void()>& write, const QString& path)
{
    try {
        write();
    } catch (const OzmelError& e) {
        return e.message() == path + QStringLiteral(" に書き込めません");
    }
    return false;
}

ColorSettings someSettings()
{
    ColorSettings s;
    s.Left = 300;
    s.Top = -20;
    s.F_Color = Rgb(0x12ABEF);
    s.Sample = "written";
    return s;
}

enum class Special
{
    Fifo,
    LinkToFifo,
    LinkToDevZero,
    OwnDevice,
    LinkToOwnDevice,
    Socket,
};

} // namespace

Q_DECLARE_METATYPE(Special)

class TestSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void specialFileReadsAsEmptyAndIsNeverReplaced_data();
    void specialFileReadsAsEmptyAndIsNeverReplaced();
    void linkIsFollowed_data();
    void linkIsFollowed();
    void linkLoopIsRefused();
    void unchangedFileIsNotRewritten();
    void handWrittenValueIsRewrittenInItsOwnForm();
    void replacementKeepsOwnerGroupAndMode();
    void rootMakesNewFileForFolderOwner();
    void readOnlyFileIsKept();
    void writeOfAnotherProgramWhileLockedIsKept();
    void seedGivesFirstValues();
    void missingFolderIsCreated();
    void unusableLockRefusesWrite_data();
    void unusableLockRefusesWrite();
    void heldLockMakesUnwaitedWriteBusy();
    void rootFollowsNoLinkOfAnotherUser_data();
    void rootFollowsNoLinkOfAnotherUser();
    void closeIsOneReplacementOfBothSections();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestSettingsFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("ozmel.ini"));
}

void TestSettingsFile::specialFileReadsAsEmptyAndIsNeverReplaced_data()
{
    QTest::addColumn<Special>("kind");
    QTest::newRow("FIFO would block the start") << Special::Fifo;
    QTest::newRow("link to a FIFO") << Special::LinkToFifo;
    QTest::newRow("link to /dev/zero would read without end") << Special::LinkToDevZero;
    QTest::newRow("device node would be replaced by root") << Special::OwnDevice;
    QTest::newRow("link to a device node") << Special::LinkToOwnDevice;
    QTest::newRow("socket") << Special::Socket;
}

void TestSettingsFile::specialFileReadsAsEmptyAndIsNeverReplaced()
{
    QFETCH(Special, kind);
    const QString node = m_dir->filePath(QStringLiteral("node"));
    const QByteArray nodeName = QFile::encodeName(node);
    int socketFd = -1;
    const auto closeSocket = qScopeGuard([&] {
        if (socketFd >= 0)
            ::close(socketFd);
    });
    switch (kind) {
    case Special::Fifo:
    case Special::LinkToFifo:
        QVERIFY(::mkfifo(nodeName.constData(), 0600) == 0);
        break;
    case Special::LinkToDevZero:
        break;
    case Special::OwnDevice:
    case Special::LinkToOwnDevice:
        // A node of the test's own, with the numbers of /dev/null: replacing it
        // would show, and harm nothing.
        if (::mknod(nodeName.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP(qPrintable(QStringLiteral("mknod needs root: ") +
                             QString::fromLocal8Bit(std::strerror(errno))));
        break;
    case Special::Socket: {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (size_t(nodeName.size()) >= sizeof address.sun_path)
            QSKIP("the scratch folder's path is too long for a socket");
        std::memcpy(address.sun_path, nodeName.constData(), size_t(nodeName.size()));
        QVERIFY(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(socketFd, 1) == 0);
        break;
    }
    }
    QString path = node;
    if (kind == Special::LinkToFifo || kind == Special::LinkToOwnDevice) {
        QVERIFY(symlink(nodeName, m_path));
        path = m_path;
    } else if (kind == Special::LinkToDevZero) {
        QVERIFY(symlink("/dev/zero", m_path));
        path = m_path;
    }
    const struct stat before = lstatOf(path);
    const struct stat nodeBefore = lstatOf(node);
    const QStringList entriesBefore = entriesOf(m_dir->path());

    // Read at once, as if there were no file: the defaults.
    QCOMPARE(ReadSettings(path), ColorSettings());

    QVERIFY(refused([&] { WriteSettings(path, someSettings()); }, path));
    QVERIFY(refused([&] { WriteMultiExec(path, someSettings()); }, path));
    const struct stat after = lstatOf(path);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    if (kind != Special::LinkToDevZero) {
        const struct stat nodeAfter = lstatOf(node);
        QCOMPARE(nodeAfter.st_ino, nodeBefore.st_ino);
        QCOMPARE(nodeAfter.st_mode, nodeBefore.st_mode);
        QCOMPARE(nodeAfter.st_rdev, nodeBefore.st_rdev);
    }
    // Nothing was made in its place or beside it, not even a lock file.
    QCOMPARE(entriesOf(m_dir->path()), entriesBefore);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/dev/.zero.lock")));
}

void TestSettingsFile::linkIsFollowed_data()
{
    QTest::addColumn<QByteArray>("linkText"); // with %1 for the scratch folder
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QString>("target"); // relative to the scratch folder
    QTest::newRow("absolute link into another folder")
        << QByteArray("%1/dotfiles/ozmel.ini") << true << "dotfiles/ozmel.ini";
    QTest::newRow("relative link")
        << QByteArray("dotfiles/ozmel.ini") << true << "dotfiles/ozmel.ini";
    QTest::newRow("chain of links") << QByteArray("%1/second-link") << true << "dotfiles/ozmel.ini";
    QTest::newRow("dangling link: the close creates its target")
        << QByteArray("dotfiles/not-yet.ini") << false << "dotfiles/not-yet.ini";
    QTest::newRow("dangling absolute link")
        << QByteArray("%1/dotfiles/not-yet.ini") << false << "dotfiles/not-yet.ini";
}

void TestSettingsFile::linkIsFollowed()
{
    QFETCH(QByteArray, linkText);
    QFETCH(bool, targetExists);
    QFETCH(QString, target);
    const QString dir = m_dir->path();
    QVERIFY(QDir(dir).mkpath(QStringLiteral("dotfiles")));
    const QString targetPath = m_dir->filePath(target);
    const QByteArray before = "; mine\r\n[Quarn]\r\nSample=linked\r\nMultiExec=1\r\n";
    if (targetExists)
        QVERIFY(writeAll(targetPath, before));
    QVERIFY(symlink(QFile::encodeName(m_dir->filePath(QStringLiteral("dotfiles/ozmel.ini"))),
                    m_dir->filePath(QStringLiteral("second-link"))));
    const QByteArray text = QByteArray(linkText).replace("%1", QFile::encodeName(dir));
    QVERIFY(symlink(text, m_path));

    QCOMPARE(ReadSettings(m_path).Sample, targetExists ? QByteArray("linked") : DefaultSample());
    const ColorSettings s = someSettings();
    WriteSettings(m_path, s);
    WriteMultiExec(m_path, s);

    // The link stays, pointing where it did; its target holds the settings.
    QVERIFY(QFileInfo(m_path).isSymLink());
    QByteArray link(4096, '\0');
    link.truncate(::readlink(QFile::encodeName(m_path).constData(), link.data(), link.size()));
    QCOMPARE(link, text);
    QVERIFY(QFileInfo(targetPath).isFile() && !QFileInfo(targetPath).isSymLink());
    ColorSettings expected = s;
    if (targetExists)
        QVERIFY(readAll(targetPath).startsWith("; mine\r\n[Quarn]\r\nSample=written\r\n"));
    QCOMPARE(ReadSettings(m_path), expected);
    QCOMPARE(ReadSettings(targetPath), expected);
    // Nothing beside the link but the link; the lock lies beside the target.
    QCOMPARE(QDir(dir).entryList({QStringLiteral("*ozmel.ini*")},
                                 QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("ozmel.ini")});
}

void TestSettingsFile::linkLoopIsRefused()
{
    const QString other = m_dir->filePath(QStringLiteral("other"));
    QVERIFY(symlink(QFile::encodeName(other), m_path));
    QVERIFY(symlink(QFile::encodeName(m_path), other));
    QCOMPARE(ReadSettings(m_path), ColorSettings());
    QVERIFY(refused([&] { WriteSettings(m_path, someSettings()); }, m_path));
    QVERIFY(QFileInfo(m_path).isSymLink() && QFileInfo(other).isSymLink());
}

// The file is compared as it is now: a write that would give the same text
// leaves the file alone, not even replacing it by a copy.
void TestSettingsFile::unchangedFileIsNotRewritten()
{
    const ColorSettings s = someSettings();
    WriteSettings(m_path, s);
    WriteMultiExec(m_path, s);
    const QByteArray text = readAll(m_path);
    const struct stat before = lstatOf(m_path);
    WriteSettings(m_path, s);
    WriteMultiExec(m_path, s);
    WriteSettings(m_path, ReadSettings(m_path));
    const struct stat after = lstatOf(m_path);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(readAll(m_path), text);
    // A change by another program since the read is seen: the value goes back.
    QVERIFY(writeAll(m_path, QByteArray(text).replace("Left=300", "Left=1")));
    WriteSettings(m_path, s);
    QCOMPARE(readAll(m_path), text);
}

// A value the program reads but would not write so (hexadecimal, blanks,
// other spellings of a number) is rewritten in the program's form.
void TestSettingsFile::handWrittenValueIsRewrittenInItsOwnForm()
{
    QVERIFY(writeAll(m_path, "[Quarn]\r\nF_Color=$1F\r\nTop=  7\r\n"));
    const ColorSettings s = ReadSettings(m_path);
    QCOMPARE(s.F_Color, Rgb(31));
    WriteSettings(m_path, s);
    const QByteArray text = readAll(m_path);
    QVERIFY(text.startsWith("[Quarn]\r\nF_Color=31\r\nTop=7\r\n"));
}

void TestSettingsFile::replacementKeepsOwnerGroupAndMode()
{
    if (::geteuid() != 0)
        QSKIP("giving the file to another user needs root");
    QVERIFY(writeAll(m_path, "[Quarn]\r\nLeft=1\r\n"));
    const QByteArray name = QFile::encodeName(m_path);
    // nobody and nogroup: a user's file that root's run writes.
    QVERIFY(::chown(name.constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(name.constData(), 0640) == 0);
    WriteSettings(m_path, someSettings());
    WriteMultiExec(m_path, someSettings());
    const struct stat st = lstatOf(m_path);
    QCOMPARE(int(st.st_uid), 65534);
    QCOMPARE(int(st.st_gid), 65534);
    QCOMPARE(int(st.st_mode & 07777), 0640);
    QCOMPARE(ReadSettings(m_path).Left, 300);
}

void TestSettingsFile::rootMakesNewFileForFolderOwner()
{
    if (::geteuid() != 0)
        QSKIP("a folder of another user needs root");
    const QString folder = m_dir->filePath(QStringLiteral("home/.config"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    const QString path = folder + QStringLiteral("/ozmel/ozmel.ini");
    WriteMultiExec(path, someSettings());
    for (const QString& made : {path, QFileInfo(path).path()}) {
        const struct stat st = lstatOf(made);
        QCOMPARE(int(st.st_uid), 65534);
        QCOMPARE(int(st.st_gid), 65534);
    }
}

void TestSettingsFile::readOnlyFileIsKept()
{
    if (::geteuid() == 0)
        QSKIP("root writes any file; the read-only mount case is in tst_refusedwrite");
    const QByteArray before = "[Quarn]\r\nLeft=1\r\n";
    QVERIFY(writeAll(m_path, before));
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner));
    QVERIFY(refused([&] { WriteSettings(m_path, someSettings()); }, m_path));
    QCOMPARE(readAll(m_path), before);
}

// Another program (here a script under flock(1)) takes the lock, reads the
// file and writes its own change of it only after our write has begun. Our
// write waits for the lock and then reads the file as the other left it, so
// both changes stay; without the lock the other would write back its old copy
// over ours.
void TestSettingsFile::writeOfAnotherProgramWhileLockedIsKept()
{
    QVERIFY(writeAll(m_path, "[Quarn]\r\nLeft=1\r\n"));
    const QString lock = m_dir->filePath(QStringLiteral(".ozmel.ini.lock"));
    QProcess other;
    other.start(QStringLiteral("flock"),
                {lock, QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("cp \"$0\" \"$0.other\"; echo locked; read go; sleep 0.3; "
                                "printf '[Other]\\r\\nByOther=1\\r\\n' >>\"$0.other\"; "
                                "mv \"$0.other\" \"$0\"; echo done"),
                 m_path});
    QVERIFY(other.waitForStarted());
    QVERIFY(other.waitForReadyRead(10000));
    QCOMPARE(other.readLine(), QByteArray("locked\n"));
    other.write("go\n");
    QVERIFY(other.waitForBytesWritten(10000));
    WriteSettings(m_path, someSettings());
    QVERIFY(other.waitForFinished(10000));
    QCOMPARE(other.readAll(), QByteArray("done\n"));
    const QByteArray text = readAll(m_path);
    QVERIFY2(text.contains("[Other]\r\nByOther=1\r\n"), text.constData());
    QCOMPARE(ReadSettings(m_path).Left, 300);
}

// A file an administrator left beside the program gives the user's file its
// first values and lines; once the user's file exists, the seed is not read.
void TestSettingsFile::seedGivesFirstValues()
{
    const QString seed = m_dir->filePath(QStringLiteral("seed.ini"));
    const QByteArray seedText = "; site defaults\r\n[Quarn]\r\nSample=site\r\nMultiExec=1\r\n";
    QVERIFY(writeAll(seed, seedText));
    const QString file = m_dir->filePath(QStringLiteral("user/ozmel.ini"));
    QCOMPARE(IniFile(file, seed).ReadString("Quarn", "Sample", ""), QByteArray("site"));
    IniFile(file, seed).WriteInteger("Quarn", "Left", 5);
    QCOMPARE(readAll(file),
             QByteArray("; site defaults\r\n[Quarn]\r\nSample=site\r\nMultiExec=1\r\n"
                        "Left=5\r\n"));
    QCOMPARE(readAll(seed), seedText);
    QVERIFY(writeAll(seed, "[Quarn]\r\nSample=changed\r\n"));
    QCOMPARE(IniFile(file, seed).ReadString("Quarn", "Sample", ""), QByteArray("site"));
}

void TestSettingsFile::missingFolderIsCreated()
{
    const QString path = m_dir->filePath(QStringLiteral("config/ozmel/ozmel.ini"));
    WriteMultiExec(path, ColorSettings());
    QCOMPARE(readAll(path), QByteArray("[Quarn]\r\nMultiExec=0\r\n"));
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(QFileInfo(path).path()).permissions() & others, QFile::Permissions());
}

enum class BadLock
{
    Folder,
    NoPermission,
    Link,
};

void TestSettingsFile::unusableLockRefusesWrite_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("lock file is a folder") << int(BadLock::Folder);
    QTest::newRow("lock file of mode 000") << int(BadLock::NoPermission);
    QTest::newRow("lock file is a link") << int(BadLock::Link);
}

// Each once left the write unlocked, going on while another instance held the
// lock: the write is refused instead, and the file stays as it was.
void TestSettingsFile::unusableLockRefusesWrite()
{
    QFETCH(int, kind);
    const QByteArray before = "[Quarn]\r\nLeft=1\r\n";
    QVERIFY(writeAll(m_path, before));
    const QString lock = m_dir->filePath(QStringLiteral(".ozmel.ini.lock"));
    switch (BadLock(kind)) {
    case BadLock::Folder:
        QVERIFY(QDir().mkdir(lock));
        break;
    case BadLock::NoPermission:
        if (::geteuid() == 0)
            QSKIP("root opens a file of mode 000");
        QVERIFY(writeAll(lock, ""));
        QVERIFY(::chmod(QFile::encodeName(lock).constData(), 0) == 0);
        break;
    case BadLock::Link:
        QVERIFY(symlink(QFile::encodeName(m_dir->filePath(QStringLiteral("elsewhere"))), lock));
        break;
    }
    QVERIFY(refused([&] { WriteSettings(m_path, someSettings()); }, m_path));
    QCOMPARE(readAll(m_path), before);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("elsewhere"))));
}

// Another process holds the lock: a write that may not wait says so at once,
// with the usual message, and leaves the file; once the lock is free it goes.
void TestSettingsFile::heldLockMakesUnwaitedWriteBusy()
{
    const QByteArray before = "[Quarn]\r\nLeft=1\r\n";
    QVERIFY(writeAll(m_path, before));
    QProcess other;
    other.start(QStringLiteral("flock"),
                {m_dir->filePath(QStringLiteral(".ozmel.ini.lock")), QStringLiteral("sh"),
                 QStringLiteral("-c"), QStringLiteral("echo locked; read go")});
    QVERIFY(other.waitForStarted());
    QVERIFY(other.waitForReadyRead(10000));
    QElapsedTimer took;
    took.start();
    bool busy = false;
    try {
        WriteAtClose(m_path, someSettings(), RecentColors(), RecentColors(),
                     regularfile::LockWait::None);
    } catch (const FileBusyError& e) {
        busy = e.message() == m_path + QStringLiteral(" に書き込めません");
    }
    QVERIFY(busy);
    QVERIFY2(took.elapsed() < 2000, "no wait for the lock");
    QCOMPARE(readAll(m_path), before);
    other.write("go\n");
    QVERIFY(other.waitForFinished(10000));
    WriteAtClose(m_path, someSettings(), RecentColors(), RecentColors(),
                 regularfile::LockWait::None);
    QCOMPARE(ReadSettings(m_path).Left, 300);
}

enum class UserLink
{
    File,
    ConfigFolder,
    ParentFolder,
};

void TestSettingsFile::rootFollowsNoLinkOfAnotherUser_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("settings file a user's link to a root-only file") << int(UserLink::File);
    QTest::newRow("its folder a user's link to a root-only folder") << int(UserLink::ConfigFolder);
    QTest::newRow("a folder above a user's link") << int(UserLink::ParentFolder);
}

// As root with the user's HOME (sudo -E), every name on the way to the
// settings file is the user's to change. A link there once had root append to a
// root-only file, or make its files in a root-only folder.
void TestSettingsFile::rootFollowsNoLinkOfAnotherUser()
{
    if (::geteuid() != 0)
        QSKIP("needs root");
    QFETCH(int, kind);
    const uid_t user = 65534;
    const QString secret = m_dir->filePath(QStringLiteral("root-only"));
    QVERIFY(QDir().mkdir(secret));
    QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0700) == 0);
    const QString secretFile = secret + QStringLiteral("/ozmel.ini");
    const QByteArray secretText = "root:secret\n";
    QVERIFY(writeAll(secretFile, secretText));
    QVERIFY(::chmod(QFile::encodeName(secretFile).constData(), 0600) == 0);
    // The user's tree: home/.config/ozmel/ozmel.ini, all the user's.
    const QString home = m_dir->filePath(QStringLiteral("home"));
    const auto givenToUser = [&](const QString& path) {
        return ::lchown(QFile::encodeName(path).constData(), user, user) == 0;
    };
    QVERIFY(QDir().mkdir(home) && givenToUser(home));
    const QString config = home + QStringLiteral("/.config");
    const QString folder = config + QStringLiteral("/ozmel");
    const QString file = folder + QStringLiteral("/ozmel.ini");
    switch (UserLink(kind)) {
    case UserLink::File:
        QVERIFY(QDir().mkdir(config) && givenToUser(config));
        QVERIFY(QDir().mkdir(folder) && givenToUser(folder));
        QVERIFY(symlink(QFile::encodeName(secretFile), file) && givenToUser(file));
        break;
    case UserLink::ConfigFolder:
        QVERIFY(QDir().mkdir(config) && givenToUser(config));
        QVERIFY(symlink(QFile::encodeName(secret), folder) && givenToUser(folder));
        break;
    case UserLink::ParentFolder:
        QVERIFY(QDir().mkdir(m_dir->filePath(QStringLiteral("root-only/ozmel"))));
        QVERIFY(symlink(QFile::encodeName(secret), config) && givenToUser(config));
        break;
    }
    const QStringList secretBefore = entriesOf(secret);
    QVERIFY(refused([&] { WriteSettings(file, someSettings()); }, file));
    QVERIFY(refused(
        [&] {
            WriteAtClose(file, someSettings(), RecentColors(), RecentColors({Rgb(1), Rgb(2)}),
                         regularfile::LockWait::None);
        },
        file));
    QCOMPARE(readAll(secretFile), secretText);
    QCOMPARE(entriesOf(secret), secretBefore);
    if (UserLink(kind) == UserLink::ParentFolder)
        QCOMPARE(entriesOf(secret + QStringLiteral("/ozmel")), QStringList());
    // Nor is the root-only file read through the link.
    QCOMPARE(ReadSettings(file), ColorSettings());
}

// Each section once had a replacement of its own: twice the whole file's
// writing per close, and a kill between them left one section new, one old.
void TestSettingsFile::closeIsOneReplacementOfBothSections()
{
    QVERIFY(writeAll(m_path, "; mine\r\n[Quarn]\r\nLeft=1\r\n[Recent]\r\nC0=5\r\nC1=6\r\n"));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(m_dir->path()).constData(),
                                IN_MOVED_TO | IN_CLOSE_WRITE) >= 0);
    // The window read 5 and 6, cleared them and took #12ABEF.
    WriteAtClose(m_path, someSettings(), RecentColors({Rgb(5), Rgb(6)}),
                 RecentColors({Rgb(0x12ABEF)}), regularfile::LockWait::None);
    int replacements = 0;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(watch, buffer, sizeof buffer)) > 0)
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if ((event->mask & IN_MOVED_TO) && event->len && qstrcmp(event->name, "ozmel.ini") == 0)
                ++replacements;
            p += sizeof(inotify_event) + event->len;
        }
    QCOMPARE(replacements, 1);
    const QByteArray text = readAll(m_path);
    QVERIFY2(text.startsWith("; mine\r\n[Quarn]\r\nLeft=300\r\n"), text.constData());
    QVERIFY2(text.endsWith("[Recent]\r\nC0=1223663\r\nC1=\r\n"), text.constData());
    QCOMPARE(ReadRecentColors(m_path), RecentColors({Rgb(0x12ABEF)}));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
