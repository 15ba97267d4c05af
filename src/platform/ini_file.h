#pragma once

#include <QString>

// An INI file named by its path; each read or write is one complete access to the file.
class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}
    const QString &path() const { return m_path; }

private:
    QString m_path;
};
