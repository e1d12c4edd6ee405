#include "regularfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <climits>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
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
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = other.release();
        }
        return *this;
    }

    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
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

// A folder held open only as a place to look up names in: no read permission
// is needed, as for a path that the kernel walks.
Fd openFolder(int at, const char* name)
{
    return Fd(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Root follows a link only where no other user could have put it or could
// swap it: a link of root's own in a folder of root's that no one else may
// change, or only change their own entries of (the sticky bit). Everyone else
// follows every link: it cannot take them anywhere they may not write anyway.
bool mayFollow(const struct stat& link, int folder)
{
    if (::geteuid() != 0)
        return true;
    struct stat st;
    if (link.st_uid != 0 || ::fstat(folder, &st) != 0 || st.st_uid != 0)
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// A file or folder that root creates in another user's folder goes to that
// user, so that the user's own runs can replace it later.
void giveToFolderOwner(int fd, int folder)
{
    if (::geteuid() != 0)
        return;
    struct stat st;
    if (::fstat(folder, &st) == 0 && st.st_uid != 0 && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // The file stays root's: the user may read it but not replace it, and the
        // user's next close says so.
    }
}

enum class Walk
{
    Found,     // the folder is there; the file may or may not be
    Missing,   // a folder on the way is not there (or is no folder)
    Forbidden, // a link that may not be followed, a loop, or a folder that cannot be opened
};

struct Part
{
    QByteArray name;
    bool fromLink; // named by a link's text rather than by the path given
};

// Walks path one name at a time from its first folder, following links as the
// kernel would but checking each with mayFollow(). Ends with the folder that
// holds the file at the end of the links, and the file's name in it. With
// create, folders of the given path that are missing are made on the way; the
// folders a link's text names are the link owner's business.
Walk walk(const QByteArray& path, bool create, Fd& folder, QByteArray& name)
{
    std::deque<Part> parts;
    const auto push = [&parts](const QByteArray& text, bool fromLink) {
        const QList<QByteArray> names = text.split('/');
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            if (!it->isEmpty() && *it != ".")
                parts.push_front({*it, fromLink});
    };
    push(path, false);
    Fd at = openFolder(AT_FDCWD, path.startsWith('/') ? "/" : ".");
    if (!at.ok())
        return Walk::Forbidden;
    // As many links as the kernel follows in one lookup.
    int hops = 0;
    while (!parts.empty()) {
        const Part part = parts.front();
        parts.pop_front();
        const bool last = parts.empty();
        if (part.name == "..") {
            Fd up = openFolder(at.get(), "..");
            if (!up.ok())
                return Walk::Forbidden;
            at = std::move(up);
            continue;
        }
        struct stat st;
        if (::fstatat(at.get(), part.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                return Walk::Forbidden;
            if (last) {
                folder = std::move(at);
                name = part.name;
                return Walk::Found;
            }
            if (!create || part.fromLink)
                return Walk::Missing;
            if (::mkdirat(at.get(), part.name.constData(), 0700) != 0 && errno != EEXIST)
                return Walk::Missing;
            Fd made(::openat(at.get(), part.name.constData(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!made.ok())
                return Walk::Forbidden;
            giveToFolderOwner(made.get(), at.get());
            at = openFolder(made.get(), ".");
            if (!at.ok())
                return Walk::Forbidden;
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++hops > 40 || !mayFollow(st, at.get()))
                return Walk::Forbidden;
            QByteArray text(PATH_MAX, Qt::Uninitialized);
            const ssize_t n =
                ::readlinkat(at.get(), part.name.constData(), text.data(), size_t(text.size()));
            if (n <= 0 || n >= text.size())
                return Walk::Forbidden;
            text.truncate(n);
            push(text, true);
            if (text.startsWith('/')) {
                at = openFolder(AT_FDCWD, "/");
                if (!at.ok())
                    return Walk::Forbidden;
            }
            continue;
        }
        if (last) {
            folder = std::move(at);
            name = part.name;
            return Walk::Found;
        }
        if (!S_ISDIR(st.st_mode))
            return Walk::Missing;
        Fd next = openFolder(at.get(), part.name.constData());
        if (!next.ok())
            return errno == ENOENT ? Walk::Missing : Walk::Forbidden;
        at = std::move(next);
    }
    // A path of folders alone ("/", "a/..") names no file.
    return Walk::Forbidden;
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

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The type and, when wanted, the text of the file name in folder. The file
// itself is never followed: walk() has followed the links that may be.
Contents readTarget(int folder, const QByteArray& name, bool withText = true)
{
    Contents c;
    struct stat st;
    // The type is checked before opening: opening a device may already act on it.
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        c.kind = (errno == ENOENT || errno == ENOTDIR) ? Kind::Missing : Kind::Unreadable;
        return c;
    }
    if (S_ISLNK(st.st_mode)) {
        // Made a link since the walk: not followed now.
        c.kind = Kind::Unreadable;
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
    Fd fd(::openat(folder, name.constData(),
                   O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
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

Kind kindOf(Walk w)
{
    return w == Walk::Missing ? Kind::Missing : Kind::Unreadable;
}

qint64 nowNs()
{
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A name mkostemp-like: six letters or digits.
bool isRandomTail(QByteArrayView tail)
{
    if (tail.size() != 6)
        return false;
    for (char c : tail)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

} // namespace

QByteArray TemporaryPrefix(const QByteArray& name)
{
    // Hidden, and named so that no file of the user's is taken for one.
    return '.' + name + ".new-";
}

Contents Read(const QString& path)
{
    if (path.isEmpty())
        return Contents();
    Fd folder;
    QByteArray name;
    const Walk w = walk(QFile::encodeName(path), false, folder, name);
    if (w != Walk::Found) {
        Contents c;
        c.kind = kindOf(w);
        return c;
    }
    return readTarget(folder.get(), name);
}

Update::Update(const QString& path, LockWait wait)
{
    if (path.isEmpty())
        return;
    Fd folder;
    const Walk w = walk(QFile::encodeName(path), true, folder, m_name);
    if (w != Walk::Found) {
        // A missing folder that could not be made is a write that cannot be done.
        m_current.kind = Kind::Unreadable;
        return;
    }
    m_dir = folder.release();
    // Nothing is made beside a file that will not be replaced anyway: a link
    // to /dev/zero must not leave a lock file in /dev.
    m_current = readTarget(m_dir, m_name, false);
    if (m_current.kind == Kind::Special || m_current.kind == Kind::Unreadable)
        return;
    const QByteArray lockName = '.' + m_name + ".lock";
    m_lockFd = ::openat(m_dir, lockName.constData(),
                        O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat st;
    if (m_lockFd < 0 || ::fstat(m_lockFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A lock that cannot be taken is never passed over: another instance
        // may hold it this moment.
        m_current.kind = Kind::Unreadable;
        return;
    }
    if (st.st_uid == 0)
        giveToFolderOwner(m_lockFd, m_dir);
    QElapsedTimer waited;
    waited.start();
    bool locked = false;
    while (!(locked = ::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            break;
        m_busy = wait == LockWait::None || waited.elapsed() > kLockWaitMs;
        if (m_busy)
            break;
        QThread::msleep(5);
    }
    if (!locked) {
        // Another instance holds the file: its write may come after ours and
        // undo it, so ours is not done now.
        m_current.kind = Kind::Unreadable;
        return;
    }
    m_busy = false;
    m_lockedAtNs = nowNs();
    m_resolved = true;
    m_current = readTarget(m_dir, m_name);
}

Update::~Update()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd); // also releases the lock
    if (m_dir >= 0)
        ::close(m_dir);
}

bool Update::Replace(const std::vector<QByteArrayView>& pieces)
{
    if (!m_resolved || (m_current.kind != Kind::Regular && m_current.kind != Kind::Missing))
        return false;
    struct stat old;
    const bool existed = ::fstatat(m_dir, m_name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return false;
    // A file made read-only stays as it is, although its folder would let a
    // rename replace it.
    if (existed && ::faccessat(m_dir, m_name.constData(), W_OK, AT_EACCESS) != 0)
        return false;

    const QByteArray prefix = TemporaryPrefix(m_name);
    QByteArray temporary;
    Fd fd;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100 && !fd.ok(); ++attempt) {
        temporary = prefix;
        for (int i = 0; i < 6; ++i)
            temporary += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        fd = Fd(::openat(m_dir, temporary.constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.ok() && errno != EEXIST)
            return false;
    }
    if (!fd.ok())
        return false;
    bool ok = true;
    if (existed) {
        // Root keeps a user's file the user's; a user who may not give the file
        // its owner still keeps its group when a member of it.
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0 &&
            ::fchown(fd.get(), uid_t(-1), old.st_gid) != 0) {
            // Neither: the file becomes the writer's, as any new file would.
        }
        ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    } else {
        giveToFolderOwner(fd.get(), m_dir);
        ok = ::fchmod(fd.get(), 0666 & ~currentUmask()) == 0;
    }
    for (QByteArrayView piece : pieces)
        ok = ok && writeAll(fd.get(), piece);
    // Written data is on the disk before the name points to it, so a crash
    // leaves the old text or the new one, even on a file system that orders
    // nothing itself.
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.reset() && ok;
    ok = ok && ::renameat(m_dir, temporary.constData(), m_dir, m_name.constData()) == 0;
    if (!ok) {
        ::unlinkat(m_dir, temporary.constData(), 0);
        return false;
    }
    Fd dir(::openat(m_dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok())
        (void)::fsync(dir.get());
    RemoveLeftovers();
    return true;
}

// Under the lock no other update is writing: a temporary file from before the
// lock was taken belongs to an update that was killed.
void Update::RemoveLeftovers()
{
    if (!m_resolved)
        return;
    Fd dirFd(::openat(m_dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd.ok())
        return;
    DIR* dir = ::fdopendir(dirFd.get());
    if (!dir)
        return;
    dirFd.release();
    const QByteArray prefix = TemporaryPrefix(m_name);
    std::vector<QByteArray> leftovers;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView entryName(entry->d_name);
        if (!entryName.startsWith(prefix) || !isRandomTail(entryName.sliced(prefix.size())))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        if (modified < m_lockedAtNs)
            leftovers.push_back(entryName.toByteArray());
    }
    for (const QByteArray& leftover : leftovers)
        ::unlinkat(::dirfd(dir), leftover.constData(), 0);
    ::closedir(dir);
}

} // namespace regularfile
