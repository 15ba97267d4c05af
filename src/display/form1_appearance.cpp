// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts and colours of the time and date, the background and the captions.
#include "app/form1.h"

#include "app/program.h"
#include "display/digit_stack.h"
#include "platform/bevel_panel.h"
#include "platform/painted_items.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

namespace {
// Caption that marks a swatch as out of use while its choice is tied to another setting; an empty
// caption takes the mark off again.
const QString DisabledMark = QStringLiteral("X");
// Point size of the font panel's own caption, so the panel keeps its size whatever digit size is
// chosen.
constexpr int FontPanelPoints = 8;

// One stack's font panel, labels and volume swatch, as the font choice works on them.
struct StackLook {
    // Shows the chosen face's name and stores the chosen font at panel size, which seeds the next
    // font choice.
    BevelPanel *fontPanel;
    DigitStack stack;
    BevelPanel *volumeSwatch;
};

bool chooseStackFont(const Desktop &desktop, QWidget *owner, const StackLook &look,
                     const BevelPanel *shadeSwatch)
{
    // The dialog opens on the panel's stored face, or a default FontSpec when none is stored yet,
    // but at the size the digits show, because the stored font always has FontPanelPoints after a
    // choice.
    FontSpec seed = look.fontPanel->ownFont().value_or(FontSpec{});
    seed.size = look.stack.number->font().size;
    // A cancelled dialog gives no value: nothing changes, and false lets the caller skip copying
    // to the linked date.
    const std::optional<FontSpec> chosen = desktop.dialogs.chooseFont(owner, seed, App::DigitSizes);
    if (!chosen)
        return false;

    look.fontPanel->setCaption(chosen->name);
    FontSpec panelFont = *chosen;
    panelFont.size = FontPanelPoints;
    look.fontPanel->setOwnFont(panelFont);

    // The shade and volume colours come from their swatches, so only the front number keeps the
    // colour carried by the chosen font.
    look.stack.setFont(*chosen, swatchColour(shadeSwatch), swatchColour(look.volumeSwatch));
    return true;
}

// On OK the swatch takes the chosen colour; a cancel leaves it as it is.
bool chooseSwatchColour(const Desktop &desktop, QWidget *owner, BevelPanel *swatch)
{
    const std::optional<TColor> chosen = desktop.dialogs.chooseColour(owner, swatchColour(swatch));
    if (!chosen)
        return false;
    swatch->setColour(*chosen);
    return true;
}
} // namespace

void TForm1::Pan2_FTClick()
{
    // The time stack takes the font; when the date is linked to the time, the date's panel, volume
    // swatch and five labels then copy the time's results.
    const bool chosen = chooseStackFont(
        m_desktop, this,
        {Pan2_FT, timeStack(), Pan2_col_VT},
        Pan2_col_Shade);
    if (!chosen || !CBox_Font->isChecked())
        return;
    Pan2_FD->setCaption(Pan2_FT->caption());
    if (Pan2_FT->ownFont())
        Pan2_FD->setOwnFont(*Pan2_FT->ownFont());
    Pan2_col_VD->setColour(swatchColour(Pan2_col_VT));
    copyTimeLabelsToDate();
}

void TForm1::Pan2_FDClick()
{
    chooseStackFont(
        m_desktop, this,
        {Pan2_FD, dateStack(), Pan2_col_VD},
        Pan2_col_Shade);
}

void TForm1::copyTimeLabelsToDate()
{
    // Each date label takes the font of its time counterpart, so a linked date shows the same face
    // and size as the time.
    Lab1_Date_Number->setFont(Lab1_Time_Number->font());
    Lab1_Date_Shade->setFont(Lab1_Time_Shade->font());
    Lab1_DV1->setFont(Lab1_TV1->font());
    Lab1_DV2->setFont(Lab1_TV2->font());
    Lab1_DV3->setFont(Lab1_TV3->font());
}

void TForm1::Pan2_col_VTClick()
{
    if (chooseSwatchColour(m_desktop, this, Pan2_col_VT))
        for (PaintedLabel *layer : {Lab1_TV1, Lab1_TV2, Lab1_TV3})
            layer->setFontColour(swatchColour(Pan2_col_VT));
    // The linked date follows the time's volume colour even after a cancel.
    if (CBox_Font->isChecked()) {
        Pan2_col_VD->setColour(swatchColour(Pan2_col_VT));
        for (PaintedLabel *layer : {Lab1_DV1, Lab1_DV2, Lab1_DV3})
            layer->setFontColour(swatchColour(Pan2_col_VD));
    }
}

void TForm1::Pan2_col_VDClick()
{
    if (chooseSwatchColour(m_desktop, this, Pan2_col_VD))
        for (PaintedLabel *layer : {Lab1_DV1, Lab1_DV2, Lab1_DV3})
            layer->setFontColour(swatchColour(Pan2_col_VD));
}

void TForm1::Pan2_col_ShadeClick()
{
    if (!chooseSwatchColour(m_desktop, this, Pan2_col_Shade))
        return;
    Lab1_Time_Shade->setFontColour(swatchColour(Pan2_col_Shade));
    Lab1_Date_Shade->setFontColour(swatchColour(Pan2_col_Shade));
}

void TForm1::Pan2_col_FonClick()
{
    // The background changes only on OK, but the width step and the switch to the Other page run
    // either way.
    if (chooseSwatchColour(m_desktop, this, Pan2_col_Fon))
        setColour(swatchColour(Pan2_col_Fon));
    widthStep();
    PageControl1->setCurrentWidget(TSheet_Other);
}

void TForm1::Pan2_col_LabelClick()
{
    if (chooseSwatchColour(m_desktop, this, Pan2_col_Label))
        setFontColour(swatchColour(Pan2_col_Label));
}

void TForm1::CBox_FontClick()
{
    if (CBox_Font->isChecked()) {
        Pan2_FD->setEnabled(false);
        Lab2_col_VD->setEnabled(false);
        Pan2_col_VD->setEnabled(false);
        // While linked, the date's volume swatch carries the out-of-use mark and the time's
        // colour, which Pan2_col_VTClick keeps in step.
        Pan2_col_VD->setCaption(DisabledMark);
        Pan2_col_VD->setColour(swatchColour(Pan2_col_VT));
        if (Pan2_FT->ownFont())
            Pan2_FD->setOwnFont(*Pan2_FT->ownFont());
        Pan2_FD->setCaption(Pan2_FT->caption());
        copyTimeLabelsToDate();
    } else {
        Pan2_FD->setEnabled(true);
        Lab2_col_VD->setEnabled(true);
        Pan2_col_VD->setEnabled(true);
        // Unlinking keeps the date's current font and colours; only the controls to change them
        // come back.
        Pan2_col_VD->setCaption(QString());
    }
}

void TForm1::CBox_FonClick()
{
    if (CBox_Fon->isChecked()) {
        // With the check on, the background takes the button-face colour while the swatch keeps
        // its own, so unchecking brings the chosen colour back.
        setColour(Colours::clBtnFace);
        Pan2_col_Fon->setCaption(DisabledMark);
        Pan2_col_Fon->setEnabled(false);
    } else {
        setColour(swatchColour(Pan2_col_Fon));
        Pan2_col_Fon->setCaption(QString());
        Pan2_col_Fon->setEnabled(true);
    }
    // Runs on both branches, as in Pan2_col_FonClick, after the background colour has changed.
    widthStep();
    PageControl1->setCurrentWidget(TSheet_Other);
}

// Narrow, then back to the options width; the height stays.
void TForm1::widthStep()
{
    setFixedWidth(ClockWidth);
    setFixedWidth(OptionsWidth);
}
