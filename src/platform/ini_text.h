// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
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
// in that byte order. Rendering a text that was not changed gives back its bytes exactly.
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
    enum class Form { Eight, Utf16LittleEndian, Utf16BigEndian };
    // How an 8-bit line was written; an ASCII line reads the same either way.
    enum class Code { Ascii, Utf8, Windows1251 };
    enum class LineEnd { None, Lf, CrLf, Cr, CrCrLf };

    struct Line {
        QString text;                    // without its line end
        std::optional<QByteArray> bytes; // as read; nothing once the line is new or changed
        Code code = Code::Ascii;
        LineEnd end = LineEnd::None;
    };

    QByteArray encode(const QString &text, Code code) const;
    QByteArray lineEndBytes(LineEnd end) const;
    std::optional<size_t> findSection(QStringView section) const;
    size_t sectionEnd(size_t header) const;
    std::optional<size_t> findKey(size_t header, QStringView key) const;
    void insertLine(size_t at, const QString &text);

    Form m_form = Form::Eight;
    QByteArray m_byteOrderMark;
    QByteArray m_oddByte; // a UTF-16 file of odd length keeps its last byte
    Code m_mainCode = Code::Utf8;
    LineEnd m_lineEnd = LineEnd::Lf;
    std::vector<Line> m_lines;
};
