// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include "platform/app_error.h"
#include "platform/colour_text.h"
#include "platform/ini_file.h"

#include <variant>
#include <vector>

namespace {
const QString Path = QStringLiteral("./Tavrix2_0.ini");
// The name the user knows the file by, in the spelling of the program's Windows ancestor.
const QString ShownName = QStringLiteral(".\\Tavrix2_0.ini");
const QString Section = QStringLiteral("Option");
// Longer font names are cut when they are set into a font.
constexpr int MaxFontNameLength = 31;

// Where a key's value lives: a member of the settings, or a member of one stack's look.
template <typename T>
struct Field {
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
using AnyField = std::variant<Field<QString>, Field<int>, Field<bool>, Field<TColor>>;

struct Key {
    QString name;
    AnyField field;
};

template <typename T>
Key key(const char *name, T ClockSettings::*member)
{
    return {QLatin1String(name), Field<T>{member, nullptr, nullptr}};
}

template <typename T>
Key key(const QString &name, StackLook ClockSettings::*stack, T StackLook::*member)
{
    return {name, Field<T>{nullptr, stack, member}};
}

void addStackKeys(std::vector<Key> &keys, const QString &prefix, StackLook ClockSettings::*stack,
                  const char *volumeKey)
{
    keys.push_back(key(prefix + QLatin1String("_name"), stack, &StackLook::fontName));
    keys.push_back(key(prefix + QLatin1String("_size"), stack, &StackLook::fontSize));
    keys.push_back(key(prefix + QLatin1String("_col"), stack, &StackLook::fontColour));
    keys.push_back(key(prefix + QLatin1String("_fsBold"), stack, &StackLook::bold));
    keys.push_back(key(prefix + QLatin1String("_fsItalic"), stack, &StackLook::italic));
    keys.push_back(key(prefix + QLatin1String("_fsUnderline"), stack, &StackLook::underline));
    keys.push_back(key(prefix + QLatin1String("_fsStrikeout"), stack, &StackLook::strikeOut));
    keys.push_back(key(QLatin1String(volumeKey), stack, &StackLook::volumeColour));
}

// Every key, in the order a save writes them.
const std::vector<Key> &keys()
{
    static const std::vector<Key> table = [] {
        std::vector<Key> keys{key("Message", &ClockSettings::message),
                              key("OpenFile", &ClockSettings::openFile)};
        addStackKeys(keys, QStringLiteral("FontTime"), &ClockSettings::time, "col_VT");
        addStackKeys(keys, QStringLiteral("FontDate"), &ClockSettings::date, "col_VD");
        for (Key k : {key("CBox_Font", &ClockSettings::dateLikeTime),
                      key("col_Shade", &ClockSettings::shadeColour),
                      key("col_Fon", &ClockSettings::backgroundColour),
                      key("col_Label", &ClockSettings::captionColour),
                      key("Long", &ClockSettings::shadowDistance),
                      key("CBox_Fon", &ClockSettings::systemBackground),
                      key("CBox_V", &ClockSettings::volumeOff),
                      key("CBox_Top", &ClockSettings::stayOnTop),
                      key("CBox_Save", &ClockSettings::saveOnExit)})
            keys.push_back(k);
        return keys;
    }();
    return table;
}

struct Reader {
    const IniFile &file;
    const QString &name;
    QStringList &problems;

    void operator()(QString &value) const { value = file.ReadString(Section, name, value); }
    void operator()(int &value) const { value = file.ReadInteger(Section, name, value); }
    void operator()(bool &value) const { value = file.ReadBool(Section, name, value); }
    // A stored colour that cannot be read keeps the key's default and is noted in problems;
    // the load goes on, so one bad key does not leave the later ones, the save switch among
    // them, at their defaults for the next save to write over the user's file.
    void operator()(TColor &value) const
    {
        try {
            value = ColourText::StringToColor(
                file.ReadString(Section, name, ColourText::ColorToString(value)));
        } catch (const AppError &error) {
            problems << Errors::boxText(name + QStringLiteral(": ") + error.text());
        }
    }
};

struct Writer {
    IniFile &file;
    const QString &name;

    void operator()(const QString &value) const { file.WriteString(Section, name, value); }
    void operator()(int value) const { file.WriteInteger(Section, name, value); }
    void operator()(bool value) const { file.WriteBool(Section, name, value); }
    void operator()(TColor value) const
    {
        file.WriteString(Section, name, ColourText::ColorToString(value));
    }
};
} // namespace

const QString SettingsFile::FileName = QStringLiteral("Tavrix2_0.ini");

SettingsFile::SettingsFile() : m_file(std::make_unique<IniFile>(Path, ShownName)) {}

SettingsFile::~SettingsFile() = default;

SettingsFile::Loaded SettingsFile::load() const
{
    Loaded loaded;
    for (const Key &k : keys()) {
        const Reader read{*m_file, k.name, loaded.problems};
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
    for (const Key &k : keys()) {
        const auto *field = std::get_if<Field<bool>>(&k.field);
        if (field && field->own == &ClockSettings::stayOnTop)
            Reader{*m_file, k.name, problems}(settings.stayOnTop);
    }
    return settings.stayOnTop;
}

void SettingsFile::save(const ClockSettings &settings)
{
    m_file->beginUpdate();
    for (const Key &k : keys()) {
        const Writer write{*m_file, k.name};
        std::visit([&](const auto &field) { write(field.of(settings)); }, k.field);
    }
    m_file->endUpdate();
}

bool SettingsFile::remove()
{
    return IniFile::deleteFile(FileName);
}
