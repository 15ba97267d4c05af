// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_replace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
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

// ".<name>.<pid>.<random>": the temporary file of a replacement.
QString tempPrefix(const QString &fileName)
{
    return QLatin1Char('.') + fileName + QLatin1Char('.');
}

// Temporary files of writers that are gone. A file named for a process that still runs, even
// under another user, is left alone. Names of the program's earlier versions carry no process
// id; an hour after their last change no save can still be writing them.
void removeDebris(const QString &folder, const QString &fileName)
{
    const QString prefix = tempPrefix(fileName);
    const QDir dir(folder);
    const QStringList names = dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QStringList parts = name.mid(prefix.size()).split(QLatin1Char('.'));
        bool gone = false;
        if (parts.size() == 2) {
            bool isNumber = false;
            const qint64 pid = parts[0].toLongLong(&isNumber);
            gone = isNumber && pid > 0 && pid != ::getpid() && pid <= qint64(INT32_MAX)
                && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        } else if (parts.size() == 1) {
            const QFileInfo info(dir.filePath(name));
            gone = info.lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
        }
        if (gone)
            ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}

bool replace(const QString &target, const QByteArray &bytes, const struct stat *old)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QString prefix = folder + QLatin1Char('/') + tempPrefix(info.fileName()) + QString::number(::getpid())
        + QLatin1Char('.');
    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempName = QFile::encodeName(prefix + QString::number(QRandomGenerator::global()->generate(), 36));
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = writeAll(fd, bytes);
    if (ok && old) {
        // Only root may give a file away; others keep their own ownership, which is the same.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
        }
        ok = ::fchmod(fd, old->st_mode & 07777) == 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tempName.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        ::unlink(tempName.constData());
        return false;
    }
    syncFolder(folder);
    return true;
}

bool writeInPlace(const QByteArray &targetName, const QByteArray &bytes, const struct stat &old)
{
    const int fd = ::open(targetName.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The room for a longer text first: a disk without it fails here, before any byte changed.
    if (bytes.size() > old.st_size) {
        const int error = ::posix_fallocate(fd, old.st_size, bytes.size() - old.st_size);
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            if (::ftruncate(fd, old.st_size) != 0) {
            }
            ::close(fd);
            return false;
        }
    }
    bool ok = writeAll(fd, bytes);
    ok = ok && ::ftruncate(fd, bytes.size()) == 0;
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
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return false;
    // A read-only file stays, for root too, as on the classic desktop.
    if (S_ISREG(info.st_mode) && !mayWrite(name, info))
        return false;
    return ::unlink(name.constData()) == 0;
}
