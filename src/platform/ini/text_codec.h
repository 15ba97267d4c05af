// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The 8-bit Cyrillic code page of older Windows files, beside UTF-8 and UTF-16.
namespace TextCodec {
bool isValidUtf8(const QByteArray &bytes);
// A byte the code page leaves undefined reads as U+FFFD.
QString fromWindows1251(const QByteArray &bytes);
// Nothing when the text holds a character the code page lacks.
std::optional<QByteArray> toWindows1251(const QString &text);
// UTF-16 code units as they stand, unpaired surrogates included; an odd last byte is dropped.
QString fromUtf16(const QByteArray &bytes, bool bigEndian);
QByteArray toUtf16(const QString &text, bool bigEndian);
} // namespace TextCodec
