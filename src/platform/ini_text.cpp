#include "platform/ini_file.h"

#include "platform/app_error.h"
#include "platform/integer_rule.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

// The name of a section line "[name]", else nothing.
std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView text = trimBlanks(line);
    if (!text.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimBlanks(text.sliced(1, close - 1));
}

bool isComment(QStringView line)
{
    return trimBlanks(line).startsWith(QLatin1Char(';'));
}

bool isEmptyLine(QStringView line)
{
    return trimBlanks(line).isEmpty();
}

// Key and value of a "key=value" line, else nothing.
std::optional<std::pair<QStringView, QStringView>> keyValue(QStringView line)
{
    if (sectionName(line) || isComment(line))
        return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return std::pair(trimBlanks(line.first(equals)), trimBlanks(line.sliced(equals + 1)));
}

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

// Root could write even a file without write permission: its permission bits are checked
// here as for any other user, so a read-only file stays read-only for everyone.
bool mayWrite(const QByteArray &name, const struct stat &info)
{
    if (::geteuid() != 0)
        return ::access(name.constData(), W_OK) == 0;
    if (info.st_uid == 0)
        return info.st_mode & S_IWUSR;
    if (info.st_gid == ::getegid())
        return info.st_mode & S_IWGRP;
    return info.st_mode & S_IWOTH;
}

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    const QString target = resolveLinks(path);
    if (target.isEmpty())
        return false;
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode) || !mayWrite(targetName, old))
            return false;
    } else if (errno != ENOENT) {
        return false;
    }

    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempName = QFile::encodeName(folder + QLatin1String("/.") + info.fileName() + QLatin1Char('.')
                                     + QString::number(QRandomGenerator::global()->generate(), 36));
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = writeAll(fd, bytes);
    if (ok && exists) {
        // Only root may give a file away; others keep their own ownership, which is the same.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        }
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tempName.constData(), targetName.constData()) == 0;
    if (!ok) {
        ::unlink(tempName.constData());
        return false;
    }
    syncFolder(folder);
    return true;
}
} // namespace

struct IniFile::Document {
    enum class Encoding { Utf8, Windows1251 };

    struct Line {
        QString text;                    // without its line end
        std::optional<QByteArray> bytes; // as read; nothing once the line is new or changed
        QByteArray end;                  // "\n", "\r\n", or nothing on a last line without one
    };

    bool readable = true;
    Encoding encoding = Encoding::Utf8;
    QByteArray byteOrderMark;
    QByteArray lineEnd = "\n";
    std::vector<Line> lines;

    static Document parse(const QByteArray &bytes)
    {
        Document document;
        QByteArray body = bytes;
        if (TextCodec::isValidUtf8(bytes)) {
            if (body.startsWith("\xEF\xBB\xBF")) {
                document.byteOrderMark = body.first(3);
                body.remove(0, 3);
            }
        } else {
            document.encoding = Encoding::Windows1251;
        }
        bool endSeen = false;
        qsizetype start = 0;
        while (start < body.size()) {
            qsizetype newline = body.indexOf('\n', start);
            Line line;
            QByteArray raw;
            if (newline < 0) {
                raw = body.sliced(start);
                start = body.size();
            } else {
                raw = body.sliced(start, newline - start);
                line.end = "\n";
                if (raw.endsWith('\r')) {
                    raw.chop(1);
                    line.end = "\r\n";
                }
                start = newline + 1;
                if (!endSeen) {
                    document.lineEnd = line.end;
                    endSeen = true;
                }
            }
            line.text = document.decode(raw);
            line.bytes = raw;
            document.lines.push_back(std::move(line));
        }
        return document;
    }

    QString decode(const QByteArray &raw) const
    {
        return encoding == Encoding::Utf8 ? QString::fromUtf8(raw) : TextCodec::fromWindows1251(raw);
    }

    QByteArray serialise()
    {
        if (encoding == Encoding::Windows1251) {
            for (const Line &line : lines) {
                if (!line.bytes && !TextCodec::toWindows1251(line.text)) {
                    // The code page cannot hold the new text: the whole file moves to UTF-8.
                    encoding = Encoding::Utf8;
                    for (Line &other : lines)
                        other.bytes.reset();
                    break;
                }
            }
        }
        QByteArray out = byteOrderMark;
        for (const Line &line : lines) {
            if (line.bytes)
                out += *line.bytes;
            else if (encoding == Encoding::Utf8)
                out += line.text.toUtf8();
            else
                out += *TextCodec::toWindows1251(line.text);
            out += line.end;
        }
        return out;
    }

    std::optional<size_t> findSection(const QString &section) const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto name = sectionName(lines[i].text);
            if (name && sameName(*name, section))
                return i;
        }
        return std::nullopt;
    }

    // The line after the last of the section that begins at header.
    size_t sectionEnd(size_t header) const
    {
        size_t i = header + 1;
        while (i < lines.size() && !sectionName(lines[i].text))
            ++i;
        return i;
    }

    std::optional<size_t> findKey(size_t header, const QString &key) const
    {
        const size_t end = sectionEnd(header);
        for (size_t i = header + 1; i < end; ++i) {
            const auto entry = keyValue(lines[i].text);
            if (entry && sameName(entry->first, key))
                return i;
        }
        return std::nullopt;
    }

    std::optional<QString> value(const QString &section, const QString &key) const
    {
        const auto header = findSection(section);
        if (!header)
            return std::nullopt;
        const auto line = findKey(*header, key);
        if (!line)
            return std::nullopt;
        QStringView text = keyValue(lines[*line].text)->second;
        if (text.size() > MaxValueLength) {
            text = text.first(MaxValueLength);
            if (text.back().isHighSurrogate())
                text.chop(1);
        }
        return text.toString();
    }

    void insertLine(size_t at, const QString &text)
    {
        // A last line without a line end gets one before a line goes after it; a carriage
        // return it ends with stays its own, not half of the new line end.
        if (at > 0 && lines[at - 1].end.isEmpty())
            lines[at - 1].end = lines[at - 1].text.endsWith(QLatin1Char('\r')) ? QByteArray("\r\n") : lineEnd;
        lines.insert(lines.begin() + qsizetype(at), Line{text, std::nullopt, lineEnd});
    }

    void set(const QString &section, const QString &key, const QString &text)
    {
        // A line break would end the value's line and start another, which could read as a key
        // or a section of its own and take the later keys away: each break is written as a blank.
        QString value = text;
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const auto header = findSection(section);
        if (!header) {
            insertLine(lines.size(), QLatin1Char('[') + section + QLatin1Char(']'));
            insertLine(lines.size(), key + QLatin1Char('=') + value);
            return;
        }
        if (const auto line = findKey(*header, key)) {
            // The key keeps its spelling in the file; only its value changes.
            Line &entry = lines[*line];
            entry.text = keyValue(entry.text)->first.toString() + QLatin1Char('=') + value;
            entry.bytes.reset();
            return;
        }
        // A new key goes after the section's last entry, before blank and comment lines that
        // lead to the next section.
        size_t last = *header;
        const size_t end = sectionEnd(*header);
        for (size_t i = *header + 1; i < end; ++i)
            if (!isEmptyLine(lines[i].text) && !isComment(lines[i].text))
                last = i;
        insertLine(last + 1, key + QLatin1Char('=') + value);
    }
};

// The last file parsed, for the next read to use as long as the file is the same.
struct IniFile::Cache {
    struct stat stamp {};
    struct timespec readAt {};
    Document document;

    // Same file, same size, same times, and those times older than the read by more than a
    // clock tick of the file system, so that a change just after the read shows in them.
    bool holds(const struct stat &now) const
    {
        const auto same = [](const struct timespec &a, const struct timespec &b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        const auto settled = [this](const struct timespec &t) {
            const qint64 margin = 100'000'000; // ns
            return (qint64(readAt.tv_sec) - qint64(t.tv_sec)) * 1'000'000'000
                + (qint64(readAt.tv_nsec) - qint64(t.tv_nsec)) > margin;
        };
        return stamp.st_dev == now.st_dev && stamp.st_ino == now.st_ino && stamp.st_size == now.st_size
            && same(stamp.st_mtim, now.st_mtim) && same(stamp.st_ctim, now.st_ctim)
            && settled(stamp.st_mtim) && settled(stamp.st_ctim);
    }
};

IniFile::IniFile(QString path, QString shownName)
    : m_path(std::move(path)), m_shownName(shownName.isEmpty() ? m_path : std::move(shownName))
{
}

IniFile::~IniFile() = default;

const IniFile::Document &IniFile::load() const
{
    // Every read opens the file; a file that has not changed since the last read is not
    // parsed again, which keeps a load of many keys from a large file fast.
    QFile file(m_path);
    if (!m_cache)
        m_cache = std::make_unique<Cache>();
    Cache &cache = *m_cache;
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file, or a link to one, is an empty file; any other failure is not.
        struct stat info {};
        cache = Cache{};
        if (!(::stat(QFile::encodeName(m_path).constData(), &info) != 0 && errno == ENOENT))
            cache.document.readable = false;
        return cache.document;
    }
    struct timespec readAt {};
    ::clock_gettime(CLOCK_REALTIME, &readAt);
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0) {
        cache = Cache{};
        cache.document = Document::parse(file.readAll());
        return cache.document;
    }
    if (!cache.holds(info))
        cache = Cache{info, readAt, Document::parse(file.readAll())};
    return cache.document;
}

void IniFile::store(Document &document) const
{
    if (!document.readable || !replaceFile(m_path, document.serialise()))
        throw AppError(QStringLiteral("Unable to write to %1").arg(m_shownName));
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return load().value(section, key).value_or(defaultValue);
}

qint32 IniFile::ReadInteger(const QString &section, const QString &key, qint32 defaultValue) const
{
    const auto text = load().value(section, key);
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
        m_pending->set(section, key, value);
        return;
    }
    Document document = load();
    document.set(section, key, value);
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
    m_pending = std::make_unique<Document>(load());
}

void IniFile::endUpdate()
{
    if (!m_pending)
        return;
    std::unique_ptr<Document> document = std::move(m_pending);
    store(*document);
}

bool IniFile::deleteFile(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}
