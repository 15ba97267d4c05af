// SPDX-License-Identifier: GPL-3.0-or-later
// The INI engine on any file: arbitrary bytes are put in place as the file. Writing back every
// value read must leave every byte as it was. Then a random sequence of key writes goes in (one
// by one, or together in one update), and every key written must read back its last value, and
// every other line of the file must keep its bytes.
// TAVRIX_FUZZ_SHOW=1 prints the writes and both files when an input is run again.
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_text.h"
#include "platform/ini/text_codec.h"

#include <QDir>
#include <QFile>
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <stdlib.h>
#include <vector>

namespace {
// Names as the program and hand edits spell them; the engine matches them without regard to
// ASCII letter case.
const std::array<const char *, 5> Sections{"Option", "option", "OPTION", "Other", "two words"};
const std::array<const char *, 9> Keys{"Message", "message", "MESSAGE", "Long", "CBox_V",
                                       "col_Fon", "k", "K", "FontTime_name"};

const QString &scratchFile()
{
    static const QString path = [] {
        char pattern[] = "/dev/shm/tavrix-fuzz-XXXXXX";
        const char *folder = ::mkdtemp(pattern);
        if (!folder) {
            char fallback[] = "/tmp/tavrix-fuzz-XXXXXX";
            folder = ::mkdtemp(fallback);
        }
        if (!folder)
            std::abort();
        static QByteArray made = folder;
        // Gone again when the run ends; a crash leaves it, with the input that caused it.
        std::atexit([] { QDir(QString::fromLocal8Bit(made)).removeRecursively(); });
        return QString::fromLocal8Bit(folder) + QStringLiteral("/Tavrix2_0.ini");
    }();
    return path;
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString trimmed(QString text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// A value as the file takes it: line breaks as blanks, and up to its first NUL character
// unless its line held it whole already.
QString asWritten(QString value, bool whole = false)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return whole ? value : value.left(value.indexOf(QChar(u'\0')));
}

// What a read gives back for a value written: without the blanks around it, at most 2047
// characters, never half a surrogate pair.
QString readBack(const QString &written, bool whole = false)
{
    QString text = trimmed(asWritten(written, whole));
    if (text.size() > IniFile::MaxValueLength) {
        text.truncate(IniFile::MaxValueLength);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

struct Lines {
    bool utf16 = false;
    QByteArray mark;
    std::vector<QByteArray> raw; // each line's bytes without its line end
    std::vector<QByteArray> ends;
    std::vector<QString> text;
};

// The lines of a file as a second reading of the rules: LF, CR LF, CR and CR CR LF end a line;
// a UTF-16 mark borne out by the rest makes the file UTF-16, else each line is UTF-8 when
// valid, else Windows-1251.
// A last line may gain a line end when a line goes after it, so line ends are not compared.
Lines linesOf(QByteArray bytes)
{
    Lines lines;
    const bool bigEndian = bytes.startsWith("\xFE\xFF");
    bool utf16 = bytes.startsWith("\xFF\xFE") || bigEndian;
    if (utf16 && bytes.size() >= 4) {
        // The mark is borne out by an ASCII character beside a zero byte; else the two bytes
        // begin an 8-bit first line.
        utf16 = false;
        for (qsizetype i = 2; i + 1 < bytes.size() && !utf16; i += 2) {
            const uchar high = uchar(bytes[i + (bigEndian ? 0 : 1)]);
            const uchar low = uchar(bytes[i + (bigEndian ? 1 : 0)]);
            utf16 = high == 0 && low != 0 && low < 0x80;
        }
    }
    lines.utf16 = utf16;
    if (utf16) {
        lines.mark = bytes.first(2);
        bytes.remove(0, 2);
        if (bytes.size() % 2)
            bytes.chop(1);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        lines.mark = bytes.first(3);
        bytes.remove(0, 3);
    }
    const qsizetype width = utf16 ? 2 : 1;
    const qsizetype count = bytes.size() / width;
    const auto unit = [&](qsizetype i) -> char16_t {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + i * width;
        if (!utf16)
            return *p;
        return bigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[1] << 8 | p[0]);
    };
    const auto add = [&](qsizetype from, qsizetype to) {
        const QByteArray raw = bytes.sliced(from * width, (to - from) * width);
        lines.raw.push_back(raw);
        if (utf16)
            lines.text.push_back(TextCodec::fromUtf16(raw, bigEndian));
        else
            lines.text.push_back(TextCodec::isValidUtf8(raw) ? QString::fromUtf8(raw) : TextCodec::fromWindows1251(raw));
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < count;) {
        const char16_t c = unit(i);
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        add(start, i);
        const qsizetype from = i;
        if (c == u'\r' && i + 1 < count && unit(i + 1) == u'\n')
            i += 2;
        else if (c == u'\r' && i + 2 < count && unit(i + 1) == u'\r' && unit(i + 2) == u'\n')
            i += 3;
        else
            i += 1;
        lines.ends.push_back(bytes.sliced(from * width, (i - from) * width));
        start = i;
    }
    if (start < count) {
        add(start, count);
        lines.ends.emplace_back();
    }
    return lines;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

bool isKeyName(const QString &name)
{
    for (const char *key : Keys)
        if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A save of what was loaded: every byte as it was, but for a key line with blanks around its
// key or value, which the save writes in its own form, "key=value", in the line's encoding.
bool savedAsLoaded(const QByteArray &before, const QByteArray &after)
{
    if (after == before)
        return true;
    const Lines old = linesOf(before), now = linesOf(after);
    if (old.mark != now.mark || old.raw.size() != now.raw.size() || old.ends != now.ends) {
        if (std::getenv("TAVRIX_FUZZ_SHOW"))
            qInfo("marks, line counts or line ends differ: %zu %zu lines", old.raw.size(), now.raw.size());
        return false;
    }
    for (size_t i = 0; i < old.raw.size(); ++i) {
        if (old.raw[i] == now.raw[i])
            continue;
        const QString &text = old.text[i];
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals < 0 || !isKeyName(trimmed(text.left(equals))))
            return false;
        // In an 8-bit file that begins like a UTF-16 mark the value written ends at a NUL.
        const QString value = trimmed(text.mid(equals + 1));
        const bool markLike = !old.utf16 && (before.startsWith("\xFF\xFE") || before.startsWith("\xFE\xFF"));
        const QString written = markLike ? value.left(value.indexOf(QChar(u'\0'))) : value;
        if (now.text[i] != trimmed(text.left(equals)) + QLatin1Char('=') + written) {
            if (std::getenv("TAVRIX_FUZZ_SHOW"))
                qInfo("line %zu reads %s", i, now.text[i].toUtf8().toPercentEncoding().constData());
            return false;
        }
    }
    return true;
}

struct Written {
    std::set<QString> sections;          // lower case
    std::map<QString, QStringList> keys; // lower-case key -> every last value written under it
};

// A line the writes may have put there: a written section's header or a written key's line.
bool mayBeNew(const QString &line, const Written &written)
{
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
        return written.sections.count(line.mid(1, line.size() - 2).toLower()) > 0;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    const auto key = written.keys.find(trimmed(line.left(equals)).toLower());
    if (key == written.keys.end())
        return false;
    for (const QString &value : key->second)
        if (asWritten(value) == line.mid(equals + 1) || asWritten(value, true) == line.mid(equals + 1))
            return true;
    return false;
}

bool isKeyLine(QString line, const QString &sameKeyAs)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const qsizetype other = sameKeyAs.indexOf(QLatin1Char('='));
    return equals > 0 && other > 0
        && trimmed(line.left(equals)).toLower() == trimmed(sameKeyAs.left(other)).toLower();
}

// Every old line is in the new file in its place, unless it was the line of a key written;
// every line between them is one the writes put there.
template <typename Line>
bool othersUnchanged(const std::vector<Line> &before, const std::vector<Line> &after,
                     const std::vector<QString> &afterText, const std::vector<QString> &beforeText,
                     const Written &written)
{
    size_t i = 0, j = 0;
    while (i < before.size()) {
        if (j == after.size())
            return false;
        if (after[j] == before[i]) {
            ++i, ++j;
            continue;
        }
        if (!mayBeNew(afterText[j], written)) {
            if (std::getenv("TAVRIX_FUZZ_SHOW"))
                qInfo("line %zu of the new file is no write's: %s", j, afterText[j].toUtf8().toPercentEncoding().constData());
            return false;
        }
        if (isKeyLine(beforeText[i], afterText[j]))
            ++i;
        ++j;
    }
    for (; j < after.size(); ++j)
        if (!mayBeNew(afterText[j], written))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    struct Write {
        QString section, key, value;
    };
    std::vector<Write> writes(input.ConsumeIntegralInRange<size_t>(0, 6));
    const bool together = input.ConsumeBool();
    for (Write &write : writes) {
        write.section = QString::fromLatin1(Sections[input.ConsumeIntegralInRange<size_t>(0, Sections.size() - 1)]);
        write.key = QString::fromLatin1(Keys[input.ConsumeIntegralInRange<size_t>(0, Keys.size() - 1)]);
        const std::string value = input.ConsumeRandomLengthString(2100);
        write.value = QString::fromUtf8(value.data(), qsizetype(value.size()));
    }
    const std::vector<uint8_t> rest = input.ConsumeRemainingBytes<uint8_t>();
    const QByteArray before(reinterpret_cast<const char *>(rest.data()), qsizetype(rest.size()));

    // An 8-bit file that begins like a UTF-16 mark and holds a zero byte comes to read as
    // UTF-16 once a line end goes after a zero byte at the right place: no editor writes such
    // a file, and the engine does not try to keep it 8-bit.
    if ((before.startsWith("\xFF\xFE") || before.startsWith("\xFE\xFF")) && !linesOf(before).utf16
        && before.indexOf('\0', 2) >= 0)
        return 0;

    const QString &path = scratchFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(before) != before.size())
            std::abort();
    }

    // Saving what was loaded changes no byte, whatever the bytes: the text rendered as parsed,
    // and every value read written back.
    if (IniText::parse(before).render() != before)
        std::abort();
    {
        IniFile ini(path);
        std::vector<std::pair<QString, QString>> present;
        std::vector<QString> values;
        for (const char *section : Sections)
            for (const char *key : Keys) {
                const auto value = ini.ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("\x01missing"));
                // A value cut to the longest a read gives is not the one in the file.
                if (value != QLatin1String("\x01missing") && value.size() < IniFile::MaxValueLength - 1) {
                    present.emplace_back(QLatin1String(section), QLatin1String(key));
                    values.push_back(value);
                }
            }
        ini.beginUpdate();
        for (size_t i = 0; i < present.size(); ++i)
            ini.WriteString(present[i].first, present[i].second, values[i]);
        ini.endUpdate();
        if (!savedAsLoaded(before, readFile(path))) {
            if (std::getenv("TAVRIX_FUZZ_SHOW"))
                qInfo("round trip:\n%s\n%s", before.toPercentEncoding(" =[]\n;").constData(),
                      readFile(path).toPercentEncoding(" =[]\n;").constData());
            std::abort();
        }
    }

    // The writes are checked against the file as that save left it.
    const QByteArray saved = readFile(path);
    IniFile ini(path);
    if (together)
        ini.beginUpdate();
    Written written;
    std::map<std::pair<QString, QString>, QString> last;
    for (const Write &write : writes) {
        ini.WriteString(write.section, write.key, write.value);
        last[{write.section.toLower(), write.key.toLower()}] = write.value;
    }
    if (together)
        ini.endUpdate();
    for (const auto &[name, value] : last) {
        written.sections.insert(name.first);
        written.keys[name.second] << value;
    }

    if (std::getenv("TAVRIX_FUZZ_SHOW")) {
        for (const Write &write : writes)
            qInfo("write [%s] %s = %s", qPrintable(write.section), qPrintable(write.key),
                  write.value.toUtf8().toPercentEncoding(" =[]").constData());
        qInfo("before:\n%s\nafter:\n%s", saved.toPercentEncoding(" =[]\n;").constData(),
              readFile(path).toPercentEncoding(" =[]\n;").constData());
    }
    for (const auto &[name, value] : last) {
        const QString read = ini.ReadString(name.first, name.second, QStringLiteral("\x01missing"));
        if (std::getenv("TAVRIX_FUZZ_SHOW"))
            qInfo("[%s] %s reads %s expected %s", qPrintable(name.first), qPrintable(name.second), read.toUtf8().toPercentEncoding().constData(), readBack(value).toUtf8().toPercentEncoding().constData());
        if (read != readBack(value) && read != readBack(value, true))
            std::abort();
    }

    const QByteArray after = readFile(path);
    const Lines linesBefore = linesOf(saved), linesAfter = linesOf(after);

    // Each line keeps its bytes, whatever its encoding.
    if (!othersUnchanged(linesBefore.raw, linesAfter.raw, linesAfter.text, linesBefore.text, written))
        std::abort();
    return 0;
}
