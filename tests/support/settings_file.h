// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What several tests know of the settings file: its section, a default value, and reading a
// file whole.

#include <QByteArray>
#include <QFile>
#include <QString>

inline const QString Section = QStringLiteral("Option");
inline const QString DefaultMessage = QStringLiteral("Время истекло !");

// The bytes of a file; none when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
