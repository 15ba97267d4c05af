// SPDX-License-Identifier: GPL-3.0-or-later
// The layered digits: time and date refresh, shadow placement and the volume switch.
#include "app/form1.h"

#include "display/clock_face.h"
#include "platform/base/integer_rule.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

namespace {
// From a reading of the clock to a few milliseconds after the next turn of the second, so
// each second shows on time and none is skipped or shown twice.
int delayToNextSecond(QTime now)
{
    return 1000 - now.msec() + 5;
}
} // namespace

void TForm1::scheduleTimeRefresh()
{
    // A tick schedules the next one from its own reading of the clock; this is for the start
    // and for a tick that failed before it could.
    if (m_clockStopped || Timer1->isActive())
        return;
    Timer1->start(delayToNextSecond(m_desktop.clock.now().time()));
}

void TForm1::Timer1Timer()
{
    // One reading of the clock per tick: the time and the date shown, and the wait for the
    // next second. The date follows the day in every mode, so that it is right whenever the
    // date area shows.
    const QDateTime now = m_desktop.clock.now();
    if (!m_clockStopped)
        Timer1->start(delayToNextSecond(now.time()));
    m_face->showNow(now);
}

void TForm1::refreshDate()
{
    m_face->showDate(m_desktop.clock.now().date());
}

void TForm1::Edit2_LongChange()
{
    Edit2_Long->selectAll();
    // Each write of "9" re-enters this placement, which then places the shadows at 9.
    if (!distanceTheBoxTakes(Edit2_Long->text()))
        Edit2_Long->setText(QString::number(DistanceForBadText));
    m_face->placeShadows(IntegerRule::toInt(Edit2_Long->text()));
}

std::optional<int> TForm1::distanceTheBoxTakes(QStringView text)
{
    const auto distance = IntegerRule::read(text);
    if (distance && *distance <= DistanceForBadText)
        return *distance;
    return std::nullopt;
}

void TForm1::CBox_VClick()
{
    const bool volumeOn = !CBox_V->isChecked();
    m_face->setVolumeShown(volumeOn);
    Lab2_col_VT->setEnabled(volumeOn);
    Pan2_col_VT->setVisible(volumeOn);
    Edit2_LongChange();
}
