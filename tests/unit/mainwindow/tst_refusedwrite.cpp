#include "accellabel.h"
#include "closewayout.h"
#include "colordebug.h"
#include "controls.h"
#include "errors.h"
#include "fakeplatform.h"
#include "inifile.h"
#include "mainform.h"
#include "messagebox.h"
#include "paths.h"
#include "settings.h"
#include "settingsdiff.h"
#include "testfiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// The settings file cannot always be written: its folder or the file itself may
// be read-only, a folder may stand where it should be, the disk may be full.
// The write must then fail as a whole, never lose what the file held, and work
// again once the cause is gone. A program in a read-only folder keeps its
// settings in the configuration folder instead, starting from the file there.
//
// Root ignores permission bits, so as root the read-only cases are read-only
// bind mounts, and the full disk a small tmpfs, all inside a mount namespace of
// this process alone: nothing is seen outside and nothing outlives the test.

namespace {

enum class Fault
{
    ReadOnlyFolder,
    ReadOnlyFile,
    FolderForFile,
    FullDisk,
    DiskFillsDuringClose, // room for the file as it is, not for it grown
};

// What a user's settings file holds besides the program's keys.
QByteArray userFile()
{
    return QByteArrayLiteral("; kept comment\r\n[Before]\r\nLeft=1\r\n\r\n"
                             "[Quarn]\r\nLeft=10\r\nTop=20\r\nSample=kept\r\nDirect=short\r\n"
                             "Unknown=kept\r\nMultiExec=1\r\n\r\n"
                             "[After]\r\n\x95\xB6\x8E\x9A=\x8E\x9A\nlast line without a break");
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The files a write may leave beside the settings file: its temporary files
// carry its name.
QStringList filesNamedLike(const QString& path)
{
    const QFileInfo info(path);
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QLatin1Char('*')},
                   QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Sets up one fault around a settings file and takes it away again.
class FaultMaker
{
public:
    // Set once: whether this process has a mount namespace of its own.
    static inline bool canMount = false;
    static inline QString mountProblem;

    ~FaultMaker() { undo(); }

    // Puts bytes into the file at path and then arranges the fault. When the
    // folder is shared with other programs, its permissions are never changed.
    // Returns why the fault cannot be made here, or an empty text.
    QString arrange(Fault fault, const QString& path, const QByteArray& bytes, bool sharedFolder)
    {
        m_fault = fault;
        m_path = path;
        const QString folder = QFileInfo(path).absolutePath();
        const bool root = geteuid() == 0;
        switch (fault) {
        case Fault::ReadOnlyFolder:
            if (!writeAll(path, bytes))
                return QStringLiteral("cannot make the file");
            if (canMount)
                return readOnlyMount(folder);
            if (root)
                return mountProblem;
            if (sharedFolder)
                return QStringLiteral("a shared folder is made read-only only by a private mount, "
                                      "which needs root");
            return changeMode(folder, QFile::ReadOwner | QFile::ExeOwner);
        case Fault::ReadOnlyFile:
            if (!writeAll(path, bytes))
                return QStringLiteral("cannot make the file");
            if (canMount)
                return readOnlyMount(path);
            if (root)
                return mountProblem;
            return changeMode(path, QFile::ReadOwner);
        case Fault::FolderForFile:
            // A folder of the user's, with something in it.
            if (!QDir().mkpath(path) || !writeAll(path + QStringLiteral("/inside"), bytes))
                return QStringLiteral("cannot make the folder");
            return QString();
        case Fault::FullDisk:
        case Fault::DiskFillsDuringClose:
            if (!canMount)
                return root
                           ? QStringLiteral("a full disk is a small tmpfs: ") + mountProblem
                           : QStringLiteral("a full disk is a small tmpfs, which only root mounts");
            if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") !=
                0)
                return QStringLiteral("mount tmpfs: ") + errnoText();
            m_mounts.prepend(folder);
            if (!writeAll(path, bytes))
                return QStringLiteral("cannot make the file on the tmpfs");
            m_filler = folder + QStringLiteral("/filler");
            return fill(fault == Fault::DiskFillsDuringClose ? 1 : 0);
        }
        return QString();
    }

    bool removeCause()
    {
        switch (m_fault) {
        case Fault::ReadOnlyFolder:
        case Fault::ReadOnlyFile:
            if (!m_mounts.isEmpty())
                return unmount(m_mounts.takeFirst());
            return restoreModes();
        case Fault::FolderForFile:
            return QDir(m_path).removeRecursively();
        case Fault::FullDisk:
        case Fault::DiskFillsDuringClose:
            return QFile::remove(m_filler);
        }
        return false;
    }

    void undo()
    {
        restoreModes();
        while (!m_mounts.isEmpty())
            unmount(m_mounts.takeFirst());
    }

private:
    QString readOnlyMount(const QString& target)
    {
        const QByteArray t = QFile::encodeName(target);
        if (::mount(t.constData(), t.constData(), nullptr, MS_BIND, nullptr) != 0)
            return QStringLiteral("bind mount: ") + errnoText();
        m_mounts.prepend(target);
        if (::mount(nullptr, t.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0)
            return QStringLiteral("read-only remount: ") + errnoText();
        return QString();
    }

    static bool unmount(const QString& target)
    {
        return ::umount2(QFile::encodeName(target).constData(), MNT_DETACH) == 0;
    }

    QString changeMode(const QString& path, QFile::Permissions mode)
    {
        m_modes.append({path, QFile::permissions(path)});
        if (!QFile::setPermissions(path, mode))
            return QStringLiteral("cannot change the mode of ") + path;
        return QString();
    }

    bool restoreModes()
    {
        bool ok = true;
        while (!m_modes.isEmpty()) {
            const auto [path, mode] = m_modes.takeLast();
            ok = QFile::setPermissions(path, mode) && ok;
        }
        return ok;
    }

    // Takes every page of the tmpfs, then gives back `pages` of them.
    QString fill(int pages)
    {
        const int fd = ::open(QFile::encodeName(m_filler).constData(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0)
            return QStringLiteral("filler: ") + errnoText();
        const QByteArray page(4096, 'f');
        off_t size = 0;
        while (::write(fd, page.constData(), page.size()) == page.size())
            size += page.size();
        const bool full = errno == ENOSPC;
        const bool trimmed = ::ftruncate(fd, size - off_t(pages) * page.size()) == 0;
        ::close(fd);
        if (!full || !trimmed)
            return QStringLiteral("the tmpfs did not fill: ") + errnoText();
        return QString();
    }

    Fault m_fault = Fault::FolderForFile;
    QString m_path;
    QString m_filler;
    QStringList m_mounts; // innermost first
    QList<std::pair<QString, QFile::Permissions>> m_modes;
};

struct Box
{
    QString text;
    QString caption;
    MessageBoxStyle style = MessageBoxStyle::Error;
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestRefusedWrite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refusedWriteKeepsFile_data();
    void refusedWriteKeepsFile();
    void refusedCloseKeepsWindowOpen_data();
    void refusedCloseKeepsWindowOpen();
    void readOnlyFolderKeepsSettingsInConfigFolder();
    void laterRefusalsOfferWayOut();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FaultMaker> m_faults; // undone before the folder goes
    QList<Box> m_boxes;
    QStringList m_wayOutTexts;
    QList<CloseWrite::Answer> m_wayOutAnswers; // given in turn
};

void TestRefusedWrite::initTestCase()
{
    if (geteuid() != 0)
        return;
    // Private mounts: the namespace is this thread's, the one doing every write.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        FaultMaker::mountProblem =
            QStringLiteral("this process runs as root, which ignores permission bits, and may "
                           "not mount (%1)")
                .arg(errnoText());
        return;
    }
    FaultMaker::canMount = true;
}

void TestRefusedWrite::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_faults = std::make_unique<FaultMaker>();
    QFile::remove(iniPath());
    QDir(iniPath()).removeRecursively();
    FakePlatform::install();
    m_boxes.clear();
    SetMessageBoxHook([this](const QString& text, const QString& caption, MessageBoxStyle style) {
        m_boxes.append({text, caption, style});
        return MessageBoxAnswer::Ok;
    });
    m_wayOutTexts.clear();
    m_wayOutAnswers.clear();
    SetCloseWayOutHook([this](const QString& text) {
        m_wayOutTexts.append(text);
        return m_wayOutAnswers.isEmpty() ? CloseWrite::Answer::Cancel : m_wayOutAnswers.takeFirst();
    });
}

void TestRefusedWrite::cleanup()
{
    m_faults.reset();
    m_dir.reset();
    SetMessageBoxHook({});
    SetCloseWayOutHook({});
    QFile::remove(iniPath());
    QDir(iniPath()).removeRecursively();
}

void TestRefusedWrite::refusedWriteKeepsFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("read-only folder") << Fault::ReadOnlyFolder;
    QTest::newRow("read-only file") << Fault::ReadOnlyFile;
    QTest::newRow("folder in place of the file") << Fault::FolderForFile;
    // A short file reaches the disk only when the buffer is flushed; a failed
    // flush that went unchecked once emptied the file.
    QTest::newRow("full disk does not empty the file") << Fault::FullDisk;
    QTest::newRow("disk fills during the close") << Fault::DiskFillsDuringClose;
}

void TestRefusedWrite::refusedWriteKeepsFile()
{
    QFETCH(Fault, fault);
    const QString folder = m_dir->filePath(QStringLiteral("settings"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/ozmel.ini");
    const QByteArray before = userFile();
    if (const QString reason = m_faults->arrange(fault, path, before, false); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    const QStringList files = filesNamedLike(path);

    ColorSettings s;
    s.Left = 300;
    s.Top = 200;
    s.Sample = "new";
    s.F_Color = Rgb(0x123456);
    // The last key of the close; long enough that the file no longer fits the
    // one page the full disk leaves.
    s.Direct = QByteArray(5000, 'd');
    try {
        WriteSettings(path, s);
        QFAIL("the write was not refused");
    } catch (const OzmelError& e) {
        QCOMPARE(e.message(), path + QStringLiteral(" に書き込めません"));
    }
    // No temporary file is left beside the file.
    QCOMPARE(filesNamedLike(path), files);
    if (fault == Fault::FolderForFile) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(readAll(path + QStringLiteral("/inside")), before);
    } else {
        // Also when the disk fills only with the last of the close's values.
        QCOMPARE(readAll(path), before);
    }

    QVERIFY(m_faults->removeCause());
    WriteSettings(path, s);
    const QByteArray after = readAll(path);
    const QByteArray old = fault == Fault::FolderForFile ? QByteArray() : before;
    QCOMPARE(settingsdiff::unexpectedDifference(old, after), QString());
    ColorSettings expected = s;
    expected.Direct.truncate(kIniMaxValueBytes);
    expected.MultiExec = fault != Fault::FolderForFile;
    QCOMPARE(ReadSettings(path), expected);
}

void TestRefusedWrite::refusedCloseKeepsWindowOpen_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("read-only file") << Fault::ReadOnlyFile;
    QTest::newRow("folder in place of the file") << Fault::FolderForFile;
    QTest::newRow("full disk does not empty the file") << Fault::FullDisk;
}

// The program's own file, beside the executable, in the folder the other tests
// share: the faults there are mounts that only this process sees.
void TestRefusedWrite::refusedCloseKeepsWindowOpen()
{
    QFETCH(Fault, fault);
    const QString path = iniPath();
    const QByteArray before = userFile();
    if (const QString reason = m_faults->arrange(fault, path, before, true); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    const QStringList files = filesNamedLike(path);

    TMainForm form;
    form.show();
    if (fault != Fault::FolderForFile)
        QCOMPARE(control<QLabel>(form, "lbl_Sample")->text(), QStringLiteral("kept"));
    form.i_Sw_ForClick(); // something to save: the background is being edited
    form.SetSliders(Rgb(0x123456));
    form.RecalcColor(false);

    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].text, path + QStringLiteral(" に書き込めません."));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Ozmel"));
    QCOMPARE(m_boxes[0].style, MessageBoxStyle::Error);
    QCOMPARE(filesNamedLike(path), files);
    if (fault == Fault::FolderForFile)
        QCOMPARE(readAll(path + QStringLiteral("/inside")), before);
    else
        QCOMPARE(readAll(path), before);

    // The window goes on working.
    form.i_Sw_BackClick();
    QCOMPARE(control<AccelLabel>(form, "lbl_Data")->caption(), QStringLiteral("#000000"));
    form.i_Sw_ForClick();
    QCOMPARE(control<AccelLabel>(form, "lbl_Data")->caption(), QStringLiteral("#123456"));
    form.SetSliders(Rgb(0x654321));
    form.RecalcColor(false);
    QCOMPARE(form.settings().F_BakColor, Rgb(0x654321));

    QVERIFY(m_faults->removeCause());
    m_boxes.clear();
    QVERIFY(form.close());
    QVERIFY(m_boxes.isEmpty());
    const QByteArray after = readAll(path);
    const QByteArray old = fault == Fault::FolderForFile ? QByteArray() : before;
    QCOMPARE(settingsdiff::unexpectedDifference(old, after), QString());
    const ColorSettings read = ReadSettings(path);
    QCOMPARE(read.Type, false);
    QCOMPARE(read.F_BakColor, Rgb(0x654321));
    QCOMPARE(read.Sample, fault == Fault::FolderForFile ? DefaultSample() : QByteArray("kept"));
}

// A program in a folder the user cannot write, as an administrator installs it,
// keeps its settings in the user's configuration folder. The file beside it
// gives the first values and every other line, and stays as it is.
void TestRefusedWrite::readOnlyFolderKeepsSettingsInConfigFolder()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString beside = iniPath();
    const QByteArray before = userFile();
    if (const QString reason = m_faults->arrange(Fault::ReadOnlyFolder, beside, before, true);
        !reason.isEmpty())
        QSKIP(qPrintable(reason));
    const QString file = config.filePath(QStringLiteral("ozmel/ozmel.ini"));

    TMainForm form;
    form.show();
    QCOMPARE(form.iniFileName(), file);
    QCOMPARE(control<QLabel>(form, "lbl_Sample")->text(), QStringLiteral("kept"));
    QVERIFY(!QFileInfo::exists(file)); // made by the first write only
    form.i_Sw_ForClick();
    form.SetSliders(Rgb(0x123456));
    form.RecalcColor(false);
    QVERIFY(form.close());
    QVERIFY(m_boxes.isEmpty());

    QCOMPARE(readAll(beside), before);
    QCOMPARE(settingsdiff::unexpectedDifference(before, readAll(file)), QString());
    const ColorSettings read = ReadSettings(file);
    QCOMPARE(read.Type, false);
    QCOMPARE(read.F_BakColor, Rgb(0x123456));
    QCOMPARE(read.Sample, QByteArray("kept"));
    QCOMPARE(read.MultiExec, true); // a key the close does not write
    // The folder is private, as a configuration folder is.
    QCOMPARE(QFileInfo(QFileInfo(file).path()).permissions() & QFile::Permissions(0x0077),
             QFile::Permissions());
}

// A close that could never write once kept the window for good: only a kill
// ended it, losing the run's changes all the same. The first refusal still shows
// the error and keeps the window; each later one asks, saying what is lost.
void TestRefusedWrite::laterRefusalsOfferWayOut()
{
    const QString path = iniPath();
    const QByteArray before = userFile();
    if (const QString reason = m_faults->arrange(Fault::ReadOnlyFile, path, before, true);
        !reason.isEmpty())
        QSKIP(qPrintable(reason));
    TMainForm form;
    form.show();
    form.SetSliders(Rgb(0x123456));
    form.RecalcColor(false);

    QVERIFY(!form.close());
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_wayOutTexts.isEmpty());
    // Cancel: the window stays.
    QVERIFY(!form.close());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(
        m_wayOutTexts,
        QStringList{path + QStringLiteral(" に書き込めません.\n保存せずに終了すると、この実行で"
                                          "変えた設定と最近の色は失われます。")});
    QVERIFY(form.isVisible());
    // Retry tries again at once, and is refused again; then the way out.
    m_wayOutAnswers = {CloseWrite::Answer::Retry, CloseWrite::Answer::QuitWithoutSaving};
    QVERIFY(form.close());
    QCOMPARE(m_wayOutTexts.size(), 3);
    QCOMPARE(readAll(path), before);
}

QTEST_MAIN(TestRefusedWrite)
#include "tst_refusedwrite.moc"
