#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// The settings file as the file system holds it. Only a regular file is ever
// read or replaced: a FIFO would block the start, a device could be endless or
// be destroyed by the replacement, and a socket has no text at all. Symbolic
// links are followed, so a link kept in a dotfiles repository stays a link and
// the file it names is what changes; but root follows only links that no other
// user controls, anywhere on the path (a user's link could point root's write at
// any file of the system).
namespace regularfile {

enum class Kind
{
    Missing, // nothing there, or a link to nothing: a write creates the file
    Regular,
    Special,    // a FIFO, device, socket or folder: read as empty, never replaced
    Unreadable, // there, but it could not be read, or not through that path
};

struct Contents
{
    Kind kind = Kind::Missing;
    QByteArray bytes; // the whole file, read in one pass; empty unless Regular
};

// Never waits on the file: its type is checked before and after opening it
// without blocking.
Contents Read(const QString& path);

enum class LockWait
{
    Bounded, // up to kLockWaitMs for another instance's update
    None,    // a lock held elsewhere makes the update busy at once
};

// One read-modify-write of the file at path, serialised with every other
// instance by an advisory lock on a lock file beside the file a link leads to
// (the file itself is replaced by a rename, so a lock on it would stay on the
// old file). No lock, no write: a lock file that cannot be opened and locked
// refuses the update. The constructor takes the lock and reads the current
// contents; Replace() writes the new text through a temporary file in the same
// folder and renames it over the old one, so the file holds the old text or the
// new, never anything between. The replacement keeps the file's owner, group and
// mode. A missing folder on the way to path is created (mode 0700, as for a
// user's configuration folder). Every folder is reached from the one before it,
// so a folder swapped for a link half-way cannot redirect the write.
class Update
{
public:
    explicit Update(const QString& path, LockWait wait = LockWait::Bounded);
    ~Update();
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

    const Contents& Current() const { return m_current; }
    // Another process held the lock; nothing was read, Replace() refuses.
    bool Busy() const { return m_busy; }

    // The new text is the concatenation of pieces, which may point into
    // Current().bytes: a huge file is written out without a second copy in
    // memory. Returns false when the file cannot be replaced (it is no regular
    // file, the folder is read-only, the disk is full...); the file is then as
    // it was and no temporary file is left. A successful replacement also
    // removes the temporary files that updates killed half-way left behind.
    bool Replace(const std::vector<QByteArrayView>& pieces);

    // Removes those temporary files without a replacement, for an update that
    // finds the file as it should be already.
    void RemoveLeftovers();

private:
    int m_dir = -1;    // the folder of the file at the end of the links
    QByteArray m_name; // the file's name in it
    bool m_resolved = false;
    int m_lockFd = -1;
    bool m_busy = false;
    qint64 m_lockedAtNs = 0; // when the lock was taken, as file times count
    Contents m_current;
};

// Longest wait for another instance's update, which holds the lock for one
// read and one write of the file.
inline constexpr int kLockWaitMs = 10000;

// The name of the temporary file an update of the file named name writes,
// before the six random characters.
QByteArray TemporaryPrefix(const QByteArray& name);

} // namespace regularfile
