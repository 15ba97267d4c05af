// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm page, the bell and the firing.
#include "app/form1.h"

#include "platform/app_error.h"
#include "platform/bevel_panel.h"
#include "platform/edit_box.h"
#include "platform/integer_rule.h"
#include "platform/locale_formats.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <optional>

namespace {
const QString IdleCaption = QStringLiteral("Запуск");
const QString ArmedCaption = QStringLiteral("Отключить");

// One part of the alarm time: blanks, then decimal digits and nothing else.
std::optional<int> timePart(QStringView part, int highest)
{
    qsizetype i = 0;
    while (i < part.size() && part[i] == QLatin1Char(' '))
        ++i;
    if (i == part.size())
        return std::nullopt;
    int value = 0;
    for (; i < part.size(); ++i) {
        const char16_t c = part[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > highest)
            return std::nullopt;
    }
    return value;
}

// Reads "hour:minute:second" back as a time of day. The field checks let signed and
// hexadecimal texts through, which are no time.
std::optional<QTime> readTimeOfDay(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    const auto hour = timePart(parts[0], 23);
    const auto minute = timePart(parts[1], 59);
    const auto second = timePart(parts[2], 59);
    if (!hour || !minute || !second)
        return std::nullopt;
    return QTime(*hour, *minute, *second);
}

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

bool TForm1::alarmArmed() const
{
    return Pan3_Alarm->caption() == ArmedCaption;
}

bool TForm1::alarmTimeReached()
{
    const QString text = Edit3_Hour->text() + QLatin1Char(':') + Edit3_Minut->text()
        + QStringLiteral(":00");
    const auto alarmTime = readTimeOfDay(text);
    if (!alarmTime) {
        // Reported once: the disarming stops both timers, so no further tick finds it.
        if (!alarmArmed())
            return false;
        const AppError error(QStringLiteral("'%1' is not a valid time").arg(text));
        Pan3_AlarmClick();
        if (isVisible())
            throw error;
        // Hidden running has nothing left to wait for and no window to come back to.
        m_desktop.messages.error(this, Errors::boxText(error.text()));
        endProgram();
        return false;
    }
    return m_desktop.clock.now().time() >= *alarmTime;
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
    if (alarmArmed())
        RxTrayMouseMove();
}

void TForm1::Edit3_MinutChange()
{
    checkField(Edit3_Minut, 59, QStringLiteral("00"));
    if (alarmArmed())
        RxTrayMouseMove();
}

void TForm1::CBox_MessageClick()
{
    Edit3_Message->setEnabled(CBox_Message->isChecked());
}

void TForm1::CBox_OpenFileClick()
{
    const bool ticked = CBox_OpenFile->isChecked();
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
        Pan3_Alarm->setCaption(IdleCaption);
        showTrayIndicator(false);
        return;
    }
    if (!CBox_Message->isChecked() && !CBox_OpenFile->isChecked()) {
        m_desktop.messages.plain(this, QStringLiteral("Выбери действие по истечении времени."));
        return;
    }
    if (CBox_OpenFile->isChecked() && !QFileInfo(Edit3_OpenFile->text()).isFile()) {
        m_desktop.messages.plain(this, QStringLiteral("Файл для открытия не найден."));
        return;
    }
    Timer2->start();
    Timer3->start();
    Pan3_Alarm->setCaption(ArmedCaption);
    showTrayIndicator(true);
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
    if (CBox_Message->isChecked())
        m_desktop.messages.information(this, QStringLiteral("Alarm"), Edit3_Message->text());
    // The session ended while the box was open: nothing more is opened for a desktop that goes.
    if (m_sessionEnded)
        return;
    if (CBox_OpenFile->isChecked()) {
        m_desktop.beeper.beep();
        m_desktop.beeper.beep();
        // The opener may report its failure only after this reaction; the box then comes
        // by itself, if the window is still there.
        const QPointer<TForm1> form(this);
        m_desktop.shell.openPath(Edit3_OpenFile->text(), [form](const QString &fullPath) {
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
