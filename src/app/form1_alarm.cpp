// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm page, the bell and the firing.
#include "app/form1.h"

#include "platform/app_error.h"
#include "platform/bevel_panel.h"
#include "platform/edit_box.h"
#include "platform/integer_rule.h"
#include "platform/locale_formats.h"
#include "alarm/alarm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <optional>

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

bool TForm1::alarmTimeReached()
{
    const Alarm::Due due = m_alarm->dueAt(m_desktop.clock.now().time());
    if (due != Alarm::Due::Unreadable)
        return due == Alarm::Due::Yes;
    // Reported once: the disarming stops both timers, so no further tick finds it.
    if (!alarmArmed())
        return false;
    const AppError error(QStringLiteral("'%1' is not a valid time").arg(m_alarm->timeText()));
    Pan3_AlarmClick();
    if (isVisible())
        throw error;
    // Hidden running has nothing left to wait for and no window to come back to.
    m_desktop.messages.error(this, Errors::boxText(error.text()));
    endProgram();
    return false;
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
    checkField(Edit3_Hour, 23, QStringLiteral("12"));
    m_alarm->setTime(Edit3_Hour->text(), Edit3_Minut->text());
    if (alarmArmed())
        RxTrayMouseMove();
}

void TForm1::Edit3_MinutChange()
{
    checkField(Edit3_Minut, 59, QStringLiteral("00"));
    m_alarm->setTime(Edit3_Hour->text(), Edit3_Minut->text());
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

void TForm1::Pan3_AlarmClick()
{
    if (alarmArmed()) {
        Timer2->stop();
        Timer3->stop();
        m_alarm->setArmed(false);
        return;
    }
    if (!m_alarm->showsMessage() && !m_alarm->opensFile()) {
        m_desktop.messages.plain(this, QStringLiteral("Выбери действие по истечении времени."));
        return;
    }
    if (m_alarm->opensFile() && !QFileInfo(m_alarm->file()).isFile()) {
        m_desktop.messages.plain(this, QStringLiteral("Файл для открытия не найден."));
        return;
    }
    Timer2->start();
    Timer3->start();
    m_alarm->setArmed(true);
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
    if (alarmTimeReached())
        m_desktop.beeper.beep();
}

void TForm1::Timer3Timer()
{
    if (!alarmTimeReached())
        return;
    // First, so that ticks handled while the message box is open cannot fire again.
    Timer3->stop();
    if (m_alarm->showsMessage())
        m_desktop.messages.information(this, QStringLiteral("Alarm"), m_alarm->message());
    // The session ended while the box was open: nothing more is opened for a desktop that goes.
    if (m_sessionEnded)
        return;
    if (m_alarm->opensFile()) {
        m_desktop.beeper.beep();
        m_desktop.beeper.beep();
        // The opener may report its failure only after this reaction; the box then comes
        // by itself, if the window is still there.
        const QPointer<TForm1> form(this);
        m_desktop.shell.openPath(m_alarm->file(), [form](const QString &fullPath) {
            if (form)
                form->m_desktop.messages.error(
                    form, Errors::boxText(QStringLiteral("Unable to open %1").arg(fullPath)));
        });
    }
    if (!isVisible())
        endProgram();
    // A stop from the tray while the message box was open has already disarmed it.
    if (alarmArmed())
        Pan3_AlarmClick();
}
