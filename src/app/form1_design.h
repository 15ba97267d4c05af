// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/clock_settings.h"

#include <QString>

// The main window's design values that more than one of its slices uses.
namespace Form1Design {
// The hour and minute boxes start with these, and a text that is no hour or minute gives way
// to them.
inline const QString HourText = QStringLiteral("12");
inline const QString MinuteText = QStringLiteral("00");
// The settings of a first start: the controls are made with them, and a reset brings them back.
inline const ClockSettings Defaults{};
// What a colour swatch shows instead of its colour while it cannot be chosen.
inline const QString DisabledMark = QStringLiteral("X");
// The font panels show their font's name at this size; the digits take the chosen size.
constexpr int FontPanelPoints = 8;
} // namespace Form1Design
