// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_text.h"

#include "platform/text_codec.h"

#include <algorithm>
#include <array>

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

struct Piece {
    qsizetype start = 0;
    qsizetype length = 0;
};

// Cuts a text of count units into lines; unit(i) gives the i-th unit.
template <typename Unit, typename End>
std::vector<std::pair<Piece, End>> splitLines(qsizetype count, Unit unit, End none, End lf, End crLf,
                                              End cr, End crCrLf)
{
    std::vector<std::pair<Piece, End>> lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < count) {
        const char16_t c = unit(i);
        if (c != u'\r' && c != u'\n') {
            ++i;
            continue;
        }
        const Piece piece{start, i - start};
        if (c == u'\n') {
            lines.emplace_back(piece, lf);
            i += 1;
        } else if (i + 1 < count && unit(i + 1) == u'\n') {
            lines.emplace_back(piece, crLf);
            i += 2;
        } else if (i + 2 < count && unit(i + 1) == u'\r' && unit(i + 2) == u'\n') {
            // A file converted twice: still one line end.
            lines.emplace_back(piece, crCrLf);
            i += 3;
        } else {
            lines.emplace_back(piece, cr);
            i += 1;
        }
        start = i;
    }
    if (start < count)
        lines.emplace_back(Piece{start, count - start}, none);
    return lines;
}

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}
} // namespace

IniText IniText::parse(const QByteArray &bytes)
{
    IniText document;
    QByteArray body = bytes;
    if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")) {
        const bool bigEndian = body.startsWith("\xFE\xFF");
        document.m_form = bigEndian ? Form::Utf16BigEndian : Form::Utf16LittleEndian;
        document.m_byteOrderMark = body.first(2);
        body.remove(0, 2);
        if (body.size() % 2) {
            document.m_oddByte = body.last(1);
            body.chop(1);
        }
        const QString text = TextCodec::fromUtf16(body, bigEndian);
        const auto pieces = splitLines(text.size(), [&text](qsizetype i) { return text[i].unicode(); },
                                       LineEnd::None, LineEnd::Lf, LineEnd::CrLf, LineEnd::Cr,
                                       LineEnd::CrCrLf);
        for (const auto &[piece, end] : pieces)
            document.m_lines.push_back(Line{text.sliced(piece.start, piece.length),
                                            body.sliced(2 * piece.start, 2 * piece.length), Code::Ascii, end});
    } else {
        // The mark says UTF-8, but editors put it before Windows-1251 text too: it is never
        // part of the first line, whatever follows it.
        if (body.startsWith("\xEF\xBB\xBF")) {
            document.m_byteOrderMark = body.first(3);
            body.remove(0, 3);
        }
        const auto pieces = splitLines(body.size(), [&body](qsizetype i) { return char16_t(uchar(body[i])); },
                                       LineEnd::None, LineEnd::Lf, LineEnd::CrLf, LineEnd::Cr,
                                       LineEnd::CrCrLf);
        int utf8Lines = 0, windowsLines = 0;
        document.m_lines.reserve(pieces.size());
        for (const auto &[piece, end] : pieces) {
            QByteArray raw = body.sliced(piece.start, piece.length);
            Line line;
            line.end = end;
            if (isAscii(raw)) {
                line.text = QString::fromLatin1(raw);
            } else if (TextCodec::isValidUtf8(raw)) {
                line.code = Code::Utf8;
                line.text = QString::fromUtf8(raw);
                ++utf8Lines;
            } else {
                line.code = Code::Windows1251;
                line.text = TextCodec::fromWindows1251(raw);
                ++windowsLines;
            }
            line.bytes = std::move(raw);
            document.m_lines.push_back(std::move(line));
        }
        if (windowsLines > utf8Lines)
            document.m_mainCode = Code::Windows1251;
    }

    // The line end used most; of equals, the one met first.
    std::array<int, 5> counts{};
    for (const Line &line : document.m_lines)
        ++counts[size_t(line.end)];
    counts[size_t(LineEnd::None)] = 0;
    const int most = *std::max_element(counts.begin(), counts.end());
    for (const Line &line : document.m_lines) {
        if (most > 0 && counts[size_t(line.end)] == most) {
            document.m_lineEnd = line.end;
            break;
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
        if (bytes && (isAscii(*bytes) || !TextCodec::isValidUtf8(*bytes)))
            return *bytes;
    }
    return text.toUtf8();
}

QByteArray IniText::render() const
{
    QByteArray out = m_byteOrderMark;
    for (const Line &line : m_lines) {
        out += line.bytes ? *line.bytes : encode(line.text, line.code);
        out += lineEndBytes(line.end);
    }
    out += m_oddByte;
    return out;
}

std::optional<size_t> IniText::findSection(QStringView section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines[i].text);
        if (name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

// The line after the last of the section that begins at header.
size_t IniText::sectionEnd(size_t header) const
{
    size_t i = header + 1;
    while (i < m_lines.size() && !sectionName(m_lines[i].text))
        ++i;
    return i;
}

std::optional<size_t> IniText::findKey(size_t header, QStringView key) const
{
    const size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        const auto entry = keyValue(m_lines[i].text);
        if (entry && sameName(entry->first, key))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> IniText::value(QStringView section, QStringView key) const
{
    const auto header = findSection(trimBlanks(section));
    if (!header)
        return std::nullopt;
    const auto line = findKey(*header, trimBlanks(key));
    if (!line)
        return std::nullopt;
    QStringView text = keyValue(m_lines[*line].text)->second;
    if (text.size() > MaxValueLength) {
        text = text.first(MaxValueLength);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text.toString();
}

void IniText::insertLine(size_t at, const QString &text)
{
    // A last line without a line end gets one before a line goes after it.
    if (at > 0 && m_lines[at - 1].end == LineEnd::None) {
        m_lines[at - 1].end = m_lineEnd;
    }
    m_lines.insert(m_lines.begin() + qsizetype(at), Line{text, std::nullopt, Code::Ascii, m_lineEnd});
}

void IniText::set(QStringView sectionArgument, QStringView keyArgument, const QString &text)
{
    const QString section = trimBlanks(sectionArgument).toString();
    const QString key = trimBlanks(keyArgument).toString();
    // A line break would end the value's line and start another, which could read as a key
    // or a section of its own and take the later keys away: each break is written as a blank.
    QString value = text;
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const auto header = findSection(section);
    if (!header) {
        insertLine(m_lines.size(), QLatin1Char('[') + section + QLatin1Char(']'));
        insertLine(m_lines.size(), key + QLatin1Char('=') + value);
        return;
    }
    if (const auto line = findKey(*header, key)) {
        // The key keeps its spelling in the file and the line its encoding; only the value
        // changes.
        Line &entry = m_lines[*line];
        const QString text = keyValue(entry.text)->first.toString() + QLatin1Char('=') + value;
        // A line that already says this keeps its bytes, so that saving what was loaded
        // changes no byte of the file (a byte the code page leaves undefined included).
        if (entry.text == text)
            return;
        entry.text = text;
        entry.bytes.reset();
        return;
    }
    // A new key goes after the section's last entry, before blank and comment lines that
    // lead to the next section.
    size_t last = *header;
    const size_t end = sectionEnd(*header);
    for (size_t i = *header + 1; i < end; ++i)
        if (!isEmptyLine(m_lines[i].text) && !isComment(m_lines[i].text))
            last = i;
    insertLine(last + 1, key + QLatin1Char('=') + value);
}
