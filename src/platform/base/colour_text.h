// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/colour.h"

#include <QString>

// The text form of a colour: one of the 42 colour names, else "$" and eight hexadecimal digits.
namespace ColourText {
// The name when the value has one, else "$" and exactly 8 upper-case hexadecimal digits.
QString ColorToString(TColor colour);
// A name without regard to the case of A-Z, else a number by the integer rule; any other text
// raises "'<text>' is not a valid integer value".
TColor StringToColor(const QString &text);
} // namespace ColourText
