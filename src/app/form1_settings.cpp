// SPDX-License-Identifier: GPL-3.0-or-later
// The settings: the key table bound to the controls, written onto them at load and reset, and
// read back as they change into the settings value that a save writes.
#include "app/form1.h"

#include "app/form1_design.h"
#include "display/clock_face.h"
#include "platform/base/app_error.h"
#include "platform/base/integer_rule.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "settings/setting_keys.h"
#include "settings/settings_file.h"

#include <QCheckBox>
#include <QTabWidget>
#include <type_traits>

namespace {
using Form1Design::Defaults;

// A stack's font as the settings give it, on the font panel's: the name (an empty one leaves
// the panel's), the colour and the style; the size stays the panel's.
FontSpec storedFont(const StackLook &look, const FontSpec &panelFont)
{
    FontSpec font = look.font();
    if (font.name.isEmpty())
        font.name = panelFont.name;
    font.size = panelFont.size;
    return font;
}

// One stack's font and volume colour: the panel shows the font small, the stack takes it at
// the stored size.
void applyStackLook(const StackLook &look, BevelPanel *panel, ClockFace &face,
                    ClockFace::Stack stack, BevelPanel *volumeSwatch, const BevelPanel *shadeSwatch)
{
    const FontSpec panelFont = storedFont(look, panel->ownFont().value_or(FontSpec{}));
    FontSpec font = panelFont;
    font.size = look.fontSize;
    volumeSwatch->setColour(look.volumeColour);
    // The stack first: the settings value takes the size from it when the panel changes.
    face.setFont(stack, font, swatchColour(shadeSwatch), swatchColour(volumeSwatch));
    panel->setOwnFont(panelFont);
    panel->setCaption(panelFont.name);
}

ClockFace::Stack stackOf(StackLook ClockSettings::*stack)
{
    return stack == &ClockSettings::time ? ClockFace::Time : ClockFace::Date;
}

// Whether a key sits on a stack's font panel: all of the stack's keys but its volume colour,
// which has a swatch of its own.
template <typename T>
bool onFontPanel(const SettingField<T> &field)
{
    if constexpr (std::is_same_v<T, TColor>)
        return field.stack && field.inStack != &StackLook::volumeColour;
    else
        return field.stack != nullptr;
}

// The value a key's control shows now; previous when the control holds no value of the kind
// (a distance box's text while its reaction has yet to mend it).
template <typename T>
T shownValue(const QObject *control, const SettingField<T> &field, const ClockFace &face,
             const T &previous)
{
    if (onFontPanel(field)) {
        StackLook look;
        look.setFont(qobject_cast<const BevelPanel *>(control)->ownFont().value_or(FontSpec{}));
        // The panel shows its caption small: the size is the stack's.
        look.fontSize = face.font(stackOf(field.stack)).size;
        return look.*field.inStack;
    }
    if constexpr (std::is_same_v<T, bool>) {
        return qobject_cast<const QCheckBox *>(control)->isChecked();
    } else if constexpr (std::is_same_v<T, QString>) {
        return qobject_cast<const EditBox *>(control)->text();
    } else if constexpr (std::is_same_v<T, int>) {
        return IntegerRule::read(qobject_cast<const EditBox *>(control)->text()).value_or(previous);
    } else {
        return swatchColour(qobject_cast<const BevelPanel *>(control));
    }
}

// Writes a value onto its control; a check box or an edit box then runs its reaction, if the
// value changed.
template <typename T>
void showValue(QObject *control, const T &value)
{
    if constexpr (std::is_same_v<T, bool>)
        qobject_cast<QCheckBox *>(control)->setChecked(value);
    else if constexpr (std::is_same_v<T, QString>)
        qobject_cast<EditBox *>(control)->setText(value);
    else if constexpr (std::is_same_v<T, int>)
        qobject_cast<EditBox *>(control)->setText(QString::number(value));
    else
        qobject_cast<BevelPanel *>(control)->setColour(value);
}
} // namespace

void TForm1::bindSettingControls()
{
    for (const SettingKey &key : settingKeys()) {
        QObject *control = findChild<QObject *>(key.control);
        if (!control)
            qFatal("The setting %s has no control named %s", qPrintable(key.name), qPrintable(key.control));
        const bool sameControl = !m_settingControls.empty() && m_settingControls.back() == control;
        m_settingControls.push_back(control);
        // A stack's font keys share their panel: one connection.
        if (sameControl)
            continue;
        // Kept current as the user changes each control; a reaction's own changes (a font
        // chosen for a stack) are taken once the reaction is over.
        const auto changed = [this] {
            m_settingsChanged = true;
            takeSettings();
        };
        if (auto *box = qobject_cast<QCheckBox *>(control))
            connect(box, &QCheckBox::toggled, this, changed);
        else if (auto *edit = qobject_cast<EditBox *>(control))
            connect(edit, &QLineEdit::textChanged, this, changed);
        else if (auto *panel = qobject_cast<BevelPanel *>(control))
            connect(panel, &BevelPanel::changed, this, changed);
    }
    takeSettings();
}

void TForm1::takeSettings()
{
    if (m_settingControls.empty())
        return;
    *m_settings = currentSettings();
}

const ClockSettings &TForm1::settingsValue() const
{
    return *m_settings;
}

QStringList TForm1::loadSettings()
{
    m_settingsFile = std::make_unique<SettingsFile>();
    SettingsFile::Loaded loaded = m_settingsFile->load();
    applySettings(loaded.settings);
    return loaded.problems;
}

void TForm1::showStoredLook(const ClockSettings &settings)
{
    // The font panels start with the time's default font.
    for (auto [stack, look] : {std::pair{ClockFace::Time, &settings.time},
                               std::pair{ClockFace::Date, &settings.date}}) {
        FontSpec font = storedFont(*look, Defaults.time.font());
        font.size = look->fontSize;
        m_face->setFont(stack, font, settings.shadeColour, look->volumeColour);
    }
    // "Windows" starts ticked, so the stored background shows whether or not it stays ticked.
    setColour(settings.backgroundColour);
    setFontColour(settings.captionColour);
    m_face->setVolumeShown(!settings.volumeOff);
    m_face->placeShadows(distanceTheBoxTakes(QString::number(settings.shadowDistance))
                             .value_or(DistanceForBadText));
}

// Where a colour chosen for a swatch shows.
void TForm1::swatchTakesEffect(const BevelPanel *swatch)
{
    const TColor colour = swatchColour(swatch);
    if (swatch == Pan2_col_VT)
        m_face->setVolumeColour(ClockFace::Time, colour);
    else if (swatch == Pan2_col_VD)
        m_face->setVolumeColour(ClockFace::Date, colour);
    else if (swatch == Pan2_col_Shade)
        m_face->setShadeColour(colour);
    else if (swatch == Pan2_col_Fon)
        // Even while "Windows" stays checked.
        setColour(colour);
    else if (swatch == Pan2_col_Label)
        setFontColour(colour);
}

// The keys in the order of the file, each onto its control; a check box or an edit box runs
// its reaction when its value changes, a swatch's colour shows where it takes effect.
void TForm1::applySettings(const ClockSettings &settings)
{
    CBox_Message->setChecked(true);
    CBox_OpenFile->setChecked(false);
    const std::vector<SettingKey> &keys = settingKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        QObject *control = m_settingControls[i];
        if (keys[i].load == SettingKey::Load::AtShow)
            continue;
        // A stack's font keys reach its font panel and the stack together, at the first.
        if (control == Pan2_FT || control == Pan2_FD) {
            if (i > 0 && m_settingControls[i - 1] == control)
                continue;
            const bool time = control == Pan2_FT;
            applyStackLook(time ? settings.time : settings.date, time ? Pan2_FT : Pan2_FD, *m_face,
                           time ? ClockFace::Time : ClockFace::Date,
                           time ? Pan2_col_VT : Pan2_col_VD, Pan2_col_Shade);
            continue;
        }
        std::visit([&](const auto &field) { showValue(control, field.of(settings)); }, keys[i].field);
        if (auto *swatch = qobject_cast<BevelPanel *>(control))
            swatchTakesEffect(swatch);
    }
    // Once more even when the state did not change: this places the shadows, at the stored
    // distance from their final base.
    CBox_VClick();
}

ClockSettings TForm1::currentSettings() const
{
    ClockSettings settings;
    const std::vector<SettingKey> &keys = settingKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
        std::visit(
            [&](const auto &field) {
                auto &value = field.of(settings);
                value = shownValue(m_settingControls[i], field, *m_face, field.of(*m_settings));
            },
            keys[i].field);
    return settings;
}

void TForm1::saveSettings()
{
    takeSettings();
    m_settingsFile = std::make_unique<SettingsFile>();
    m_settingsFile->save(*m_settings);
    *m_savedSettings = *m_settings;
    m_settingsSaved = true;
}

void TForm1::readStayOnTop()
{
    if (!m_settingsFile)
        m_settingsFile = std::make_unique<SettingsFile>();
    // This read only ever unchecks the box.
    if (!m_settingsFile->stayOnTop())
        CBox_Top->setChecked(false);
}

void TForm1::Pan2_ResetClick()
{
    // A file that stays (a read-only folder or file: not even root deletes those) is reported
    // once the reset is done; the load reads it as it is.
    const bool removed = SettingsFile::remove();
    const QString notRemoved = QStringLiteral("Unable to delete %1").arg(SettingsFile::ShownName);
    try {
        FormActivate();
    } catch (const AppError &error) {
        // An unreadable value ends the reset; the box names the file that stayed first.
        if (!removed)
            throw AppError(Errors::boxText(notRemoved) + QLatin1Char('\n') + error.text());
        throw;
    }
    Pan1_OptionClick();
    PageControl1->setCurrentWidget(TSheet_Other);
    if (!removed)
        throw AppError(notRemoved);
}
