// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace IntegerRule {
// Reads a whole number: leading blanks, then a signed decimal, or "$", "x", "X", "0x", "0X"
// and up to 32 bits of hexadecimal taken as signed; nothing may follow. Otherwise nothing.
std::optional<qint32> read(QStringView text);
// As read(), but a text that is not an integer raises "'%s' is not a valid integer value".
qint32 toInt(const QString &text);
} // namespace IntegerRule
