// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/ini_text.h"

#include "platform/ini/text_codec.h"

#include <algorithm>
#include <array>
#include <cstring>

// The units of one line: bytes of an 8-bit file, UTF-16 units of a UTF-16 file, or the
// characters of a line's new text. Names, values and line shapes are all ASCII, so they are
// found on the units alike before anything is decoded.
struct IniText::Units {
    const uchar *bytes = nullptr;
    const QChar *chars = nullptr;
    int width = 1; // bytes per unit of the file
    bool bigEndian = false;
    qsizetype size = 0;

    char16_t operator[](qsizetype i) const
    {
        if (chars)
            return chars[i].unicode();
        if (width == 1)
            return bytes[i];
        const uchar *p = bytes + 2 * i;
        return bigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[1] << 8 | p[0]);
    }
};

namespace {
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

bool isBlank(QChar c)
{
    return isBlank(c.unicode());
}

template <typename U>
void trimBlanks(const U &text, qsizetype &begin, qsizetype &end)
{
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    trimBlanks(text, begin, end);
    return text.sliced(begin, end - begin);
}

char16_t folded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (folded(a[i].unicode()) != folded(b[i].unicode()))
            return false;
    return true;
}

// FNV-1a over the folded UTF-16 units of a name.
template <typename U>
quint32 hashOf(const U &units, qsizetype start, qsizetype length)
{
    quint32 hash = 2166136261u;
    for (qsizetype i = start; i < start + length; ++i) {
        const char16_t c = folded(char16_t(units(i)));
        hash = (hash ^ (c & 0xFF)) * 16777619u;
        hash = (hash ^ (c >> 8)) * 16777619u;
    }
    return hash;
}

quint32 hashOfText(QStringView text)
{
    return hashOf([text](qsizetype i) { return text[i].unicode(); }, 0, text.size());
}

// The shape of one line, found on its units.
enum class Kind { Other, Section, Entry, Comment, Empty };
struct Shape {
    Kind kind = Kind::Other;
    qsizetype nameStart = 0, nameLength = 0;   // a section's or a key's name
    qsizetype valueStart = 0, valueLength = 0; // an entry's value
};

template <typename U>
Shape shapeOf(const U &text, qsizetype size)
{
    Shape shape;
    qsizetype begin = 0, end = size;
    trimBlanks(text, begin, end);
    if (begin == end) {
        shape.kind = Kind::Empty;
        return shape;
    }
    if (text[begin] == u'[') {
        for (qsizetype close = begin + 1; close < end; ++close) {
            if (text[close] == u']') {
                qsizetype nameBegin = begin + 1, nameEnd = close;
                trimBlanks(text, nameBegin, nameEnd);
                shape.kind = Kind::Section;
                shape.nameStart = nameBegin;
                shape.nameLength = nameEnd - nameBegin;
                return shape;
            }
        }
    }
    if (text[begin] == u';') {
        shape.kind = Kind::Comment;
        return shape;
    }
    for (qsizetype equals = 0; equals < size; ++equals) {
        if (text[equals] == u'=') {
            qsizetype keyBegin = 0, keyEnd = equals, valueBegin = equals + 1, valueEnd = size;
            trimBlanks(text, keyBegin, keyEnd);
            trimBlanks(text, valueBegin, valueEnd);
            shape.kind = Kind::Entry;
            shape.nameStart = keyBegin;
            shape.nameLength = keyEnd - keyBegin;
            shape.valueStart = valueBegin;
            shape.valueLength = valueEnd - valueBegin;
            return shape;
        }
    }
    return shape;
}

bool isAscii(const char *bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (uchar(bytes[i]) >= 0x80)
            return false;
    return true;
}

// A UTF-16 mark is borne out by the rest: ASCII text in UTF-16 has a zero byte beside each
// character, which an 8-bit text never has. A mark alone stands for an empty UTF-16 file.
bool looksLikeUtf16(const char *bytes, qsizetype size, bool bigEndian)
{
    if (size < 2)
        return true;
    for (qsizetype i = 0; i + 1 < size; i += 2) {
        const uchar high = uchar(bytes[i + (bigEndian ? 0 : 1)]);
        const uchar low = uchar(bytes[i + (bigEndian ? 1 : 0)]);
        if (high == 0 && low != 0 && low < 0x80)
            return true;
    }
    return false;
}
} // namespace

char16_t IniText::unit(qsizetype i) const
{
    const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + m_offset);
    if (m_form == Form::Eight)
        return p[i];
    p += 2 * i;
    return m_form == Form::Utf16BigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[1] << 8 | p[0]);
}

// The line of the file that starts at pos: its length and how it ends.
std::pair<qsizetype, IniText::LineEnd> IniText::splitAt(qsizetype pos, qsizetype *endUnits) const
{
    qsizetype i = pos;
    if (m_form == Form::Eight) {
        const auto *p = reinterpret_cast<const uchar *>(eightBit(0));
        while (i < m_units && p[i] != '\n' && p[i] != '\r')
            ++i;
    } else {
        while (i < m_units && unit(i) != u'\n' && unit(i) != u'\r')
            ++i;
    }
    return {i - pos, lineEndAt(i, endUnits)};
}

// The line end that starts at unit i, if any, and its units.
IniText::LineEnd IniText::lineEndAt(qsizetype i, qsizetype *endUnits) const
{
    *endUnits = 0;
    if (i >= m_units)
        return LineEnd::None;
    const char16_t c = unit(i);
    if (c == u'\n') {
        *endUnits = 1;
        return LineEnd::Lf;
    }
    if (c != u'\r')
        return LineEnd::None;
    if (i + 1 < m_units && unit(i + 1) == u'\n') {
        *endUnits = 2;
        return LineEnd::CrLf;
    }
    if (i + 2 < m_units && unit(i + 1) == u'\r' && unit(i + 2) == u'\n') {
        // A file converted twice: still one line end.
        *endUnits = 3;
        return LineEnd::CrCrLf;
    }
    *endUnits = 1;
    return LineEnd::Cr;
}

// Past the run of empty lines of the file from pos, up to limit: a file of many empty lines
// is passed at the speed of its bytes.
qsizetype IniText::skipEmptyLines(qsizetype pos, qsizetype limit) const
{
    qsizetype units = 0;
    while (pos < limit && lineEndAt(pos, &units) != LineEnd::None)
        pos += units;
    return pos;
}

IniText::LineId IniText::first() const
{
    return LineId{0, m_added.count(0) ? 0 : -1};
}

IniText::Line IniText::lineAt(LineId id) const
{
    Line line;
    line.id = id;
    if (id.slot >= 0) {
        line.text = &m_added.at(id.pos)[size_t(id.slot)];
        line.end = m_lineEnd;
        return line;
    }
    line.start = id.pos;
    const auto [length, end] = splitAt(id.pos, &line.endUnits);
    line.length = length;
    line.end = end;
    if (end == LineEnd::None && m_lastLineClosed)
        line.end = m_lineEnd;
    const auto changed = m_changed.find(id.pos);
    if (changed != m_changed.end()) {
        line.text = &changed->second.text;
        return line;
    }
    // A mark inside the file (two files put together) reads as nothing, as UTF-8 decoders
    // take it, so the line after it still reads as the section or key it shows.
    if (m_form == Form::Eight && line.length >= 3 && std::memcmp(eightBit(line.start), "\xEF\xBB\xBF", 3) == 0
        && codeOf(line) == Code::Utf8)
        line.mark = 3;
    return line;
}

IniText::LineId IniText::after(const Line &line) const
{
    if (line.id.slot >= 0) {
        const auto &added = m_added.at(line.id.pos);
        return LineId{line.id.pos, size_t(line.id.slot) + 1 < added.size() ? line.id.slot + 1 : -1};
    }
    const qsizetype next = line.start + line.length + line.endUnits;
    return LineId{next, m_added.count(next) ? 0 : -1};
}

IniText::Units IniText::unitsOf(const Line &line) const
{
    Units units;
    if (line.text) {
        units.chars = line.text->constData();
        units.size = line.text->size();
        return units;
    }
    units.width = m_form == Form::Eight ? 1 : 2;
    units.bigEndian = m_form == Form::Utf16BigEndian;
    units.bytes = reinterpret_cast<const uchar *>(m_bytes.constData() + m_offset) + units.width * (line.start + line.mark);
    units.size = line.length - line.mark;
    return units;
}

IniText::Code IniText::codeOf(const Line &line) const
{
    if (m_form != Form::Eight || line.text)
        return Code::Ascii;
    const char *bytes = eightBit(line.start);
    if (isAscii(bytes, line.length))
        return Code::Ascii;
    return TextCodec::isValidUtf8(QByteArray::fromRawData(bytes, line.length)) ? Code::Utf8 : Code::Windows1251;
}

// A piece of a line as text. Pieces begin and end at ASCII units, so a piece of a UTF-8 line
// is whole UTF-8 itself.
QString IniText::decode(const Line &line, Piece piece) const
{
    if (line.text)
        return line.text->sliced(piece.start, piece.length);
    if (m_form != Form::Eight) {
        const char *bytes = m_bytes.constData() + m_offset + 2 * (line.start + piece.start);
        return TextCodec::fromUtf16(QByteArray::fromRawData(bytes, 2 * piece.length),
                                    m_form == Form::Utf16BigEndian);
    }
    const QByteArray bytes = QByteArray::fromRawData(eightBit(line.start + line.mark + piece.start), piece.length);
    switch (codeOf(line)) {
    case Code::Ascii:
        return QString::fromLatin1(bytes);
    case Code::Utf8:
        // fromUtf8 drops a mark that begins its input; inside a value the mark is a character
        // of the value and must read back, or a save would lose its bytes.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            return QChar(0xFEFF) + QString::fromUtf8(bytes.sliced(3));
        return QString::fromUtf8(bytes);
    case Code::Windows1251:
        break;
    }
    return TextCodec::fromWindows1251(bytes);
}

QString IniText::textOf(const Line &line) const
{
    return line.text ? *line.text : decode(line, Piece{0, line.length - line.mark});
}

bool IniText::sameName(const Line &line, Piece name, QStringView wanted) const
{
    const Units units = unitsOf(line);
    bool plain = true;
    for (qsizetype i = 0; i < name.length && plain; ++i)
        plain = units[name.start + i] < 0x80;
    if (!plain && m_form == Form::Eight && !line.text) {
        // A byte above ASCII never reads as an ASCII character.
        const bool wantedPlain = std::all_of(wanted.begin(), wanted.end(), [](QChar c) { return c.unicode() < 0x80; });
        return !wantedPlain && sameText(decode(line, name), wanted);
    }
    if (name.length != wanted.size())
        return false;
    for (qsizetype i = 0; i < name.length; ++i)
        if (folded(units[name.start + i]) != folded(wanted[i].unicode()))
            return false;
    return true;
}

IniText IniText::parse(const QByteArray &bytes)
{
    IniText document;
    document.m_bytes = bytes;
    const bool little = bytes.startsWith("\xFF\xFE");
    const bool big = bytes.startsWith("\xFE\xFF");
    if ((little || big) && looksLikeUtf16(bytes.constData() + 2, bytes.size() - 2, big)) {
        document.m_form = big ? Form::Utf16BigEndian : Form::Utf16LittleEndian;
        document.m_byteOrderMark = bytes.first(2);
        document.m_offset = 2;
        document.m_units = (bytes.size() - 2) / 2;
        if ((bytes.size() - 2) % 2)
            document.m_oddByte = bytes.last(1);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        // The mark says UTF-8, but editors put it before Windows-1251 text too: it is never
        // part of the first line, whatever follows it.
        document.m_byteOrderMark = bytes.first(3);
        document.m_offset = 3;
        document.m_units = bytes.size() - 3;
    } else {
        document.m_units = bytes.size();
    }

    // One pass over the lines: the line end used most (of equals, the one met first) and
    // the encoding most non-ASCII lines use.
    std::array<qsizetype, 5> counts{}, firstMet{};
    firstMet.fill(-1);
    qsizetype utf8Lines = 0, windowsLines = 0, index = 0;
    for (LineId id{0, -1}; !document.isEnd(id); ++index) {
        qsizetype endUnits = 0;
        const LineEnd empty = document.lineEndAt(id.pos, &endUnits);
        if (empty != LineEnd::None) {
            ++counts[size_t(empty)];
            if (firstMet[size_t(empty)] < 0)
                firstMet[size_t(empty)] = index;
            id.pos += endUnits;
            continue;
        }
        const Line line = document.lineAt(id);
        if (line.end != LineEnd::None) {
            ++counts[size_t(line.end)];
            if (firstMet[size_t(line.end)] < 0)
                firstMet[size_t(line.end)] = index;
        } else {
            document.m_lastLineOpen = true;
        }
        if (document.m_form == Form::Eight) {
            const Code code = document.codeOf(line);
            utf8Lines += code == Code::Utf8;
            windowsLines += code == Code::Windows1251;
        }
        id = LineId{line.start + line.length + line.endUnits, -1};
    }
    if (windowsLines > utf8Lines)
        document.m_mainCode = Code::Windows1251;
    qsizetype most = 0, met = 0;
    for (size_t end = 1; end < counts.size(); ++end) {
        if (counts[end] > most || (counts[end] == most && most > 0 && firstMet[end] < met)) {
            most = counts[end];
            met = firstMet[end];
            document.m_lineEnd = LineEnd(end);
        }
    }
    return document;
}

QByteArray IniText::lineEndBytes(LineEnd end) const
{
    static const std::array<const char *, 5> texts{"", "\n", "\r\n", "\r", "\r\r\n"};
    const QByteArray text(texts[size_t(end)]);
    if (m_form == Form::Eight)
        return text;
    return TextCodec::toUtf16(QString::fromLatin1(text), m_form == Form::Utf16BigEndian);
}

QByteArray IniText::encode(const QString &text, Code code) const
{
    if (m_form != Form::Eight)
        return TextCodec::toUtf16(text, m_form == Form::Utf16BigEndian);
    if (code == Code::Ascii)
        code = m_mainCode;
    if (code == Code::Windows1251) {
        // Code page bytes that happen to be valid UTF-8 would read back as UTF-8: such a line,
        // and one with a character the code page lacks, goes out in UTF-8.
        const std::optional<QByteArray> bytes = TextCodec::toWindows1251(text);
        if (bytes && (isAscii(bytes->constData(), bytes->size()) || !TextCodec::isValidUtf8(*bytes)))
            return *bytes;
    }
    return text.toUtf8();
}

// The file's bytes between the changes are copied as they are, in spans: the cost is that of
// the bytes, whatever the number of lines.
QByteArray IniText::render() const
{
    if (m_changed.empty() && m_added.empty())
        return m_bytes;
    QByteArray out;
    out.reserve(m_bytes.size() + 4096);
    out += m_byteOrderMark;
    const int width = m_form == Form::Eight ? 1 : 2;
    qsizetype copied = 0;
    const auto copyTo = [&](qsizetype to) {
        if (to > copied)
            out.append(m_bytes.constData() + m_offset + width * copied, width * (to - copied));
        copied = std::max(copied, to);
    };
    auto changed = m_changed.begin();
    auto added = m_added.begin();
    while (changed != m_changed.end() || added != m_added.end()) {
        const qsizetype at = added == m_added.end()
            ? changed->first
            : changed == m_changed.end() ? added->first : std::min(changed->first, added->first);
        copyTo(at);
        if (added != m_added.end() && added->first == at) {
            // The file's last line, left open, is closed before a line goes after it.
            if (at >= m_units && m_lastLineClosed && !m_changed.count(lastLineStart()))
                out += lineEndBytes(m_lineEnd);
            for (const QString &text : added->second)
                out += encode(text, Code::Ascii) + lineEndBytes(m_lineEnd);
            ++added;
        }
        if (changed != m_changed.end() && changed->first == at) {
            const Line line = lineAt(LineId{at, -1});
            out += encode(changed->second.text, changed->second.code);
            out += lineEndBytes(line.end);
            copied = at + line.length + line.endUnits;
            ++changed;
        }
    }
    copyTo(m_units);
    out += m_oddByte;
    return out;
}

// Where the file's last line starts.
qsizetype IniText::lastLineStart() const
{
    qsizetype i = m_units;
    while (i > 0 && unit(i - 1) != u'\n' && unit(i - 1) != u'\r')
        --i;
    return i;
}

quint32 IniText::nameHash(const Line &line, Piece name) const
{
    const Units units = unitsOf(line);
    for (qsizetype i = 0; i < name.length; ++i)
        if (units[name.start + i] >= 0x80 && m_form == Form::Eight && !line.text)
            return hashOfText(decode(line, name));
    return hashOf([&units](qsizetype i) { return units[i]; }, name.start, name.length);
}

template <typename Visit>
void IniText::walk(LineId from, Visit &&visit) const
{
    for (LineId id = from; !isEnd(id);) {
        if (id.slot < 0) {
            // A run of the file's empty lines, up to the next added line, is passed unseen.
            const auto added = m_added.upper_bound(id.pos);
            const qsizetype limit = added == m_added.end() ? m_units : added->first;
            const qsizetype next = skipEmptyLines(id.pos, limit);
            if (next != id.pos) {
                id = LineId{next, added != m_added.end() && added->first == next ? 0 : -1};
                continue;
            }
        }
        const Line line = lineAt(id);
        const Units units = unitsOf(line);
        if (visit(line, shapeOf(units, units.size)))
            return;
        id = after(line);
    }
}

std::optional<IniText::Line> IniText::findSection(QStringView section) const
{
    if (m_memo && m_memo->name == section) {
        if (!m_memo->header)
            return std::nullopt;
        return lineAt(*m_memo->header);
    }
    m_memo = SectionMemo{section.toString(), std::nullopt, false, {}, {}};
    std::optional<Line> found;
    walk(first(), [&](const Line &line, const Shape &shape) {
        if (shape.kind == Kind::Section && sameName(line, Piece{shape.nameStart, shape.nameLength}, section))
            found = line;
        return found.has_value();
    });
    if (found)
        m_memo->header = found->id;
    return found;
}

// One walk over the section of the memo's header: its last entry and its keys.
void IniText::scanSection() const
{
    SectionMemo &memo = *m_memo;
    const Line header = lineAt(*memo.header);
    memo.lastEntry = header.id;
    memo.keyHashes.clear();
    walk(after(header), [&](const Line &line, const Shape &shape) {
        if (shape.kind == Kind::Section)
            return true;
        if (shape.kind != Kind::Empty && shape.kind != Kind::Comment)
            memo.lastEntry = line.id;
        if (shape.kind == Kind::Entry)
            memo.keyHashes.push_back(nameHash(line, Piece{shape.nameStart, shape.nameLength}));
        return false;
    });
    std::sort(memo.keyHashes.begin(), memo.keyHashes.end());
    memo.keyHashes.erase(std::unique(memo.keyHashes.begin(), memo.keyHashes.end()), memo.keyHashes.end());
    memo.keyHashes.shrink_to_fit();
    memo.scanned = true;
}

std::optional<IniText::Line> IniText::findKey(const Line &header, QStringView key) const
{
    if (!m_memo->scanned)
        scanSection();
    if (!std::binary_search(m_memo->keyHashes.begin(), m_memo->keyHashes.end(), hashOfText(key)))
        return std::nullopt;
    std::optional<Line> found;
    walk(after(header), [&](const Line &line, const Shape &shape) {
        if (shape.kind == Kind::Entry && sameName(line, Piece{shape.nameStart, shape.nameLength}, key))
            found = line;
        return shape.kind == Kind::Section || found.has_value();
    });
    return found;
}

std::optional<QString> IniText::value(QStringView section, QStringView key) const
{
    const auto header = findSection(trimmed(section));
    if (!header)
        return std::nullopt;
    const auto line = findKey(*header, trimmed(key));
    if (!line)
        return std::nullopt;
    const Units units = unitsOf(*line);
    const Shape shape = shapeOf(units, units.size);
    // Only the part that can be read is decoded: at most four bytes to a character.
    const qsizetype room = m_form == Form::Eight && !line->text ? 4 * (MaxValueLength + 1) : MaxValueLength + 1;
    QString text = decode(*line, Piece{shape.valueStart, std::min(shape.valueLength, room)});
    if (text.size() > MaxValueLength) {
        text.truncate(MaxValueLength);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

IniText::LineId IniText::insertAfter(const Line &line, const QString &text)
{
    if (line.id.slot >= 0) {
        auto &added = m_added[line.id.pos];
        added.insert(added.begin() + line.id.slot + 1, text);
        return LineId{line.id.pos, line.id.slot + 1};
    }
    const qsizetype next = line.start + line.length + line.endUnits;
    // A last line without a line end gets one before a line goes after it.
    if (next >= m_units && m_lastLineOpen)
        m_lastLineClosed = true;
    auto &added = m_added[next];
    added.insert(added.begin(), text);
    return LineId{next, 0};
}

IniText::LineId IniText::append(const QString &text)
{
    if (m_lastLineOpen)
        m_lastLineClosed = true;
    auto &added = m_added[m_units];
    added.push_back(text);
    return LineId{m_units, int(added.size()) - 1};
}

void IniText::set(QStringView sectionArgument, QStringView keyArgument, const QString &text)
{
    const QString section = trimmed(sectionArgument).toString();
    const QString key = trimmed(keyArgument).toString();
    // A line break would end the value's line and start another, which could read as a key
    // or a section of its own and take the later keys away: each break is written as a blank.
    QString value = text;
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // In an 8-bit file that begins like a UTF-16 mark (a Windows-1251 "яю"), a NUL character
    // ends a new value, as it ends a C string: its zero byte beside an ASCII one would make
    // the file read as UTF-16. A line that holds the value already keeps it whole (below).
    const bool markLike = m_form == Form::Eight
        && (m_bytes.startsWith("\xFF\xFE") || m_bytes.startsWith("\xFE\xFF"));
    const QString newValue = markLike ? value.left(value.indexOf(QChar(u'\0'))) : value;
    const auto header = findSection(section);
    if (!header) {
        append(QLatin1Char('[') + section + QLatin1Char(']'));
        append(key + QLatin1Char('=') + newValue);
        // Odd names can make other shapes of these lines: the next lookup looks afresh.
        m_memo.reset();
        return;
    }
    if (const auto line = findKey(*header, key)) {
        // The key keeps its spelling in the file and the line its encoding; only the value
        // changes.
        const Units units = unitsOf(*line);
        const Shape shape = shapeOf(units, units.size);
        const QString name = decode(*line, Piece{shape.nameStart, shape.nameLength}) + QLatin1Char('=');
        // A line that already says this keeps its bytes, so that saving what was loaded
        // changes no byte of the file (a byte the code page leaves undefined included).
        if (textOf(*line) == name + value)
            return;
        const QString entry = name + newValue;
        if (line->id.slot >= 0) {
            m_added[line->id.pos][size_t(line->id.slot)] = entry;
        } else {
            const auto changed = m_changed.find(line->start);
            const Code code = changed != m_changed.end() ? changed->second.code : codeOf(*line);
            m_changed[line->start] = Changed{entry, code};
        }
        // A value can turn a line that begins with "[" into a section line.
        if (shapeOf(entry, entry.size()).kind != Kind::Entry)
            m_memo.reset();
        return;
    }
    // A new key goes after the section's last entry, before blank and comment lines that
    // lead to the next section.
    SectionMemo &memo = *m_memo;
    const QString entry = key + QLatin1Char('=') + newValue;
    memo.lastEntry = insertAfter(lineAt(memo.lastEntry), entry);
    // The name the line bears is what later lookups see: an odd key ("a=b", "[x", ";x") can
    // make another name or shape of it.
    const Shape shape = shapeOf(entry, entry.size());
    if (shape.kind != Kind::Entry) {
        m_memo.reset();
        return;
    }
    const quint32 hash = hashOfText(QStringView(entry).sliced(shape.nameStart, shape.nameLength));
    memo.keyHashes.insert(std::lower_bound(memo.keyHashes.begin(), memo.keyHashes.end(), hash), hash);
}
