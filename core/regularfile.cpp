#include "regularfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularfile {

namespace {

// Closes a descriptor on every way out.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    // Closes now; false when the close reports a failed write.
    bool reset()
    {
        const bool ok = m_fd < 0 || ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The file at the end of path's chain of symbolic links, whether it exists or
// not: a link to a missing file names the file a write creates.
bool resolveLinks(QByteArray path, QByteArray& target)
{
    // As many links as the kernel follows in one lookup.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (n <= 0 || n >= link.size())
            return false;
        link.truncate(n);
        path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
    }
    return false;
}

// Reads what fd holds to its end; the size is only the first guess, as the file
// may still grow.
bool readAll(int fd, qint64 sizeHint, QByteArray& bytes)
{
    bytes.resize(qMax<qint64>(sizeHint, 0) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        used += n;
    }
    // No squeeze: giving back the one spare byte would copy the whole file.
    bytes.truncate(used);
    return true;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(qMin<qsizetype>(left, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// A file or folder that root creates in another user's folder goes to that
// user, so that the user's own runs can replace it later.
void giveToFolderOwner(int fd, const QByteArray& folder)
{
    if (::geteuid() != 0)
        return;
    struct stat st;
    if (::stat(folder.constData(), &st) == 0 && st.st_uid != 0)
        (void)::fchown(fd, st.st_uid, st.st_gid);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Creates the missing folders above path, each as its user's configuration
// folder would be made.
void makeFolders(const QByteArray& path)
{
    const QByteArray folder = folderOf(path);
    if (folder == path || folder == "/" || folder == ".")
        return;
    struct stat st;
    if (::lstat(folder.constData(), &st) == 0 || errno != ENOENT)
        return;
    makeFolders(folder);
    if (::mkdir(folder.constData(), 0700) != 0)
        return;
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok())
        giveToFolderOwner(dir.get(), folderOf(folder));
}

// The type and, when wanted, the text of the file at path.
Contents readTarget(const QByteArray& path, bool withText = true)
{
    Contents c;
    struct stat st;
    // The type is checked before opening: opening a device may already act on it.
    if (::stat(path.constData(), &st) != 0) {
        c.kind = (errno == ENOENT || errno == ENOTDIR) ? Kind::Missing : Kind::Unreadable;
        return c;
    }
    if (!S_ISREG(st.st_mode)) {
        c.kind = Kind::Special;
        return c;
    }
    if (!withText) {
        c.kind = Kind::Regular;
        return c;
    }
    // O_NONBLOCK: should a FIFO take the file's place in between, the open does
    // not wait for a writer; the second check then sees it.
    Fd fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok()) {
        c.kind = errno == ENOENT ? Kind::Missing : Kind::Unreadable;
        return c;
    }
    if (::fstat(fd.get(), &st) != 0) {
        c.kind = Kind::Unreadable;
        return c;
    }
    if (!S_ISREG(st.st_mode)) {
        c.kind = Kind::Special;
        return c;
    }
    c.kind = readAll(fd.get(), st.st_size, c.bytes) ? Kind::Regular : Kind::Unreadable;
    return c;
}

} // namespace

Contents Read(const QString& path)
{
    if (path.isEmpty())
        return Contents();
    return readTarget(QFile::encodeName(path));
}

Update::Update(const QString& path)
{
    if (path.isEmpty())
        return;
    const QByteArray given = QFile::encodeName(path);
    // Only the folders of the path the program chose; the folder of a link's
    // target is the link owner's business.
    makeFolders(given);
    m_resolved = resolveLinks(given, m_target);
    if (!m_resolved) {
        m_current.kind = Kind::Unreadable;
        return;
    }
    // Nothing is made beside a file that will not be replaced anyway: a link
    // to /dev/zero must not leave a lock file in /dev.
    m_current = readTarget(m_target, false);
    if (m_current.kind == Kind::Special || m_current.kind == Kind::Unreadable)
        return;
    // A lock file that cannot be made (a read-only folder) leaves the update
    // unlocked: the replacement fails there anyway, and a lock file the user may
    // not create is no reason to refuse a write that would work.
    const QByteArray lockPath = folderOf(m_target) + "/." + nameOf(m_target) + ".lock";
    m_lockFd = ::open(lockPath.constData(),
                      O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (m_lockFd >= 0) {
        giveToFolderOwner(m_lockFd, folderOf(m_target));
        QElapsedTimer waited;
        waited.start();
        while (!(m_locked = ::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() > kLockWaitMs)
                break;
            QThread::msleep(5);
        }
        if (!m_locked) {
            // Another instance holds the file for too long: its write may come
            // after ours and undo it, so ours is refused.
            m_resolved = false;
            m_current.kind = Kind::Unreadable;
            return;
        }
    }
    m_current = readTarget(m_target);
}

Update::~Update()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd); // also releases the lock
}

bool Update::Replace(const std::vector<QByteArrayView>& pieces)
{
    if (!m_resolved || (m_current.kind != Kind::Regular && m_current.kind != Kind::Missing))
        return false;
    const QByteArray folder = folderOf(m_target);
    struct stat old;
    const bool existed = ::stat(m_target.constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return false;
    // A file made read-only stays as it is, although its folder would let a
    // rename replace it.
    if (existed && ::faccessat(AT_FDCWD, m_target.constData(), W_OK, AT_EACCESS) != 0)
        return false;

    QByteArray temporary = m_target + ".XXXXXX";
    Fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.ok())
        return false;
    bool ok = true;
    if (existed) {
        // Root keeps a user's file the user's; a user who may not give the file
        // its owner still keeps its group when a member of it.
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd.get(), uid_t(-1), old.st_gid);
        ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    } else {
        giveToFolderOwner(fd.get(), folder);
        ok = ::fchmod(fd.get(), 0666 & ~currentUmask()) == 0;
    }
    for (QByteArrayView piece : pieces)
        ok = ok && writeAll(fd.get(), piece);
    // Written data is on the disk before the name points to it, so a crash
    // leaves the old text or the new one, even on a file system that orders
    // nothing itself.
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.reset() && ok;
    ok = ok && ::rename(temporary.constData(), m_target.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok())
        (void)::fsync(dir.get());
    return true;
}

} // namespace regularfile
