// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm page; its bell and firing are the alarm's run (alarm/alarm_run.h).
#include "app/form1.h"

#include "alarm/alarm.h"
#include "alarm/alarm_run.h"
#include "app/form1_design.h"
#include "platform/base/integer_rule.h"
#include "platform/base/locale_formats.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"

#include <QCheckBox>
#include <QTime>
#include <QToolButton>

namespace {
// The field check of an hour or minute box: a text that is no whole number up to the limit
// gives way to the reset text, selected so that the next key replaces it.
void checkField(EditBox *edit, int highest, const QString &resetText)
{
    const auto value = IntegerRule::read(edit->text());
    if (value && *value <= highest)
        return;
    edit->setText(resetText);
    edit->selectAll();
}
} // namespace

QString TForm1::alarmCaption(bool armed)
{
    return armed ? QStringLiteral("Отключить") : QStringLiteral("Запуск");
}

bool TForm1::alarmArmed() const
{
    return m_alarm->isArmed();
}

void TForm1::showAlarmState(bool armed)
{
    Pan3_Alarm->setCaption(alarmCaption(armed));
    showTrayIndicator(armed);
}

void TForm1::TSheet_AlarmShow()
{
    // An armed alarm keeps the time the user gave it: a prefill would make it the current
    // minute, which is reached at the next tick.
    if (alarmArmed())
        return;
    // One reading of the clock for both boxes, so the hour and minute belong together.
    const QTime now = m_desktop.clock.now().time();
    Edit3_Hour->setText(LocaleFormats::twoDigitHour(now));
    Edit3_Minut->setText(LocaleFormats::twoDigitMinute(now));
}

void TForm1::Edit3_HourChange()
{
    checkField(Edit3_Hour, Alarm::LatestHour, Form1Design::HourText);
    m_alarmRun->setTime(Edit3_Hour->text(), Edit3_Minut->text());
    if (alarmArmed())
        RxTrayMouseMove();
}

void TForm1::Edit3_MinutChange()
{
    checkField(Edit3_Minut, Alarm::LatestMinute, Form1Design::MinuteText);
    m_alarmRun->setTime(Edit3_Hour->text(), Edit3_Minut->text());
    if (alarmArmed())
        RxTrayMouseMove();
}

void TForm1::CBox_MessageClick()
{
    m_alarm->setShowsMessage(CBox_Message->isChecked());
    Edit3_Message->setEnabled(CBox_Message->isChecked());
}

void TForm1::CBox_OpenFileClick()
{
    const bool ticked = CBox_OpenFile->isChecked();
    m_alarm->setOpensFile(ticked);
    Edit3_OpenFile->setEnabled(ticked);
    SBut_OpenFile->setEnabled(ticked);
}

void TForm1::SBut_OpenFileClick()
{
    if (const auto path = m_desktop.dialogs.chooseFile(this, Edit3_OpenFile->text()))
        Edit3_OpenFile->setText(*path);
}

// The alarm's run arms, refuses, disarms, rings and fires; the window hands it its events.
void TForm1::Pan3_AlarmClick()
{
    m_alarmRun->toggle();
}

bool TForm1::Edit3_HourKeyPress(QChar key)
{
    if (key != QChar(13))
        return false;
    Pan3_AlarmClick();
    return true;
}

void TForm1::Timer2Timer()
{
    m_alarmRun->bellTick();
}

void TForm1::Timer3Timer()
{
    m_alarmRun->firingTick();
}
