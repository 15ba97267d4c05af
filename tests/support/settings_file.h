// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What several tests know of the settings file: its section, the ancestor's keys in the order
// a save writes them, a default value, and reading a file whole.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

inline const QString Section = QStringLiteral("Option");
// The keys of the program's Windows ancestor, in the order its saves wrote them: the keys of
// the settings table begin with these.
inline const QStringList ProgramKeys{
    "Message", "OpenFile", "FontTime_name", "FontTime_size", "FontTime_col", "FontTime_fsBold",
    "FontTime_fsItalic", "FontTime_fsUnderline", "FontTime_fsStrikeout", "col_VT", "FontDate_name",
    "FontDate_size", "FontDate_col", "FontDate_fsBold", "FontDate_fsItalic", "FontDate_fsUnderline",
    "FontDate_fsStrikeout", "col_VD", "CBox_Font", "col_Shade", "col_Fon", "col_Label", "Long",
    "CBox_Fon", "CBox_V", "CBox_Top", "CBox_Save"};
inline const QString DefaultMessage = QStringLiteral("Время истекло !");

// The bytes of a file; none when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
