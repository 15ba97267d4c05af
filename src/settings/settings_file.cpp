// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include "platform/base/app_error.h"
#include "platform/base/colour_text.h"
#include "platform/ini/ini_file.h"
#include "settings/setting_keys.h"

#include <QFileInfo>
#include <variant>

namespace {
const QString Section = QStringLiteral("Option");
// Longer font names are cut when they are set into a font.
constexpr int MaxFontNameLength = 31;

bool isFontSize(const SettingKey &k)
{
    const auto *field = std::get_if<SettingField<int>>(&k.field);
    return field && field->inStack == &StackLook::fontSize;
}

// A text at the reading limit may be the cut form of a longer stored one.
bool mayBeCut(const QString &text)
{
    return text.size() >= IniFile::MaxValueLength - 1;
}

struct Reader {
    const IniFile &file;
    const SettingKey &key;
    QStringList &problems;

    void operator()(QString &value) const { value = file.ReadString(Section, key.name, value); }
    // A font size the toolkit cannot draw legibly keeps the key's default and is noted.
    void operator()(int &value) const
    {
        const int read = file.ReadInteger(Section, key.name, value);
        if (isFontSize(key) && (read < StackLook::SmallestSize || read > StackLook::LargestSize)) {
            problems << Errors::boxText(QStringLiteral("%1: %2 is not a font size from %3 to %4 points")
                                            .arg(key.name)
                                            .arg(read)
                                            .arg(StackLook::SmallestSize)
                                            .arg(StackLook::LargestSize));
            return;
        }
        value = read;
    }
    void operator()(bool &value) const { value = file.ReadBool(Section, key.name, value); }
    // A stored colour that cannot be read keeps the key's default and is noted in problems;
    // the load goes on, so one bad key does not leave the later ones, the save switch among
    // them, at their defaults for the next save to write over the user's file.
    void operator()(TColor &value) const
    {
        try {
            value = ColourText::StringToColor(
                file.ReadString(Section, key.name, ColourText::ColorToString(value)));
        } catch (const AppError &error) {
            problems << Errors::boxText(key.name + QStringLiteral(": ") + error.text());
        }
    }
};

struct Writer {
    IniFile &file;
    const QString &name;

    // A text the load cut to the reading limit and nobody changed keeps its whole stored form.
    void operator()(const QString &value) const
    {
        if (mayBeCut(value) && file.ReadString(Section, name, QString()) == value)
            return;
        file.WriteString(Section, name, value);
    }
    void operator()(int value) const { file.WriteInteger(Section, name, value); }
    void operator()(bool value) const { file.WriteBool(Section, name, value); }
    void operator()(TColor value) const
    {
        file.WriteString(Section, name, ColourText::ColorToString(value));
    }
};
} // namespace

const QString SettingsFile::FileName = QStringLiteral("Tavrix2_0.ini");
// Named in messages as the program has always named it, with a backslash.
const QString SettingsFile::ShownName = QStringLiteral(".\\") + SettingsFile::FileName;

SettingsFile::SettingsFile() : m_file(std::make_unique<IniFile>(QStringLiteral("./") + FileName, ShownName)) {}

SettingsFile::~SettingsFile() = default;

SettingsFile::Loaded SettingsFile::load() const
{
    Loaded loaded;
    for (const SettingKey &k : settingKeys()) {
        const Reader read{*m_file, k, loaded.problems};
        std::visit([&](const auto &field) { read(field.of(loaded.settings)); }, k.field);
    }
    for (StackLook *look : {&loaded.settings.time, &loaded.settings.date})
        look->fontName = look->fontName.left(MaxFontNameLength);
    return loaded;
}

bool SettingsFile::stayOnTop() const
{
    ClockSettings settings;
    QStringList problems;
    for (const SettingKey &k : settingKeys()) {
        const auto *field = std::get_if<SettingField<bool>>(&k.field);
        if (field && field->own == &ClockSettings::stayOnTop)
            Reader{*m_file, k, problems}(settings.stayOnTop);
    }
    return settings.stayOnTop;
}

void SettingsFile::save(const ClockSettings &settings)
{
    m_file->beginUpdate();
    for (const SettingKey &k : settingKeys()) {
        const Writer write{*m_file, k.name};
        std::visit([&](const auto &field) { write(field.of(settings)); }, k.field);
    }
    m_file->endUpdate();
}

bool SettingsFile::remove()
{
    // Where no file stands (nothing, or something that is no settings file) nothing stays.
    return IniFile::deleteFile(FileName) || !QFileInfo(FileName).isFile();
}
