// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/services.h"

#include <QString>

// What the program tells the desktop layer about itself.
namespace App {
// The caption of the main window and of the boxes that name none of their own.
inline const QString Title = QStringLiteral("Tavrix  ver 2.0");
// How the beep's event sound is described to the desktop's sound system.
inline const QString BeepSoundName = QStringLiteral("Alarm");
// The sizes the digits may be chosen in.
constexpr PointRange DigitSizes{30, 70};
}
