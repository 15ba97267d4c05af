// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/clock_settings.h"

#include <QStringList>
#include <memory>

class IniFile;

// The clock's settings file, "Tavrix2_0.ini" in the current folder: one section, one key for
// each member of ClockSettings.
class SettingsFile {
public:
    static const QString FileName;
    // The name the user knows the file by, in the spelling of the program's Windows ancestor.
    static const QString ShownName;

    struct Loaded {
        ClockSettings settings;
        // The texts of the stored values that could not be read; each kept its key's default.
        QStringList problems;
    };

    SettingsFile();
    ~SettingsFile();

    // A missing file or key gives the key's default.
    Loaded load() const;
    // The stay-on-top choice alone, which the window reads again each time it is shown.
    bool stayOnTop() const;
    // All keys reach the file together: a failed save raises the error and leaves the old file
    // whole.
    void save(const ClockSettings &settings);
    // Removes the file; false when a file stays (a read-only file or folder).
    static bool remove();

private:
    std::unique_ptr<IniFile> m_file;
};
