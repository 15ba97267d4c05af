// SPDX-License-Identifier: GPL-3.0-or-later
// Names for screen readers: the painted stacks, the panels used as buttons, the edit boxes.
#include "app/form1.h"

#include "platform/text/painted_items.h"
#include "platform/widgets/accessible_widgets.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

void TForm1::describeControls()
{
    // Each stack is read once, by its number; the volume and shadow copies say nothing more.
    Accessibility::exposePaintedText(this, Lab1_Time_Number);
    Accessibility::exposePaintedText(this, Lab1_Date_Number);

    // The font panels show only the font's name: the group tells whose font it is.
    for (auto [panel, group, label] : {std::tuple{Pan2_FT, GBox_Time, Label1},
                                       std::tuple{Pan2_FD, GBox_Date, Label2}})
        Accessibility::nameBy(panel, [panel, group, label] {
            return group->title() + QStringLiteral(", ") + label->text() + QLatin1Char(' ')
                + panel->caption();
        });
    // A swatch shows a colour, or an "X" while it cannot be chosen: the label beside it
    // tells what it colours.
    Accessibility::nameBy(Pan2_col_VT, [this] { return GBox_Time->title() + QStringLiteral(", ") + Lab2_col_VT->text(); });
    Accessibility::nameBy(Pan2_col_VD, [this] { return GBox_Date->title() + QStringLiteral(", ") + Lab2_col_VD->text(); });
    for (auto [swatch, label] : {std::pair{Pan2_col_Shade, Lab2_col_Shade}, std::pair{Pan2_col_Fon, Lab2_col_Fon},
                                 std::pair{Pan2_col_Label, Lab2_col_Label}})
        Accessibility::nameBy(swatch, [label] { return label->text(); });

    // Edit boxes by the label beside them, or by their hint where they have none; the hint
    // stays their description.
    for (auto [edit, label] : {std::pair{Edit3_Hour, Lab3_Hour}, std::pair{Edit3_Minut, Lab3_Minut},
                               std::pair{Edit2_Long, Lab2_Long}})
        edit->setAccessibleName(label->text());
    for (EditBox *edit : {Edit3_Message, Edit3_OpenFile})
        edit->setAccessibleName(edit->toolTip());
    // The folder button shows only a picture.
    SBut_OpenFile->setAccessibleName(SBut_OpenFile->toolTip());
}
