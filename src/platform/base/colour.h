// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QtGlobal>

// A colour as the desktop's 32-bit value: red in the lowest byte, then green, then blue;
// 0x80000000 + n is the desktop's system colour n, drawn in whatever the palette says now;
// 0x1FFFFFFF is no colour.
using TColor = quint32;

namespace Colours {
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clMaroon = 0x00000080;
inline constexpr TColor clGreen = 0x00008000;
inline constexpr TColor clOlive = 0x00008080;
inline constexpr TColor clNavy = 0x00800000;
inline constexpr TColor clPurple = 0x00800080;
inline constexpr TColor clTeal = 0x00808000;
inline constexpr TColor clGray = 0x00808080;
inline constexpr TColor clSilver = 0x00C0C0C0;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clLime = 0x0000FF00;
inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clBlue = 0x00FF0000;
inline constexpr TColor clFuchsia = 0x00FF00FF;
inline constexpr TColor clAqua = 0x00FFFF00;
inline constexpr TColor clWhite = 0x00FFFFFF;

inline constexpr TColor SystemColourBase = 0x80000000;
inline constexpr TColor clScrollBar = SystemColourBase + 0;
inline constexpr TColor clBackground = SystemColourBase + 1;
inline constexpr TColor clActiveCaption = SystemColourBase + 2;
inline constexpr TColor clInactiveCaption = SystemColourBase + 3;
inline constexpr TColor clMenu = SystemColourBase + 4;
inline constexpr TColor clWindow = SystemColourBase + 5;
inline constexpr TColor clWindowFrame = SystemColourBase + 6;
inline constexpr TColor clMenuText = SystemColourBase + 7;
inline constexpr TColor clWindowText = SystemColourBase + 8;
inline constexpr TColor clCaptionText = SystemColourBase + 9;
inline constexpr TColor clActiveBorder = SystemColourBase + 10;
inline constexpr TColor clInactiveBorder = SystemColourBase + 11;
inline constexpr TColor clAppWorkSpace = SystemColourBase + 12;
inline constexpr TColor clHighlight = SystemColourBase + 13;
inline constexpr TColor clHighlightText = SystemColourBase + 14;
inline constexpr TColor clBtnFace = SystemColourBase + 15;
inline constexpr TColor clBtnShadow = SystemColourBase + 16;
inline constexpr TColor clGrayText = SystemColourBase + 17;
inline constexpr TColor clBtnText = SystemColourBase + 18;
inline constexpr TColor clInactiveCaptionText = SystemColourBase + 19;
inline constexpr TColor clBtnHighlight = SystemColourBase + 20;
inline constexpr TColor cl3DDkShadow = SystemColourBase + 21;
inline constexpr TColor cl3DLight = SystemColourBase + 22;
inline constexpr TColor clInfoText = SystemColourBase + 23;
inline constexpr TColor clInfoBk = SystemColourBase + 24;
inline constexpr TColor clNone = 0x1FFFFFFF;

inline constexpr bool isSystemColour(TColor c) { return (c & 0xFF000000u) == SystemColourBase; }

// The colour as drawn now: plain colours directly, system colours from the application palette.
QColor resolve(TColor colour);
// The plain colour of an RGB value (system colours are not plain).
TColor fromRgb(const QColor &rgb);
} // namespace Colours
