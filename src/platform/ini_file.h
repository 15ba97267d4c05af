#pragma once

#include <QString>
#include <memory>

// An INI file named by its path, with the rules of the desktop's private profiles: section and
// key names match without regard to ASCII letter case, of duplicates the first counts, a value
// is the rest of its line after the first "=" without the blanks around it, and a write changes
// only its own line. Nothing stays open: each read is one complete access to the file (a file
// unchanged since the last read is not parsed again).
//
// A write replaces the whole file at once (a temporary file beside it, flushed to disk and
// renamed over it), so a crash or a full disk never leaves it half written. A file that is a
// symbolic link stays one, and the file keeps its permissions. A file without write permission
// is read-only for every user, root included.
//
// The file is read as UTF-8 when it is valid UTF-8, else as Windows-1251, and written back in
// the same encoding; new files are UTF-8, and a Windows-1251 file that must take a character
// the code page lacks is rewritten whole in UTF-8.
class IniFile {
public:
    static constexpr int MaxValueLength = 2047;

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

    // Removes the file (a link itself, not its target); false when it could not.
    static bool deleteFile(const QString &path);

private:
    struct Document;
    struct Cache;
    const Document &load() const;
    void store(Document &document) const;

    QString m_path;
    QString m_shownName;
    std::unique_ptr<Document> m_pending;
    mutable std::unique_ptr<Cache> m_cache;
};
