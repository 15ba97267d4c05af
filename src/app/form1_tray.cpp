// SPDX-License-Identifier: GPL-3.0-or-later
// The tray indicator and hidden running.
#include "app/form1.h"

#include "alarm/alarm_run.h"

#include <QSystemTrayIcon>

// The desktop reports no mouse movement over a tray icon, so the hint is set whenever it
// could change instead: at arming, at each edit of the hour or minute while armed, and when
// the day turns to the alarm's.
void TForm1::RxTrayMouseMove()
{
    const QString hint = m_alarmRun->trayHint();
    if (RxTray->toolTip() != hint)
        RxTray->setToolTip(hint);
}

void TForm1::RxTrayClick()
{
    m_alarmRun->askToStop();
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
    m_desktop.messages.plain(this, m_alarmRun->hiddenNote());
}
