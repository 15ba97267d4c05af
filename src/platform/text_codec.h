#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The 8-bit Cyrillic code page of older Windows files, beside UTF-8.
namespace TextCodec {
bool isValidUtf8(const QByteArray &bytes);
// A byte the code page leaves undefined reads as U+FFFD.
QString fromWindows1251(const QByteArray &bytes);
// Nothing when the text holds a character the code page lacks.
std::optional<QByteArray> toWindows1251(const QString &text);
} // namespace TextCodec
