// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: load, show-time read, save at close, reset.
#include "app/form1.h"

#include "display/digit_stack.h"
#include "platform/app_error.h"
#include "platform/bevel_panel.h"
#include "platform/colour_text.h"
#include "platform/edit_box.h"
#include "platform/ini_file.h"
#include "platform/integer_rule.h"
#include "platform/painted_items.h"

#include <QCheckBox>
#include <QTabWidget>

namespace {
const QString SettingsPath = QStringLiteral("./Tavrix2_0.ini");
// The name the user knows the file by, in the spelling of the program's Windows ancestor.
const QString SettingsShownName = QStringLiteral(".\\Tavrix2_0.ini");
const QString SettingsFileName = QStringLiteral("Tavrix2_0.ini");
const QString Section = QStringLiteral("Option");
// Longer font names are cut when they are set into a font.
constexpr int MaxFontNameLength = 31;

// A stored colour that cannot be read keeps the key's default and is noted in problems; the
// load goes on, so one bad key does not leave the later ones, the save switch among them, at
// their design values for the next save to write over the user's file.
TColor readColour(const IniFile &file, const QString &key, const QString &defaultText,
                  QStringList &problems)
{
    try {
        return ColourText::StringToColor(file.ReadString(Section, key, defaultText));
    } catch (const AppError &error) {
        problems << Errors::boxText(key + QStringLiteral(": ") + error.text());
        return ColourText::StringToColor(defaultText);
    }
}

// One stack's font and volume colour, from the keys of prefix ("FontTime", "FontDate").
void loadStackFont(const IniFile &file, const QString &prefix, BevelPanel *panel,
                   const DigitStack &stack, BevelPanel *volumeSwatch, const QString &volumeKey,
                   const BevelPanel *shadeSwatch, QStringList &problems)
{
    FontSpec font = panel->ownFont().value_or(FontSpec{});
    const QString name = file.ReadString(Section, prefix + QLatin1String("_name"),
                                         QStringLiteral("Times New Roman"));
    // An empty name leaves the font's name as it was.
    if (!name.isEmpty())
        font.name = name.left(MaxFontNameLength);
    panel->setOwnFont(font);
    panel->setCaption(font.name);

    font.colour = readColour(file, prefix + QLatin1String("_col"), QStringLiteral("clRed"), problems);
    panel->setOwnFont(font);

    font.bold = file.ReadBool(Section, prefix + QLatin1String("_fsBold"), true);
    font.italic = file.ReadBool(Section, prefix + QLatin1String("_fsItalic"), false);
    font.underline = file.ReadBool(Section, prefix + QLatin1String("_fsUnderline"), false);
    font.strikeOut = file.ReadBool(Section, prefix + QLatin1String("_fsStrikeout"), false);
    panel->setOwnFont(font);

    font.size = file.ReadInteger(Section, prefix + QLatin1String("_size"), 50);
    volumeSwatch->setColour(readColour(file, volumeKey, QStringLiteral("clMaroon"), problems));
    stack.setFont(font, swatchColour(shadeSwatch), swatchColour(volumeSwatch));
}
} // namespace

QStringList TForm1::loadSettings()
{
    QStringList problems;
    SettingsFile = std::make_unique<IniFile>(SettingsPath, SettingsShownName);
    const IniFile &file = *SettingsFile;

    CBox_Message->setChecked(true);
    CBox_OpenFile->setChecked(false);
    Edit3_Message->setText(file.ReadString(Section, QStringLiteral("Message"),
                                           QStringLiteral("Время истекло !")));
    Edit3_OpenFile->setText(file.ReadString(Section, QStringLiteral("OpenFile"), QStringLiteral("C:\\")));

    loadStackFont(file, QStringLiteral("FontTime"), Pan2_FT, timeStack(), Pan2_col_VT,
                  QStringLiteral("col_VT"), Pan2_col_Shade, problems);
    loadStackFont(file, QStringLiteral("FontDate"), Pan2_FD, dateStack(), Pan2_col_VD,
                  QStringLiteral("col_VD"), Pan2_col_Shade, problems);

    CBox_Font->setChecked(file.ReadBool(Section, QStringLiteral("CBox_Font"), true));

    Pan2_col_Shade->setColour(readColour(file, QStringLiteral("col_Shade"), QStringLiteral("clGray"), problems));
    Lab1_Date_Shade->setFontColour(swatchColour(Pan2_col_Shade));
    Lab1_Time_Shade->setFontColour(swatchColour(Pan2_col_Shade));

    // The window takes the stored background even while "Windows" stays checked.
    Pan2_col_Fon->setColour(readColour(file, QStringLiteral("col_Fon"), QStringLiteral("clBtnFace"), problems));
    setColour(swatchColour(Pan2_col_Fon));
    CBox_Fon->setChecked(file.ReadBool(Section, QStringLiteral("CBox_Fon"), true));

    Pan2_col_Label->setColour(readColour(file, QStringLiteral("col_Label"), QStringLiteral("clNavy"), problems));
    setFontColour(swatchColour(Pan2_col_Label));

    Edit2_Long->setText(QString::number(file.ReadInteger(Section, QStringLiteral("Long"), 6)));

    CBox_V->setChecked(file.ReadBool(Section, QStringLiteral("CBox_V"), false));
    // Once more even when the state did not change: this places the shadows, at the stored
    // distance from their final base.
    CBox_VClick();
    CBox_Save->setChecked(file.ReadBool(Section, QStringLiteral("CBox_Save"), false));
    return problems;
}

void TForm1::saveSettings()
{
    SettingsFile = std::make_unique<IniFile>(SettingsPath, SettingsShownName);
    IniFile &file = *SettingsFile;
    const FontSpec timeFont = Pan2_FT->ownFont().value_or(FontSpec{});
    const FontSpec dateFont = Pan2_FD->ownFont().value_or(FontSpec{});
    auto writeColour = [&file](const QString &key, TColor colour) {
        file.WriteString(Section, key, ColourText::ColorToString(colour));
    };

    // All keys reach the file together: a failed save leaves the old file whole.
    file.beginUpdate();
    file.WriteString(Section, QStringLiteral("Message"), Edit3_Message->text());
    file.WriteString(Section, QStringLiteral("OpenFile"), Edit3_OpenFile->text());
    file.WriteString(Section, QStringLiteral("FontTime_name"), timeFont.name);
    file.WriteInteger(Section, QStringLiteral("FontTime_size"), Lab1_Time_Number->font().size);
    writeColour(QStringLiteral("FontTime_col"), timeFont.colour);
    file.WriteBool(Section, QStringLiteral("FontTime_fsBold"), timeFont.bold);
    file.WriteBool(Section, QStringLiteral("FontTime_fsItalic"), timeFont.italic);
    file.WriteBool(Section, QStringLiteral("FontTime_fsUnderline"), timeFont.underline);
    file.WriteBool(Section, QStringLiteral("FontTime_fsStrikeout"), timeFont.strikeOut);
    writeColour(QStringLiteral("col_VT"), swatchColour(Pan2_col_VT));
    file.WriteString(Section, QStringLiteral("FontDate_name"), dateFont.name);
    file.WriteInteger(Section, QStringLiteral("FontDate_size"), Lab1_Date_Number->font().size);
    writeColour(QStringLiteral("FontDate_col"), dateFont.colour);
    file.WriteBool(Section, QStringLiteral("FontDate_fsBold"), dateFont.bold);
    file.WriteBool(Section, QStringLiteral("FontDate_fsItalic"), dateFont.italic);
    file.WriteBool(Section, QStringLiteral("FontDate_fsUnderline"), dateFont.underline);
    file.WriteBool(Section, QStringLiteral("FontDate_fsStrikeout"), dateFont.strikeOut);
    writeColour(QStringLiteral("col_VD"), swatchColour(Pan2_col_VD));
    file.WriteBool(Section, QStringLiteral("CBox_Font"), CBox_Font->isChecked());
    writeColour(QStringLiteral("col_Shade"), swatchColour(Pan2_col_Shade));
    writeColour(QStringLiteral("col_Fon"), swatchColour(Pan2_col_Fon));
    writeColour(QStringLiteral("col_Label"), swatchColour(Pan2_col_Label));
    file.WriteInteger(Section, QStringLiteral("Long"), IntegerRule::toInt(Edit2_Long->text()));
    file.WriteBool(Section, QStringLiteral("CBox_Fon"), CBox_Fon->isChecked());
    file.WriteBool(Section, QStringLiteral("CBox_V"), CBox_V->isChecked());
    file.WriteBool(Section, QStringLiteral("CBox_Top"), CBox_Top->isChecked());
    file.WriteBool(Section, QStringLiteral("CBox_Save"), CBox_Save->isChecked());
    file.endUpdate();
}

void TForm1::readStayOnTop()
{
    if (!SettingsFile)
        SettingsFile = std::make_unique<IniFile>(SettingsPath, SettingsShownName);
    // This read only ever unchecks the box.
    if (!SettingsFile->ReadBool(Section, QStringLiteral("CBox_Top"), true))
        CBox_Top->setChecked(false);
}

void TForm1::Pan2_ResetClick()
{
    // A failed delete is not reported: the load then reads the file that is still there. A
    // read-only file is never deleted, not even by root.
    IniFile::deleteFile(SettingsFileName);
    FormActivate();
    Pan1_OptionClick();
    PageControl1->setCurrentWidget(TSheet_Other);
}
