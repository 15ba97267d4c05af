// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/clock_settings.h"

#include <QString>
#include <variant>
#include <vector>

// Where a key's value lives: a member of the settings, or a member of one stack's look.
template <typename T>
struct SettingField {
    T ClockSettings::*own = nullptr;
    StackLook ClockSettings::*stack = nullptr;
    T StackLook::*inStack = nullptr;

    T &of(ClockSettings &settings) const { return own ? settings.*own : settings.*stack.*inStack; }
    const T &of(const ClockSettings &settings) const
    {
        return own ? settings.*own : settings.*stack.*inStack;
    }
};

// The kind of a key is the type of its member: texts, integers, booleans and colours.
using AnySettingField = std::variant<SettingField<QString>, SettingField<int>, SettingField<bool>,
                                     SettingField<TColor>>;

// One setting: its key in the settings file, the control that shows it in the main window
// (by the control's object name), and its member of ClockSettings.
struct SettingKey {
    // When the load takes the value onto its control: at the window's start, or each time
    // the window is shown (stay on top).
    enum class Load { AtStart, AtShow };

    QString name;
    QString control;
    AnySettingField field;
    Load load = Load::AtStart;
};

// Every setting, in the order a save writes the keys (the file's line order when written from
// nothing) and the load takes them onto their controls.
const std::vector<SettingKey> &settingKeys();
