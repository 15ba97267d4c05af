// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/colour.h"
#include "platform/base/font_spec.h"

#include <QString>

// The look of one digit stack as the settings keep it.
struct StackLook {
    // The font sizes a stored value may take, in points: the sizes the toolkit's font dialog
    // takes in its size box, all of which the toolkit draws (beyond, its glyphs break up).
    static constexpr int SmallestSize = 1;
    static constexpr int LargestSize = 512;

    // An empty name, as a settings file may hold, leaves the stack's font name as it was.
    QString fontName = QStringLiteral("Times New Roman");
    int fontSize = 50;
    TColor fontColour = Colours::clRed;
    bool bold = true;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    TColor volumeColour = Colours::clMaroon;

    // The font of the stack's number.
    FontSpec font() const;
    void setFont(const FontSpec &font);

    bool operator==(const StackLook &) const = default;
};

// Every choice the settings file keeps. The member initialisers are the defaults.
struct ClockSettings {
    QString message = QStringLiteral("Время истекло !");
    QString openFile = QStringLiteral("C:\\");
    StackLook time;
    StackLook date;
    // The date looks like the time ("Вид Даты = виду Времени").
    bool dateLikeTime = true;
    TColor shadeColour = Colours::clGray;
    TColor backgroundColour = Colours::clBtnFace;
    TColor captionColour = Colours::clNavy;
    int shadowDistance = 6;
    // The desktop's own background instead of backgroundColour ("Windows").
    bool systemBackground = true;
    bool volumeOff = false;
    bool stayOnTop = true;
    bool saveOnExit = false;

    bool operator==(const ClockSettings &) const = default;
};
