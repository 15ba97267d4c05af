// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/ini_file.h"

#include "platform/base/app_error.h"
#include "platform/base/integer_rule.h"
#include "platform/ini/file_replace.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <time.h>

// The last file parsed, for the next read to use as long as the file is the same.
struct IniFile::Cache {
    struct stat stamp {};
    struct timespec readAt {};
    IniText text;
    bool readable = true;

    // Same file, same size, same times, and those times older than the read by more than a
    // clock tick of the file system, so that a change just after the read shows in them.
    // A time in whole seconds may come from a file system that keeps no finer ones (FAT keeps
    // even seconds): it stands for any moment of the two seconds that follow it.
    bool holds(const struct stat &now) const
    {
        const auto same = [](const struct timespec &a, const struct timespec &b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        const auto settled = [this](const struct timespec &t) {
            const qint64 margin = 100'000'000; // ns
            const qint64 tick = t.tv_nsec == 0 ? 2'000'000'000 : 0;
            return (qint64(readAt.tv_sec) - qint64(t.tv_sec)) * 1'000'000'000
                + (qint64(readAt.tv_nsec) - qint64(t.tv_nsec)) > tick + margin;
        };
        return stamp.st_dev == now.st_dev && stamp.st_ino == now.st_ino && stamp.st_size == now.st_size
            && same(stamp.st_mtim, now.st_mtim) && same(stamp.st_ctim, now.st_ctim)
            && settled(stamp.st_mtim) && settled(stamp.st_ctim);
    }
};

struct IniFile::Pending {
    IniText text;
    bool readable = true;
};

IniFile::IniFile(QString path, QString shownName)
    : m_path(std::move(path)), m_shownName(shownName.isEmpty() ? m_path : std::move(shownName))
{
}

IniFile::~IniFile() = default;

namespace {
// The whole of a regular file, read from fd.
bool readAll(int fd, qsizetype sizeHint, QByteArray &bytes)
{
    bytes.clear();
    bytes.reserve(sizeHint + 1);
    for (;;) {
        if (bytes.size() == bytes.capacity())
            bytes.reserve(bytes.capacity() * 2);
        const qsizetype room = bytes.capacity() - bytes.size();
        const qsizetype at = bytes.size();
        bytes.resize(at + room);
        const ssize_t got = ::read(fd, bytes.data() + at, size_t(room));
        if (got < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        bytes.resize(at + qMax<qsizetype>(got, 0));
        if (got == 0)
            return true;
        if (got < 0)
            return false;
    }
}
} // namespace

const IniFile::Cache &IniFile::load() const
{
    // Every read opens the file; a file that has not changed since the last read is not
    // parsed again, which keeps a load of many keys from a large file fast.
    if (!m_cache)
        m_cache = std::make_unique<Cache>();
    Cache &cache = *m_cache;
    const QByteArray name = QFile::encodeName(m_path);
    // Only a regular file, or a link to one, is read: a FIFO would wait for a writer for good
    // and a device would read without end. Anything else is no file, and is not written
    // either. The open never waits, and what it opened is checked again.
    struct stat info {};
    const bool found = ::stat(name.constData(), &info) == 0;
    if (!found || !S_ISREG(info.st_mode)) {
        // A missing file, or a link to one, is an empty file; anything else is not.
        const bool missing = !found && errno == ENOENT;
        cache = Cache{};
        cache.readable = missing;
        return cache;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool missing = fd < 0 && errno == ENOENT;
        if (fd >= 0)
            ::close(fd);
        cache = Cache{};
        cache.readable = missing;
        return cache;
    }
    struct timespec readAt {};
    ::clock_gettime(CLOCK_REALTIME, &readAt);
    if (!cache.holds(info)) {
        QByteArray bytes;
        if (readAll(fd, qsizetype(info.st_size), bytes)) {
            cache = Cache{info, readAt, IniText::parse(bytes), true};
        } else {
            cache = Cache{};
            cache.readable = false;
        }
    }
    ::close(fd);
    return cache;
}

void IniFile::store(const Pending &document) const
{
    if (!document.readable || !FileReplace::write(m_path, document.text.render()))
        throw AppError(QStringLiteral("Unable to write to %1").arg(m_shownName));
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return load().text.value(section, key).value_or(defaultValue);
}

qint32 IniFile::ReadInteger(const QString &section, const QString &key, qint32 defaultValue) const
{
    const auto text = load().text.value(section, key);
    if (!text)
        return defaultValue;
    return IntegerRule::read(*text).value_or(defaultValue);
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    if (m_pending) {
        m_pending->text.set(section, key, value);
        return;
    }
    const Cache &cache = load();
    Pending document{cache.text, cache.readable};
    document.text.set(section, key, value);
    store(document);
}

void IniFile::WriteInteger(const QString &section, const QString &key, qint32 value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::beginUpdate()
{
    const Cache &cache = load();
    m_pending = std::make_unique<Pending>(Pending{cache.text, cache.readable});
}

void IniFile::endUpdate()
{
    if (!m_pending)
        return;
    std::unique_ptr<Pending> document = std::move(m_pending);
    store(*document);
}

bool IniFile::deleteFile(const QString &path)
{
    return FileReplace::remove(path);
}
