#include "application.h"
#include "windowsystem.h"
#include "xserverstate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The real program with the settings files a user, a mistake or an attacker
// may leave in its way. Each run is a copy of the program in a scratch folder
// of its own, with a configuration folder of its own.

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's top-level windows with that title, a window manager's view of
// them: the main window and the message boxes share the title "Ozmel".
QList<platform::TopLevelWindow> windowsOf(qint64 pid, const QString& title)
{
    QList<platform::TopLevelWindow> found;
    platform::windowSystem().enumWindows([&](const platform::TopLevelWindow& w) {
        if (w.pid == pid && w.title == title)
            found.append(w);
        return true;
    });
    return found;
}

struct stat lstatOf(const QByteArray& path)
{
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

enum class Special
{
    Fifo,
    LinkToDevZero,
    LinkToOwnDevice,
};

} // namespace

Q_DECLARE_METATYPE(Special)

class TestSettingsFileX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void specialFileStartsWithDefaultsAndStaysAsItIs_data();
    void specialFileStartsWithDefaultsAndStaysAsItIs();
    void danglingLinkTargetIsCreatedAtClose();
    void folderNameWithoutTextFormUsesConfigFolder();
    void rootCloseKeepsUsersOwnerAndMode();
    void closeAndDialogOfTwoInstancesAtOnce();
    void closeWaitsForLockWithWindowAlive();
    void closeWaitForLockIsBounded();
    void rootClosesNotThroughUsersLink();
    void otherUsersFileInSharedFolderIsPassedOver();

private:
    // Copies the program to folder (bytes: the name may have no text form) and
    // starts it there through a link with a plain name.
    QProcess* start(const QByteArray& folder);
    // The main window of p, once it is there.
    xcb_window_t mainWindow(QProcess* p);
    bool closes(QProcess* p);
    // The program's window with that title, once it is shown.
    xcb_window_t windowOf(QProcess* p, const QString& title, int ms = 10000);

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_scratch;
    QList<QProcess*> m_processes;
    QList<QByteArray> m_removeByName; // files the temporary folder cannot name
};

void TestSettingsFileX11::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_scratch = QFile::encodeName(m_dir->path());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("config")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("cwd")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("home")));
}

void TestSettingsFileX11::cleanup()
{
    for (QProcess* p : m_processes) {
        p->kill();
        p->waitForFinished();
        delete p;
    }
    m_processes.clear();
    // Deepest first: files, then their folders.
    for (auto it = m_removeByName.rbegin(); it != m_removeByName.rend(); ++it)
        if (::unlink(it->constData()) != 0)
            ::rmdir(it->constData());
    m_removeByName.clear();
    m_dir.reset();
}

QProcess* TestSettingsFileX11::start(const QByteArray& folder)
{
    const QByteArray exe = folder + "/ozmel";
    if (lstatOf(exe).st_mode == 0) {
        ::mkdir(folder.constData(), 0755);
        const QByteArray bytes = readAll(qEnvironmentVariable("OZMEL_EXE"));
        const int fd = ::open(exe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0755);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            return nullptr;
        ::close(fd);
        m_removeByName << folder << exe;
    }
    const QByteArray link = m_scratch + "/start-" + QByteArray::number(m_processes.size());
    if (::symlink(exe.constData(), link.constData()) != 0)
        return nullptr;
    auto* p = new QProcess;
    m_processes.append(p);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), m_dir->filePath(QStringLiteral("home")));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(m_dir->filePath(QStringLiteral("cwd")));
    p->setProgram(QFile::decodeName(link));
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start();
    return p->waitForStarted() ? p : nullptr;
}

xcb_window_t TestSettingsFileX11::windowOf(QProcess* p, const QString& title, int ms)
{
    xcb_window_t found = 0;
    (void)QTest::qWaitFor(
        [&] {
            for (const platform::TopLevelWindow& w : windowsOf(p->processId(), title))
                if (isViewable(xcb_window_t(w.id)))
                    found = xcb_window_t(w.id);
            return found != 0;
        },
        ms);
    return found;
}

xcb_window_t TestSettingsFileX11::mainWindow(QProcess* p)
{
    return windowOf(p, QStringLiteral("Ozmel"));
}

bool TestSettingsFileX11::closes(QProcess* p)
{
    const xcb_window_t w = mainWindow(p);
    if (!w)
        return false;
    sendDeleteWindow(w);
    return p->waitForFinished(10000) && p->exitStatus() == QProcess::NormalExit &&
           p->exitCode() == 0;
}

void TestSettingsFileX11::specialFileStartsWithDefaultsAndStaysAsItIs_data()
{
    QTest::addColumn<Special>("kind");
    QTest::newRow("FIFO once kept the window from ever showing") << Special::Fifo;
    QTest::newRow("link to /dev/zero once read until memory ran out") << Special::LinkToDevZero;
    QTest::newRow("link to a device node once had it replaced") << Special::LinkToOwnDevice;
}

// The window shows at once with the defaults (at 0, 0); the close cannot
// write the settings and says so, the window stays, and the node is untouched.
void TestSettingsFileX11::specialFileStartsWithDefaultsAndStaysAsItIs()
{
    QFETCH(Special, kind);
    const QByteArray folder = m_scratch + "/app";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    const QByteArray ini = folder + "/ozmel.ini";
    const QByteArray node = m_scratch + "/node";
    switch (kind) {
    case Special::Fifo:
        QVERIFY(::mkfifo(ini.constData(), 0600) == 0);
        break;
    case Special::LinkToDevZero:
        QVERIFY(::symlink("/dev/zero", ini.constData()) == 0);
        break;
    case Special::LinkToOwnDevice:
        if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("mknod needs root");
        QVERIFY(::symlink(node.constData(), ini.constData()) == 0);
        break;
    }
    const struct stat before = lstatOf(ini);
    const struct stat nodeBefore = lstatOf(node);

    QProcess* p = start(folder);
    QVERIFY(p);
    const xcb_window_t w = mainWindow(p);
    QVERIFY2(w, "the main window showed within 10 s");
    QTRY_COMPARE(xserver::rootGeometry(w).topLeft(), QPoint(0, 0));

    sendDeleteWindow(w);
    QTRY_COMPARE_WITH_TIMEOUT(windowsOf(p->processId(), QStringLiteral("Ozmel")).size(), 2, 10000);
    QCOMPARE(p->state(), QProcess::Running);
    const struct stat after = lstatOf(ini);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    const struct stat nodeAfter = lstatOf(node);
    QCOMPARE(nodeAfter.st_ino, nodeBefore.st_ino);
    QCOMPARE(nodeAfter.st_rdev, nodeBefore.st_rdev);
    // Nothing went to the configuration folder either: the settings file is the one there.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("config")))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void TestSettingsFileX11::danglingLinkTargetIsCreatedAtClose()
{
    const QByteArray folder = m_scratch + "/app";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    QVERIFY(::mkdir(QByteArray(m_scratch + "/dotfiles").constData(), 0755) == 0);
    const QByteArray ini = folder + "/ozmel.ini";
    QVERIFY(::symlink("../dotfiles/ozmel.ini", ini.constData()) == 0);
    QProcess* p = start(folder);
    QVERIFY(p);
    QVERIFY(closes(p));
    QVERIFY(S_ISLNK(lstatOf(ini).st_mode));
    const QByteArray text = readAll(m_dir->filePath(QStringLiteral("dotfiles/ozmel.ini")));
    QVERIFY2(text.startsWith("[Quarn]\r\nLeft=0\r\nTop=0\r\n"), text.constData());
}

// Such a path once gave the program an empty own path, and the settings went
// to ".ini" in the current folder.
void TestSettingsFileX11::folderNameWithoutTextFormUsesConfigFolder()
{
    const QByteArray folder = m_scratch + "/\xff\xfe";
    QProcess* p = start(folder);
    QVERIFY(p);
    QVERIFY(closes(p));
    const QString file = m_dir->filePath(QStringLiteral("config/ozmel/ozmel.ini"));
    QVERIFY2(readAll(file).startsWith("[Quarn]\r\nLeft=0\r\n"), qPrintable(file));
    for (const char* where : {"/cwd/.ini", "/home/.ini", "/.ini"})
        QVERIFY2(lstatOf(m_scratch + where).st_mode == 0, where);
    QCOMPARE(lstatOf(folder + "/ozmel.ini").st_mode, mode_t(0));
}

// A run as root (sudo) once left the user with a root-owned file that the
// user's own closes could not replace.
void TestSettingsFileX11::rootCloseKeepsUsersOwnerAndMode()
{
    if (::geteuid() != 0)
        QSKIP("needs root");
    const QByteArray folder = m_scratch + "/app";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    const QByteArray ini = folder + "/ozmel.ini";
    {
        QFile f(QFile::decodeName(ini));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("; mine\r\n[Quarn]\r\nLeft=40\r\nTop=30\r\n");
    }
    QVERIFY(::chown(ini.constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(ini.constData(), 0640) == 0);
    QProcess* p = start(folder);
    QVERIFY(p);
    QVERIFY(closes(p));
    const struct stat st = lstatOf(ini);
    QCOMPARE(int(st.st_uid), 65534);
    QCOMPARE(int(st.st_gid), 65534);
    QCOMPARE(int(st.st_mode & 07777), 0640);
    QVERIFY(readAll(QFile::decodeName(ini))
                .startsWith("; mine\r\n[Quarn]\r\nLeft=40\r\nTop=30\r\n"
                            "Type=1\r\n"));
}

// Two instances share one settings file. One closes while the other's settings
// dialog is confirmed, at the same moment, again and again: the file ends with
// the position of the one that closed and the permission the dialog set. Each
// write once rewrote the whole file from the copy read at start, putting back
// the other's old values.
void TestSettingsFileX11::closeAndDialogOfTwoInstancesAtOnce()
{
    const QByteArray folder = m_scratch + "/app";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    const QString ini = QFile::decodeName(folder + "/ozmel.ini");
    const auto xdotool = [](const QStringList& args) {
        return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
    };
    for (int round = 0; round < 5; ++round) {
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("; mine\r\n[Quarn]\r\nLeft=0\r\nTop=400\r\nMultiExec=1\r\n");
        }
        QProcess* closing = start(folder);
        QVERIFY(closing);
        const xcb_window_t closingWindow = mainWindow(closing);
        QVERIFY(closingWindow);
        const QPoint moved(500 + round, 100 + round);
        QVERIFY(xdotool({u"windowmove"_s, u"--sync"_s, QString::number(closingWindow),
                         QString::number(moved.x()), QString::number(moved.y())}));
        QProcess* other = start(folder);
        QVERIFY(other);
        QVERIFY(mainWindow(other));
        // The settings button of the other, still at the stored place (0, 400).
        // A click before the window takes input is lost: click until it opens.
        xcb_window_t dialog = 0;
        for (int i = 0; i < 20 && !dialog; ++i) {
            QVERIFY(xdotool({u"mousemove"_s, u"219"_s, u"421"_s, u"click"_s, u"1"_s}));
            QTest::qWait(100);
            dialog = windowOf(other, QStringLiteral("ツールの設定"), 500);
        }
        QVERIFY2(dialog, "the settings dialog opened");
        QTRY_VERIFY(!xserver::rootGeometry(dialog).isEmpty());
        // "多重起動を許可する" off.
        const QPoint box = xserver::rootGeometry(dialog).topLeft() + QPoint(240, 36);
        QVERIFY(xdotool({u"mousemove"_s, QString::number(box.x()), QString::number(box.y()),
                         u"click"_s, u"1"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(dialog)}),
                                 10000);
        // Both at once: the dialog's OK and the other window's close.
        QVERIFY(xdotool({u"key"_s, u"Return"_s}));
        sendDeleteWindow(closingWindow);
        QVERIFY(closing->waitForFinished(10000));
        QCOMPARE(closing->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            windowsOf(other->processId(), QStringLiteral("ツールの設定")).isEmpty(), 10000);
        // The other's settings dialog has written; its window stays open.
        QTRY_VERIFY_WITH_TIMEOUT(readAll(ini).contains("MultiExec=0\r\n"), 10000);
        const QByteArray text = readAll(ini);
        const QByteArray expected = "; mine\r\n[Quarn]\r\nLeft=" + QByteArray::number(moved.x()) +
                                    "\r\nTop=" + QByteArray::number(moved.y()) +
                                    "\r\nMultiExec=0\r\n";
        QVERIFY2(text.startsWith(expected), QByteArray(text + "\nis not\n" + expected).constData());
        other->kill();
        QVERIFY(other->waitForFinished(10000));
    }
}

namespace {

QString clipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {u"-o"_s, u"-selection"_s, u"clipboard"_s});
    if (!xclip.waitForFinished(2000) || xclip.exitCode() != 0) {
        xclip.kill();
        xclip.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// Another program holding the settings file's lock until told to let go.
class LockHolder
{
public:
    explicit LockHolder(const QString& lockFile)
    {
        m_p.start(QStringLiteral("flock"), {lockFile, QStringLiteral("sh"), QStringLiteral("-c"),
                                            QStringLiteral("echo locked; read go")});
    }
    ~LockHolder() { release(); }
    bool holds() { return m_p.waitForStarted() && m_p.waitForReadyRead(10000); }
    void release()
    {
        if (m_p.state() == QProcess::NotRunning)
            return;
        m_p.write("go\n");
        m_p.waitForFinished(10000);
    }

private:
    QProcess m_p;
};

} // namespace

// The close once waited for the lock in one call of up to 10 s: the window
// neither painted nor answered the window manager, which offers to kill a
// program that does not answer. Now it goes on answering while it waits, and
// closes with the settings written once the other lets go.
void TestSettingsFileX11::closeWaitsForLockWithWindowAlive()
{
    const QByteArray folder = m_scratch + "/app";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    const QString ini = QFile::decodeName(folder + "/ozmel.ini");
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Quarn]\r\nLeft=40\r\nTop=30\r\n");
    }
    QProcess* p = start(folder);
    QVERIFY(p);
    const xcb_window_t w = mainWindow(p);
    QVERIFY(w);
    // The program holds the clipboard: only a program whose event loop runs
    // hands its text to another.
    QTRY_VERIFY_WITH_TIMEOUT(QProcess::execute(QStringLiteral("xdotool"),
                                               {u"windowfocus"_s, u"--sync"_s, QString::number(w),
                                                u"key"_s, u"ctrl+c"_s}) == 0 &&
                                 clipboardText() == QStringLiteral("#000000"),
                             10000);
    LockHolder other(QFile::decodeName(folder + "/.ozmel.ini.lock"));
    QVERIFY(other.holds());
    sendDeleteWindow(w);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(clipboardText() == QStringLiteral("#000000"),
                 "the program answers other programs while it waits");
        QCOMPARE(p->state(), QProcess::Running);
    }
    QVERIFY(isViewable(w));
    // No message meanwhile: the wait is not a failure.
    QCOMPARE(windowsOf(p->processId(), QStringLiteral("Ozmel")).size(), 1);
    other.release();
    QVERIFY(p->waitForFinished(10000));
    QCOMPARE(p->exitCode(), 0);
    QVERIFY(readAll(ini).startsWith("[Quarn]\r\nLeft=40\r\nTop=30\r\nType=1\r\n"));
}

// A lock held for good ends the wait after 10 s with the write's error, and the
// window stays.
void TestSettingsFileX11::closeWaitForLockIsBounded()
{
    const QByteArray folder = m_scratch + "/app";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    const QString ini = QFile::decodeName(folder + "/ozmel.ini");
    QProcess* p = start(folder);
    QVERIFY(p);
    const xcb_window_t w = mainWindow(p);
    QVERIFY(w);
    LockHolder other(QFile::decodeName(folder + "/.ozmel.ini.lock"));
    QVERIFY(other.holds());
    QElapsedTimer waited;
    waited.start();
    sendDeleteWindow(w);
    QTRY_COMPARE_WITH_TIMEOUT(windowsOf(p->processId(), QStringLiteral("Ozmel")).size(), 2, 20000);
    QVERIFY2(waited.elapsed() >= 9000, "the error came after the wait");
    QCOMPARE(p->state(), QProcess::Running);
    QVERIFY(isViewable(w));
    QVERIFY(!QFile::exists(ini));
}

// As root with a user's configuration folder (sudo -E), the user had made
// ~/.config/ozmel a link to a folder only root may enter: the close once put
// root's settings and lock file there. Now it refuses, says so, and the folder
// stays as it was.
void TestSettingsFileX11::rootClosesNotThroughUsersLink()
{
    if (::geteuid() != 0)
        QSKIP("needs root");
    const uid_t user = 65534;
    // The program's folder is the user's, so its settings go to the
    // configuration folder.
    const QByteArray folder = m_scratch + "/app";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    QVERIFY(::chown(folder.constData(), user, user) == 0);
    const QByteArray secret = m_scratch + "/root-only";
    QVERIFY(::mkdir(secret.constData(), 0700) == 0);
    const QByteArray config = QFile::encodeName(m_dir->filePath(QStringLiteral("config")));
    QVERIFY(::chown(config.constData(), user, user) == 0);
    const QByteArray link = config + "/ozmel";
    QVERIFY(::symlink(secret.constData(), link.constData()) == 0);
    QVERIFY(::lchown(link.constData(), user, user) == 0);

    QProcess* p = start(folder);
    QVERIFY(p);
    const xcb_window_t w = mainWindow(p);
    QVERIFY(w);
    sendDeleteWindow(w);
    QTRY_COMPARE_WITH_TIMEOUT(windowsOf(p->processId(), QStringLiteral("Ozmel")).size(), 2, 10000);
    QCOMPARE(p->state(), QProcess::Running);
    QCOMPARE(QDir(QFile::decodeName(secret))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList());
    QVERIFY(S_ISLNK(lstatOf(link).st_mode));
}

// Another user's ozmel.ini, writable by all, in a folder every user may write,
// beside the program: it was taken for the user's own (the window stood where
// that user wanted, and every close failed). The user's configuration folder
// holds the settings instead.
void TestSettingsFileX11::otherUsersFileInSharedFolderIsPassedOver()
{
    const uid_t other = 65534;
    if (::geteuid() == other)
        QSKIP("runs as the other user");
    const QByteArray folder = m_scratch + "/shared";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    QProcess* first = start(folder); // copies the program in
    QVERIFY(first);
    first->kill();
    first->waitForFinished();
    const QByteArray planted = folder + "/ozmel.ini";
    {
        QFile f(QFile::decodeName(planted));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Quarn]\r\nLeft=666\r\nTop=666\r\n");
    }
    QVERIFY(::chmod(planted.constData(), 0666) == 0);
    if (::geteuid() == 0) {
        QVERIFY(::chown(planted.constData(), other, other) == 0);
        QVERIFY(::chown(folder.constData(), other, other) == 0);
    }
    QVERIFY(::chmod(folder.constData(), 01777) == 0);
    const QString own = m_dir->filePath(QStringLiteral("config/ozmel/ozmel.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(own).path()));
    {
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Quarn]\r\nLeft=40\r\nTop=30\r\n");
    }
    const QByteArray plantedBefore = readAll(QFile::decodeName(planted));

    QProcess* p = start(folder);
    QVERIFY(p);
    const xcb_window_t w = mainWindow(p);
    QVERIFY(w);
    QTRY_COMPARE(xserver::rootGeometry(w).topLeft(), QPoint(40, 30));
    QVERIFY(closes(p));
    QCOMPARE(readAll(QFile::decodeName(planted)), plantedBefore);
    QVERIFY(readAll(own).startsWith("[Quarn]\r\nLeft=40\r\nTop=30\r\nType=1\r\n"));
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSettingsFileX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsfile_x11.moc"
