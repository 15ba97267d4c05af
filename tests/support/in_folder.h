// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the rest of a scope in another current folder and comes back at its end, however the
// scope is left: a failed check returns early, and the next test must not start in a folder
// that is being deleted.

#include <QDir>
#include <QString>
#include <QtGlobal>

class InFolder {
public:
    explicit InFolder(const QString &path)
    {
        // A test that cannot enter its folder would write into the build folder instead.
        if (path.isEmpty() || !QDir::setCurrent(path))
            qFatal("cannot enter the folder \"%s\"", qPrintable(path));
    }
    ~InFolder() { QDir::setCurrent(m_previous); }
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;

    const QString &previous() const { return m_previous; }

private:
    const QString m_previous = QDir::currentPath();
};
