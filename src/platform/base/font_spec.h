// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/colour.h"

#include <QFont>
#include <QString>

// A font as the windows hold it: copied whole from control to control.
struct FontSpec {
    QString name = QStringLiteral("MS Sans Serif");
    int size = 8; // points
    TColor colour = Colours::clWindowText;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    QFont toQFont() const;
    // The same font under the installed family it comes to (see Fonts::installedFamily).
    QFont toDrawnFont() const;
    // Name, size, style and (plain) colour of a font the user picked.
    static FontSpec fromQFont(const QFont &font, TColor colour);

    bool operator==(const FontSpec &) const = default;
};

namespace Fonts {
// Maps the classic Windows face names to installed families that carry Cyrillic.
void installSubstitutes();
// The name itself when a family of that name is installed, else the first installed family
// of its substitutes, else the name: the family Qt settles on, named directly, so that
// loading the font does not also search the desktop's fallbacks for the name.
QString installedFamily(const QString &name);
} // namespace Fonts
