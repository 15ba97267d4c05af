// SPDX-License-Identifier: GPL-3.0-or-later
// The layered digits: time and date refresh, shadow placement and the volume switch.
#include "app/form1.h"

#include "display/digit_stack.h"

#include "platform/bevel_panel.h"
#include "platform/edit_box.h"
#include "platform/integer_rule.h"
#include "platform/locale_formats.h"
#include "platform/painted_items.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

namespace {
void writeStack(PaintedLabel *number, std::initializer_list<PaintedLabel *> copies, const QString &text)
{
    number->setText(text);
    for (PaintedLabel *copy : copies)
        copy->setText(number->text());
}
} // namespace

void TForm1::scheduleTimeRefresh()
{
    if (m_clockStopped)
        return;
    // A few milliseconds after the next turn of the second, so each second shows on time
    // and none is skipped or shown twice.
    const int msec = m_desktop.clock.now().time().msec();
    Timer1->start(1000 - msec + 5);
}

void TForm1::Timer1Timer()
{
    writeStack(Lab1_Time_Number, {Lab1_Time_Shade, Lab1_TV1, Lab1_TV2, Lab1_TV3},
               LocaleFormats::longTime(m_desktop.clock.now().time()));
}

void TForm1::refreshDate()
{
    writeStack(Lab1_Date_Number, {Lab1_Date_Shade, Lab1_DV1, Lab1_DV2, Lab1_DV3},
               LocaleFormats::shortDate(m_desktop.clock.now().date()));
}

void TForm1::Edit2_LongChange()
{
    Edit2_Long->selectAll();
    const auto distance = IntegerRule::read(Edit2_Long->text());
    // Each write of "9" re-enters this placement, which then places the shadows at 9.
    if (!distance)
        Edit2_Long->setText(QStringLiteral("9"));
    if (distance && *distance > 9)
        Edit2_Long->setText(QStringLiteral("9"));

    const bool volumeOff = CBox_V->isChecked();
    const PaintedLabel *timeBase = volumeOff ? Lab1_Time_Number : Lab1_TV3;
    const PaintedLabel *dateBase = volumeOff ? Lab1_Date_Number : Lab1_DV3;
    const int d = IntegerRule::toInt(Edit2_Long->text());
    Lab1_Time_Shade->setLeft(timeBase->left() + d);
    Lab1_Time_Shade->setTop(timeBase->top() + d);
    Lab1_Date_Shade->setLeft(dateBase->left() + d);
    Lab1_Date_Shade->setTop(dateBase->top() + d);
    timeStack().fitTogether();
    dateStack().fitTogether();
}

void TForm1::CBox_VClick()
{
    const bool volumeOn = !CBox_V->isChecked();
    for (PaintedLabel *layer : {Lab1_TV1, Lab1_TV2, Lab1_TV3, Lab1_DV1, Lab1_DV2, Lab1_DV3})
        layer->setVisible(volumeOn);
    Lab2_col_VT->setEnabled(volumeOn);
    Pan2_col_VT->setVisible(volumeOn);
    Edit2_LongChange();
}

DigitStack TForm1::timeStack() const
{
    return {Lab1_Time_Number, Lab1_Time_Shade, {Lab1_TV1, Lab1_TV2, Lab1_TV3}};
}

DigitStack TForm1::dateStack() const
{
    return {Lab1_Date_Number, Lab1_Date_Shade, {Lab1_DV1, Lab1_DV2, Lab1_DV3}};
}
