// SPDX-License-Identifier: GPL-3.0-or-later
// The tray indicator and hidden running.
#include "app/form1.h"

#include "alarm/alarm.h"

#include <QSystemTrayIcon>

// The desktop reports no mouse movement over a tray icon, so the hint is set whenever it
// could change instead: at arming and at each edit of the hour or minute while armed.
void TForm1::RxTrayMouseMove()
{
    const QString hint = QStringLiteral("Звонок в  ") + m_alarm->hour() + QLatin1Char(':')
        + m_alarm->minute();
    if (RxTray->toolTip() != hint)
        RxTray->setToolTip(hint);
}

void TForm1::RxTrayClick()
{
    if (!m_desktop.messages.askYesNo(this, QStringLiteral("Alarm"), QStringLiteral("Отключить Звонок?")))
        return;
    // A Yes to a question left open while the alarm went idle has nothing left to stop.
    if (!alarmArmed())
        return;
    if (isVisible())
        Pan3_AlarmClick();
    else
        endProgram();
}

void TForm1::showTrayIndicator(bool shown)
{
    if (shown)
        RxTrayMouseMove();
    RxTray->setVisible(shown);
}

void TForm1::closeWhileArmed()
{
    hide();
    m_desktop.messages.plain(this, QStringLiteral("Будильник прозвенит в ") + m_alarm->hour()
                                       + QLatin1Char(':') + m_alarm->minute());
}
