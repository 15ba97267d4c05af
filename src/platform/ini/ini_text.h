// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// The text of an INI file, with the rules of the desktop's private profiles: section and key
// names match without regard to ASCII letter case and without the blanks around them, of
// duplicates the first counts, a value is the rest of its line after the first "=" without the
// blanks around it, and a change touches only its own line.
//
// Files come from many editors. A line ends at LF, CR LF, CR alone or CR CR LF, mixed as they
// come; a new line takes the line end the file uses most. An 8-bit file is read line by line:
// a line that is valid UTF-8 is UTF-8, any other is Windows-1251, and a UTF-8 byte-order mark
// is kept apart from the first line. A file that starts with a UTF-16 byte-order mark is UTF-16
// in that byte order when the rest bears it out: it holds an ASCII character as a UTF-16 unit
// (a zero byte beside it), which no 8-bit text does; so a Windows-1251 text that begins with
// "яю" or "юя" stays 8-bit. Rendering a text that was not changed gives back its bytes exactly.
//
// The file's bytes are kept as read, once; lines are found and decoded when a lookup passes
// them, and only changed and added lines are held apart. Memory stays near the file's size
// whatever the shape of its lines.
class IniText {
public:
    static constexpr int MaxValueLength = 2047;

    static IniText parse(const QByteArray &bytes);
    QByteArray render() const;

    // Nothing when the section or the key is missing; "key=" gives the empty text.
    std::optional<QString> value(QStringView section, QStringView key) const;
    // A line break in the value is written as a blank, so the value keeps to its one line.
    void set(QStringView section, QStringView key, const QString &value);

private:
    enum class Form : quint8 { Eight, Utf16LittleEndian, Utf16BigEndian };
    // How an 8-bit line was written; an ASCII line reads the same either way.
    enum class Code : quint8 { Ascii, Utf8, Windows1251 };
    enum class LineEnd : quint8 { None, Lf, CrLf, Cr, CrCrLf };

    // A place among the lines: the file's line that starts at unit pos (slot -1), or the
    // slot-th line added before it. The file's end is {units, -1}.
    struct LineId {
        qsizetype pos = 0;
        int slot = -1;
    };
    // A line as a scan meets it.
    struct Line {
        LineId id;
        qsizetype start = 0;  // a line of the file: its units
        qsizetype length = 0;
        qsizetype endUnits = 0;
        LineEnd end = LineEnd::None;
        const QString *text = nullptr; // a changed or added line: its text
        qsizetype mark = 0; // a UTF-8 line that begins with a byte-order mark: its 3 bytes
    };
    struct Changed {
        QString text;
        Code code;
    };
    struct Units;
    struct Piece {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    char16_t unit(qsizetype i) const;
    const char *eightBit(qsizetype i) const { return m_bytes.constData() + m_offset + i; }
    std::pair<qsizetype, LineEnd> splitAt(qsizetype pos, qsizetype *endUnits) const;
    LineEnd lineEndAt(qsizetype i, qsizetype *endUnits) const;
    qsizetype skipEmptyLines(qsizetype pos, qsizetype limit) const;
    qsizetype lastLineStart() const;
    LineId first() const;
    bool isEnd(LineId id) const { return id.slot < 0 && id.pos >= m_units; }
    Line lineAt(LineId id) const;
    LineId after(const Line &line) const;
    Units unitsOf(const Line &line) const;
    Code codeOf(const Line &line) const;
    QString decode(const Line &line, Piece piece) const;
    QString textOf(const Line &line) const;
    bool sameName(const Line &line, Piece name, QStringView wanted) const;

    quint32 nameHash(const Line &line, Piece name) const;
    // Visits each line from the given one with its shape, up to the end or until the visit
    // returns true. The file's empty lines (a line end alone) are passed without a visit.
    template <typename Visit>
    void walk(LineId from, Visit &&visit) const;
    std::optional<Line> findSection(QStringView section) const;
    void scanSection() const;
    std::optional<Line> findKey(const Line &header, QStringView key) const;
    LineId insertAfter(const Line &line, const QString &text);
    LineId append(const QString &text);

    QByteArray encode(const QString &text, Code code) const;
    QByteArray lineEndBytes(LineEnd end) const;

    QByteArray m_bytes;     // the file as read
    qsizetype m_offset = 0; // where the text starts, after a byte-order mark
    qsizetype m_units = 0;  // bytes, or UTF-16 units, of text
    Form m_form = Form::Eight;
    QByteArray m_byteOrderMark;
    QByteArray m_oddByte; // a UTF-16 file of odd length keeps its last byte
    Code m_mainCode = Code::Utf8;
    LineEnd m_lineEnd = LineEnd::Lf;
    bool m_lastLineOpen = false; // the file's last line has no line end
    bool m_lastLineClosed = false; // ... and was given one before a line added after it
    std::map<qsizetype, Changed> m_changed;            // by the start of the file's line
    std::map<qsizetype, std::vector<QString>> m_added; // before the file's line that starts there

    // What the last lookup learnt of its section, so that a load or a save of many keys walks
    // a large section once, not once for each key: where it starts, its last entry, and the
    // hashes of its keys' names (a key whose hash is not there is missing without a walk).
    struct SectionMemo {
        QString name;
        std::optional<LineId> header; // nothing: the section is missing
        bool scanned = false;
        LineId lastEntry;
        std::vector<quint32> keyHashes; // sorted
    };
    mutable std::optional<SectionMemo> m_memo;
};
