// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts and colours of the time and date, the background and the captions.
#include "app/form1.h"

#include "app/form1_design.h"
#include "app/program.h"
#include "display/clock_face.h"
#include "platform/widgets/bevel_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

namespace {
// One stack's font panel and volume swatch, as the font choice works on them.
struct StackControls {
    BevelPanel *fontPanel;
    ClockFace::Stack stack;
    BevelPanel *volumeSwatch;
};

// Returns false on a cancel, with the face and the panel untouched. The dialog is seeded with the
// panel's own font but with the stack's size: the panel shows its font at 8 points, so a stack
// drawn at 48 opens the dialog at 48, not 8.
bool chooseStackFont(const Desktop &desktop, QWidget *owner, ClockFace &face,
                     const StackControls &controls, const BevelPanel *shadeSwatch)
{
    FontSpec seed = controls.fontPanel->ownFont().value_or(FontSpec{});
    seed.size = face.font(controls.stack).size;
    const std::optional<FontSpec> chosen = desktop.dialogs.chooseFont(owner, seed, App::DigitSizes);
    if (!chosen)
        return false;

    // The stack first: the settings value takes the size from it when the panel changes.
    face.setFont(controls.stack, *chosen, swatchColour(shadeSwatch), swatchColour(controls.volumeSwatch));
    // The panel shows the chosen font's name in that font, but at the fixed panel size, so a large
    // digit size cannot overflow the panel.
    controls.fontPanel->setCaption(chosen->name);
    FontSpec panelFont = *chosen;
    panelFont.size = Form1Design::FontPanelPoints;
    controls.fontPanel->setOwnFont(panelFont);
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
    // A cancel, or an unlinked date, stops here; otherwise the date takes the time's fonts, the
    // panel's name and font, and the time's volume colour, so the linked date matches the time in
    // every part.
    const bool chosen = chooseStackFont(m_desktop, this, *m_face,
                                        {Pan2_FT, ClockFace::Time, Pan2_col_VT}, Pan2_col_Shade);
    if (!chosen || !CBox_Font->isChecked())
        return;
    m_face->copyTimeFontsToDate();
    Pan2_FD->setCaption(Pan2_FT->caption());
    if (Pan2_FT->ownFont())
        Pan2_FD->setOwnFont(*Pan2_FT->ownFont());
    Pan2_col_VD->setColour(swatchColour(Pan2_col_VT));
}

void TForm1::Pan2_FDClick()
{
    chooseStackFont(m_desktop, this, *m_face, {Pan2_FD, ClockFace::Date, Pan2_col_VD},
                    Pan2_col_Shade);
}

void TForm1::Pan2_col_VTClick()
{
    if (chooseSwatchColour(m_desktop, this, Pan2_col_VT))
        m_face->setVolumeColour(ClockFace::Time, swatchColour(Pan2_col_VT));
    // The linked date follows the time's volume colour even after a cancel.
    if (CBox_Font->isChecked()) {
        Pan2_col_VD->setColour(swatchColour(Pan2_col_VT));
        m_face->setVolumeColour(ClockFace::Date, swatchColour(Pan2_col_VD));
    }
}

void TForm1::Pan2_col_VDClick()
{
    // Unlike the time's swatch, a cancel here changes nothing, since no other stack follows the
    // date.
    if (chooseSwatchColour(m_desktop, this, Pan2_col_VD))
        m_face->setVolumeColour(ClockFace::Date, swatchColour(Pan2_col_VD));
}

void TForm1::Pan2_col_ShadeClick()
{
    if (!chooseSwatchColour(m_desktop, this, Pan2_col_Shade))
        return;
    m_face->setShadeColour(swatchColour(Pan2_col_Shade));
}

void TForm1::Pan2_col_FonClick()
{
    // The width step and the page choice run whether or not a colour was chosen, keeping the
    // "Другие" page, where this swatch sits, in front.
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
    // Linking copies the time's fonts and volume colour to the date and locks its controls, with
    // the swatch showing the mark in place of its colour.
    if (CBox_Font->isChecked()) {
        m_face->copyTimeFontsToDate();
        Pan2_FD->setEnabled(false);
        Lab2_col_VD->setEnabled(false);
        Pan2_col_VD->setEnabled(false);
        Pan2_col_VD->setCaption(Form1Design::DisabledMark);
        Pan2_col_VD->setColour(swatchColour(Pan2_col_VT));
        if (Pan2_FT->ownFont())
            Pan2_FD->setOwnFont(*Pan2_FT->ownFont());
        Pan2_FD->setCaption(Pan2_FT->caption());
    } else {
        // Unlinking only unlocks the controls and clears the mark: the date keeps the fonts and
        // colour copied while it was linked.
        Pan2_FD->setEnabled(true);
        Lab2_col_VD->setEnabled(true);
        Pan2_col_VD->setEnabled(true);
        Pan2_col_VD->setCaption(QString());
    }
}

void TForm1::CBox_FonClick()
{
    if (CBox_Fon->isChecked()) {
        // A checked box paints the background in the button-face colour and locks its swatch;
        // unchecking brings back the swatch's colour, which the swatch kept while locked.
        setColour(Colours::clBtnFace);
        Pan2_col_Fon->setCaption(Form1Design::DisabledMark);
        Pan2_col_Fon->setEnabled(false);
    } else {
        setColour(swatchColour(Pan2_col_Fon));
        Pan2_col_Fon->setCaption(QString());
        Pan2_col_Fon->setEnabled(true);
    }
    widthStep();
    PageControl1->setCurrentWidget(TSheet_Other);
}

// Narrow, then back to the options width; the height stays.
void TForm1::widthStep()
{
    setFixedWidth(ClockWidth);
    setFixedWidth(OptionsWidth);
}
