// SPDX-License-Identifier: GPL-3.0-or-later
// The settings: applied to the controls at load and reset, read back from them for the save.
#include "app/form1.h"

#include "display/clock_face.h"
#include "platform/bevel_panel.h"
#include "platform/edit_box.h"
#include "platform/integer_rule.h"
#include "settings/settings_file.h"

#include <QCheckBox>
#include <QTabWidget>

namespace {
const ClockSettings Defaults;

// A stack's font as the settings give it, on the font panel's: the name (an empty one leaves
// the panel's), the colour and the style; the size stays the panel's.
FontSpec storedFont(const StackLook &look, FontSpec font)
{
    if (!look.fontName.isEmpty())
        font.name = look.fontName;
    font.colour = look.fontColour;
    font.bold = look.bold;
    font.italic = look.italic;
    font.underline = look.underline;
    font.strikeOut = look.strikeOut;
    return font;
}

// One stack's font and volume colour: the panel shows the font small, the stack takes it at
// the stored size.
void applyStackLook(const StackLook &look, BevelPanel *panel, ClockFace &face,
                    ClockFace::Stack stack, BevelPanel *volumeSwatch, const BevelPanel *shadeSwatch)
{
    FontSpec font = storedFont(look, panel->ownFont().value_or(FontSpec{}));
    panel->setOwnFont(font);
    panel->setCaption(font.name);

    font.size = look.fontSize;
    volumeSwatch->setColour(look.volumeColour);
    face.setFont(stack, font, swatchColour(shadeSwatch), swatchColour(volumeSwatch));
}

StackLook readStackLook(const BevelPanel *panel, const FontSpec &stackFont,
                        const BevelPanel *volumeSwatch)
{
    StackLook look;
    look.setFont(panel->ownFont().value_or(FontSpec{}));
    // The panel shows its caption small: the size is the stack's.
    look.fontSize = stackFont.size;
    look.volumeColour = swatchColour(volumeSwatch);
    return look;
}
} // namespace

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

void TForm1::applySettings(const ClockSettings &settings)
{
    CBox_Message->setChecked(true);
    CBox_OpenFile->setChecked(false);
    Edit3_Message->setText(settings.message);
    Edit3_OpenFile->setText(settings.openFile);

    applyStackLook(settings.time, Pan2_FT, *m_face, ClockFace::Time, Pan2_col_VT, Pan2_col_Shade);
    applyStackLook(settings.date, Pan2_FD, *m_face, ClockFace::Date, Pan2_col_VD, Pan2_col_Shade);

    CBox_Font->setChecked(settings.dateLikeTime);

    Pan2_col_Shade->setColour(settings.shadeColour);
    m_face->setShadeColour(swatchColour(Pan2_col_Shade));

    // The window takes the stored background even while "Windows" stays checked.
    Pan2_col_Fon->setColour(settings.backgroundColour);
    setColour(swatchColour(Pan2_col_Fon));
    CBox_Fon->setChecked(settings.systemBackground);

    Pan2_col_Label->setColour(settings.captionColour);
    setFontColour(swatchColour(Pan2_col_Label));

    Edit2_Long->setText(QString::number(settings.shadowDistance));

    CBox_V->setChecked(settings.volumeOff);
    // Once more even when the state did not change: this places the shadows, at the stored
    // distance from their final base.
    CBox_VClick();
    // Stay on top is read when the window is shown.
    CBox_Save->setChecked(settings.saveOnExit);
}

ClockSettings TForm1::currentSettings() const
{
    ClockSettings settings;
    settings.message = Edit3_Message->text();
    settings.openFile = Edit3_OpenFile->text();
    settings.time = readStackLook(Pan2_FT, m_face->font(ClockFace::Time), Pan2_col_VT);
    settings.date = readStackLook(Pan2_FD, m_face->font(ClockFace::Date), Pan2_col_VD);
    settings.dateLikeTime = CBox_Font->isChecked();
    settings.shadeColour = swatchColour(Pan2_col_Shade);
    settings.backgroundColour = swatchColour(Pan2_col_Fon);
    settings.captionColour = swatchColour(Pan2_col_Label);
    settings.shadowDistance = IntegerRule::toInt(Edit2_Long->text());
    settings.systemBackground = CBox_Fon->isChecked();
    settings.volumeOff = CBox_V->isChecked();
    settings.stayOnTop = CBox_Top->isChecked();
    settings.saveOnExit = CBox_Save->isChecked();
    return settings;
}

void TForm1::saveSettings()
{
    const ClockSettings settings = currentSettings();
    m_settingsFile = std::make_unique<SettingsFile>();
    m_settingsFile->save(settings);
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
    // A failed delete is not reported: the load then reads the file that is still there. A
    // read-only file is never deleted, not even by root.
    SettingsFile::remove();
    FormActivate();
    Pan1_OptionClick();
    PageControl1->setCurrentWidget(TSheet_Other);
}
