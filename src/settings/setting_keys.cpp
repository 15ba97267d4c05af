// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setting_keys.h"

namespace {
// Key for a member of ClockSettings itself: only own is set, so SettingField::of reads
// settings.*own. The member pointer fixes T, which picks the variant alternative;
// &ClockSettings::shadowDistance, for one, gives SettingField<int>.
template <typename T>
SettingKey key(const char *name, const char *control, T ClockSettings::*member,
               SettingKey::Load load = SettingKey::Load::AtStart)
{
    return {QLatin1String(name), QLatin1String(control), SettingField<T>{member, nullptr, nullptr},
            load};
}

// Key for a member inside one stack's look: own stays null, so of() goes through
// settings.*stack.*inStack. Such keys always load AtStart.
template <typename T>
SettingKey key(const QString &name, const char *control, StackLook ClockSettings::*stack,
               T StackLook::*member)
{
    return {name, QLatin1String(control), SettingField<T>{nullptr, stack, member}};
}

// A stack's font keys, shown by its font panel (the size by the stack itself), and its
// volume colour, shown by its swatch.
void addStackKeys(std::vector<SettingKey> &keys, const QString &prefix, const char *fontPanel,
                  StackLook ClockSettings::*stack, const char *volumeKey, const char *volumeSwatch)
{
    // Eight keys per stack, pushed in the order saves write them; prefix "FontTime" gives
    // "FontTime_name", "FontTime_size" and so on.
    keys.push_back(key(prefix + QLatin1String("_name"), fontPanel, stack, &StackLook::fontName));
    keys.push_back(key(prefix + QLatin1String("_size"), fontPanel, stack, &StackLook::fontSize));
    keys.push_back(key(prefix + QLatin1String("_col"), fontPanel, stack, &StackLook::fontColour));
    keys.push_back(key(prefix + QLatin1String("_fsBold"), fontPanel, stack, &StackLook::bold));
    keys.push_back(key(prefix + QLatin1String("_fsItalic"), fontPanel, stack, &StackLook::italic));
    keys.push_back(key(prefix + QLatin1String("_fsUnderline"), fontPanel, stack, &StackLook::underline));
    keys.push_back(key(prefix + QLatin1String("_fsStrikeout"), fontPanel, stack, &StackLook::strikeOut));
    // The volume key keeps its name as passed, without the prefix, and has its own control.
    keys.push_back(key(QLatin1String(volumeKey), volumeSwatch, stack, &StackLook::volumeColour));
}
} // namespace

const std::vector<SettingKey> &settingKeys()
{
    // Built once, on the first call; the returned reference stays valid to the program's end.
    static const std::vector<SettingKey> table = [] {
        // Two text keys, then 8 time keys, 8 date keys and the 9 below: 27 keys in all.
        std::vector<SettingKey> keys{key("Message", "Edit3_Message", &ClockSettings::message),
                                     key("OpenFile", "Edit3_OpenFile", &ClockSettings::openFile)};
        addStackKeys(keys, QStringLiteral("FontTime"), "Pan2_FT", &ClockSettings::time, "col_VT",
                     "Pan2_col_VT");
        addStackKeys(keys, QStringLiteral("FontDate"), "Pan2_FD", &ClockSettings::date, "col_VD",
                     "Pan2_col_VD");
        // Only CBox_Top loads AtShow; every other key loads AtStart.
        for (const SettingKey &k :
             {key("CBox_Font", "CBox_Font", &ClockSettings::dateLikeTime),
              key("col_Shade", "Pan2_col_Shade", &ClockSettings::shadeColour),
              key("col_Fon", "Pan2_col_Fon", &ClockSettings::backgroundColour),
              key("col_Label", "Pan2_col_Label", &ClockSettings::captionColour),
              key("Long", "Edit2_Long", &ClockSettings::shadowDistance),
              key("CBox_Fon", "CBox_Fon", &ClockSettings::systemBackground),
              key("CBox_V", "CBox_V", &ClockSettings::volumeOff),
              key("CBox_Top", "CBox_Top", &ClockSettings::stayOnTop, SettingKey::Load::AtShow),
              key("CBox_Save", "CBox_Save", &ClockSettings::saveOnExit)})
            keys.push_back(k);
        return keys;
    }();
    return table;
}
