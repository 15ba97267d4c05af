// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/file_replace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace {
QString resolveLinks(QString path)
{
    // A link is followed to its end, so the replacement goes beside the real file.
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return path;
        path = info.symLinkTarget();
    }
    return {};
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= size_t(written);
    }
    return true;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Root could write even a file without write permission: for root the file's owner's
// permission counts, so a read-only file stays read-only for everyone.
bool mayWrite(const QByteArray &name, const struct stat &info)
{
    if (::geteuid() != 0)
        return ::access(name.constData(), W_OK) == 0;
    return info.st_mode & S_IWUSR;
}

// The tag that marks a temporary file as this program's own: no editor or other program
// names its files so. ".<name>.tavrix-tmp.<pid>.<random>".
const QLatin1String TempTag(".tavrix-tmp.");

QString tempPrefix(const QString &fileName)
{
    return QLatin1Char('.') + fileName + TempTag;
}

// A writer holds a lock on its temporary file from its creation to its rename; the kernel lets
// it go when the writer ends, however it ends. The lock belongs to the open file, not to a
// process id, so it tells a live save from debris across PID namespaces (a clock in a container)
// and, where the file system shares its locks, across machines (an NFS home).
enum class Lock { Held, Busy, Unsupported };

Lock tryLock(int fd, int kind)
{
    if (::flock(fd, kind | LOCK_NB) == 0)
        return Lock::Held;
    return errno == EWOULDBLOCK || errno == EAGAIN || errno == EINTR ? Lock::Busy : Lock::Unsupported;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Temporary files of this program's writers that are gone: only a name with the tag, a process
// id and a random part of its letters, a plain file of this user, on which no writer holds its
// lock. A file whose lock cannot be taken (a writer still saving, or a file system without
// locks) is left alone; names without the tag (an editor's swap file, a backup, an earlier
// version's leftovers) are never touched. The process id in the name tells nothing: the writer
// may live in another namespace or on another machine.
void removeDebris(const QString &folder, const QString &fileName)
{
    const QString prefix = tempPrefix(fileName);
    static const QRegularExpression own(QStringLiteral("^([1-9][0-9]{0,9})\\.([0-9a-z]{1,13})$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || !own.match(QStringView(name).mid(prefix.size())).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat seen {};
        if (::lstat(path.constData(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid())
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        // Removed while this lock keeps any writer from taking the file, and only if the name
        // still stands for the file that was locked.
        struct stat opened {};
        struct stat now {};
        if (::fstat(fd, &opened) == 0 && sameFile(opened, seen) && tryLock(fd, LOCK_SH) == Lock::Held
            && ::lstat(path.constData(), &now) == 0 && sameFile(now, opened))
            ::unlink(path.constData());
        ::close(fd);
    }
}

// The extended attributes of the old file (access lists, security labels, the user's own)
// go to the new one. A file system without them has nothing to carry.
void copyAttributes(const QByteArray &from, int to)
{
    ssize_t size = ::listxattr(from.constData(), nullptr, 0);
    if (size <= 0)
        return;
    QByteArray names(size, Qt::Uninitialized);
    size = ::listxattr(from.constData(), names.data(), size_t(names.size()));
    if (size <= 0)
        return;
    names.truncate(size);
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        ssize_t length = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        if (length < 0)
            continue;
        QByteArray value(length, Qt::Uninitialized);
        length = ::getxattr(from.constData(), name.constData(), value.data(), size_t(value.size()));
        if (length < 0)
            continue;
        // An attribute the new file cannot take (no right to set a label) is left behind, as
        // editors that save by rename do.
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(length), 0) != 0) {
        }
    }
}

bool replace(const QString &target, const QByteArray &bytes, const struct stat *old)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QString prefix = folder + QLatin1Char('/') + tempPrefix(info.fileName()) + QString::number(::getpid())
        + QLatin1Char('.');
    // The new file is never open to more users than the old one, not even for a moment.
    const mode_t mode = old ? old->st_mode & 0777 : 0666;
    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempName = QFile::encodeName(prefix + QString::number(QRandomGenerator::global()->generate(), 36));
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST)
            return false;
        if (fd < 0)
            continue;
        // Locked at once. Another save's sweep may have found the file in the moment before:
        // then the file is, or is about to be, removed, and another name is taken. A file
        // system without locks gets the file unlocked: the save goes on, and no sweep removes it.
        const Lock lock = tryLock(fd, LOCK_EX);
        struct stat mine {};
        struct stat there {};
        if (lock == Lock::Busy
            || (lock == Lock::Held
                && (::fstat(fd, &mine) != 0 || ::lstat(tempName.constData(), &there) != 0 || !sameFile(mine, there)))) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return false;

    // Owner, mode and attributes before any content.
    bool ok = true;
    if (old) {
        // Only root may give a file away; others keep their own ownership, which is the same.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
        }
        ok = ::fchmod(fd, old->st_mode & 07777) == 0;
        if (ok)
            copyAttributes(QFile::encodeName(target), fd);
    }
    ok = ok && writeAll(fd, bytes);
    // On the disk before the rename, the folder after it: a power cut never leaves the name
    // on an empty file.
    ok = ok && ::fsync(fd) == 0;
    // The lock is held until the rename is done, so no sweep can take the file before.
    ok = ok && ::rename(tempName.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok)
        ::unlink(tempName.constData());
    // The content reached the disk before (fsync): the close only lets the lock go.
    ::close(fd);
    if (!ok)
        return false;
    syncFolder(folder);
    return true;
}

// Writes bytes at offset, all of them or fails.
bool writeAllAt(int fd, const QByteArray &bytes, off_t offset)
{
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, left, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        offset += written;
        left -= size_t(written);
    }
    return true;
}

bool readAllFrom(int fd, QByteArray &bytes, off_t size)
{
    bytes.resize(qsizetype(size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

bool writeInPlace(const QByteArray &targetName, const QByteArray &bytes, const struct stat &old)
{
    // Never waits: whatever stands at the path now must still be the regular file seen before.
    const int fd = ::open(targetName.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat now {};
    QByteArray before;
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != old.st_dev || now.st_ino != old.st_ino
        || !readAllFrom(fd, before, now.st_size)) {
        ::close(fd);
        return false;
    }
    // The room for a longer text first: a disk without it fails here, before any byte changed.
    // A file system that cannot reserve room gets it by the new text's tail, written past the
    // old end, before the old bytes are touched.
    if (bytes.size() > before.size()) {
        const off_t extra = off_t(bytes.size() - before.size());
        const int error = ::posix_fallocate(fd, off_t(before.size()), extra);
        const bool reserved = error == 0
            || ((error == EOPNOTSUPP || error == EINVAL) && writeAllAt(fd, bytes.sliced(before.size()), off_t(before.size())));
        if (!reserved) {
            if (::ftruncate(fd, off_t(before.size())) != 0) {
            }
            ::close(fd);
            return false;
        }
    }
    bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes);
    ok = ok && ::ftruncate(fd, off_t(bytes.size())) == 0;
    if (!ok) {
        // Half new, half old is worse than either: the old bytes go back, in room the file
        // already holds.
        if (writeAllAt(fd, before, 0) && ::ftruncate(fd, off_t(before.size())) == 0) {
        }
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// A replacement would fail, or would cut the file loose from what the user set up.
bool keepInPlace(const QString &folder, const struct stat &old)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0 || old.st_nlink > 1
        || old.st_uid != ::geteuid();
}
} // namespace

bool FileReplace::write(const QString &path, const QByteArray &bytes)
{
    const QString target = resolveLinks(path);
    if (target.isEmpty())
        return false;
    const QByteArray targetName = QFile::encodeName(target);
    removeDebris(QFileInfo(target).absolutePath(), QFileInfo(target).fileName());
    struct stat old {};
    if (::stat(targetName.constData(), &old) != 0)
        return errno == ENOENT && replace(target, bytes, nullptr);
    if (!S_ISREG(old.st_mode) || !mayWrite(targetName, old))
        return false;
    if (keepInPlace(QFileInfo(target).absolutePath(), old))
        return writeInPlace(targetName, bytes, old);
    return replace(target, bytes, &old);
}

bool FileReplace::remove(const QString &path)
{
    // A link stays, so that the next write goes through it again: only the file it leads to
    // goes. Nothing but a regular file is removed.
    const QString target = resolveLinks(path);
    if (target.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(target);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // A read-only file stays, for root too, as on the classic desktop.
    if (!mayWrite(name, info))
        return false;
    return ::unlink(name.constData()) == 0;
}
