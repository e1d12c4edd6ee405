#include "settingsplace.h"

#include "paths.h"

#include <QFile>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text of path, or nothing when the bytes have no text form that turns
// back into the same bytes, or when the path is not absolute.
std::optional<QString> absoluteText(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return std::nullopt;
    const QString text = QFile::decodeName(path);
    if (QFile::encodeName(text) != path)
        return std::nullopt;
    return text;
}

QByteArray realPath(const QByteArray& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

ExecutableFolder examine(const QByteArray& executable, const QString& besideFile)
{
    ExecutableFolder f;
    const qsizetype slash = executable.lastIndexOf('/');
    f.representable = !besideFile.isEmpty() && slash >= 0;
    if (!f.representable)
        return f;
    const QByteArray folder = slash == 0 ? QByteArrayLiteral("/") : executable.left(slash);
    f.writable = ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
    struct stat st;
    f.ownedByUser = ::stat(folder.constData(), &st) == 0 && st.st_uid == ::geteuid() &&
                    (st.st_mode & S_IWOTH) == 0;
    // Another user's file in a folder that is not the user's own was put there
    // by that user, for instance in a folder that every user may write.
    f.settingsFileThere = ::lstat(QFile::encodeName(besideFile).constData(), &st) == 0 &&
                          (st.st_uid == ::geteuid() || f.ownedByUser);
    f.installFolder = realPath(folder) == realPath(QByteArrayLiteral(OZMEL_INSTALL_BINDIR));
    return f;
}

QString xdgSettingsFile(const QByteArray& xdgConfigHome, const QByteArray& home)
{
    const QString tail = QStringLiteral("/ozmel/ozmel.ini");
    if (const auto config = absoluteText(xdgConfigHome))
        return *config + tail;
    if (const auto h = absoluteText(home))
        return *h + QStringLiteral("/.config") + tail;
    if (const passwd* pw = ::getpwuid(::geteuid()))
        if (const auto h = absoluteText(QByteArray(pw->pw_dir)))
            return *h + QStringLiteral("/.config") + tail;
    return QString();
}

bool isRegularFile(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool SettingsBesideExecutable(const ExecutableFolder& folder)
{
    return folder.representable && folder.writable &&
           (folder.settingsFileThere || (folder.ownedByUser && !folder.installFolder));
}

SettingsPlace FindSettingsPlace(const QByteArray& executable, const QByteArray& xdgConfigHome,
                                const QByteArray& home)
{
    const auto exe = absoluteText(executable);
    const QString beside = exe ? WithExtension(*exe, QStringLiteral(".ini")) : QString();
    const ExecutableFolder folder = examine(executable, beside);
    if (SettingsBesideExecutable(folder))
        return {beside, QString()};
    SettingsPlace place{xdgSettingsFile(xdgConfigHome, home), QString()};
    if (folder.representable && !folder.writable && isRegularFile(beside))
        place.seed = beside;
    return place;
}

SettingsPlace ThisProgramsSettingsPlace()
{
    QByteArray exe(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), size_t(exe.size()));
    exe.truncate(n > 0 && n < exe.size() ? n : 0);
    return FindSettingsPlace(exe, qgetenv("XDG_CONFIG_HOME"), qgetenv("HOME"));
}

QString SettingsSeedOf(const QString& iniFileName)
{
    const SettingsPlace place = ThisProgramsSettingsPlace();
    return place.file == iniFileName ? place.seed : QString();
}
