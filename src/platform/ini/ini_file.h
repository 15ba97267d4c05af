// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ini/ini_text.h"

#include <QString>
#include <memory>

// An INI file named by its path. IniText gives the rules of its text (names, values, line ends,
// encodings), FileReplace how it reaches the disk. Nothing stays open: each read is one
// complete access to the file (a file unchanged since the last read is not parsed again).
class IniFile {
public:
    static constexpr int MaxValueLength = IniText::MaxValueLength;

    // shownName: how error messages name the file; the path itself when empty.
    explicit IniFile(QString path, QString shownName = {});
    ~IniFile();

    const QString &path() const { return m_path; }

    // A missing file, section or key gives the default; "key=" gives the empty text.
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // The default also when the value is not an integer by the integer rule.
    qint32 ReadInteger(const QString &section, const QString &key, qint32 defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

    // Each write is in the file when it returns, unless an update is open. A file that cannot
    // be written raises "Unable to write to <shown name>" and stays as it was. A value keeps
    // to its one line: a line break in it is written as a blank.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, qint32 value);
    void WriteBool(const QString &section, const QString &key, bool value);

    // The writes between these two reach the file together, as one replacement at endUpdate();
    // when that fails, none of them is written.
    void beginUpdate();
    void endUpdate();

    // Removes the file (through a link, the file it leads to; the link stays); false when it
    // could not. A read-only file stays, for root too, and so does anything but a file.
    static bool deleteFile(const QString &path);

private:
    struct Cache;
    struct Pending;
    const Cache &load() const;
    void store(const Pending &document) const;

    QString m_path;
    QString m_shownName;
    std::unique_ptr<Pending> m_pending;
    mutable std::unique_ptr<Cache> m_cache;
};
