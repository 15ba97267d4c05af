// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarm/alarm_run.h"

#include "alarm/alarm.h"
#include "platform/base/app_error.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

AlarmRun::AlarmRun(Alarm &alarm, const Desktop &desktop, Window window, QObject *parent)
    : QObject(parent), m_alarm(alarm), m_clock(desktop.clock), m_beeper(desktop.beeper),
      m_shell(desktop.shell), m_messages(desktop.messages), m_window(std::move(window))
{
    // The bell: from the moment on, one beep at each tick, also while the firing's message
    // is open, until the alarm is disarmed.
    m_bell = new QTimer(this);
    m_bell->setInterval(1000);
    m_bell->setTimerType(Qt::PreciseTimer);
    // The firing: at its first tick from the moment on it stops itself and carries out the
    // actions once.
    m_firing = new QTimer(this);
    m_firing->setInterval(1000);
    m_firing->setTimerType(Qt::PreciseTimer);
}

void AlarmRun::toggle()
{
    if (m_alarm.isArmed()) {
        m_bell->stop();
        m_firing->stop();
        m_moment = QDateTime();
        m_alarm.setArmed(false);
        return;
    }
    if (!m_alarm.showsMessage() && !m_alarm.opensFile()) {
        m_messages.plain(m_window.owner, QStringLiteral("Выбери действие по истечении времени."));
        return;
    }
    if (m_alarm.opensFile() && !QFileInfo(m_alarm.file()).isFile()) {
        m_messages.plain(m_window.owner, QStringLiteral("Файл для открытия не найден."));
        return;
    }
    placeMoment();
    m_bell->start();
    m_firing->start();
    m_alarm.setArmed(true);
}

void AlarmRun::setTime(const QString &hour, const QString &minute)
{
    m_alarm.setTime(hour, minute);
    if (m_alarm.isArmed())
        placeMoment();
}

void AlarmRun::placeMoment()
{
    const QDateTime now = m_clock.now();
    m_moment = m_alarm.time() ? Alarm::nextMoment(*m_alarm.time(), now) : QDateTime();
    m_placedAt = now;
    m_reached = false;
    m_tomorrow = m_moment.isValid() && m_moment.toLocalTime().date() > now.toLocalTime().date();
}

bool AlarmRun::reached()
{
    if (m_reached)
        return true;
    if (m_moment.isValid()) {
        // A clock set back before the moment finds it ahead again, as long as it has not come.
        // Set back before the moment was placed (a clock that was a day ahead, corrected), the
        // alarm waits for the next time its hour and minute come round from there.
        const QDateTime now = m_clock.now();
        if (now < m_placedAt)
            placeMoment();
        m_reached = now >= m_moment;
        return m_reached;
    }
    // Reported once: the disarming stops both timers, so no further tick finds it.
    if (!m_alarm.isArmed())
        return false;
    const AppError error(QStringLiteral("'%1' is not a valid time").arg(m_alarm.timeText()));
    toggle();
    if (m_window.shown())
        throw error;
    // Hidden running has nothing left to wait for and no window to come back to.
    m_messages.error(m_window.owner, Errors::boxText(error.text()));
    m_window.endProgram();
    return false;
}

void AlarmRun::bellTick()
{
    if (reached()) {
        m_beeper.beep();
        return;
    }
    // Past midnight, a moment that was tomorrow is today.
    const bool tomorrow = ringsTomorrow();
    if (tomorrow != m_tomorrow) {
        m_tomorrow = tomorrow;
        emit dayOfMomentChanged();
    }
}

void AlarmRun::firingTick()
{
    if (!reached())
        return;
    // First, so that ticks handled while the message box is open cannot fire again.
    m_firing->stop();
    if (m_alarm.showsMessage())
        m_messages.information(m_window.owner, QStringLiteral("Alarm"), m_alarm.message());
    // The session ended while the box was open: nothing more is opened for a desktop that goes.
    if (m_window.sessionEnded && m_window.sessionEnded())
        return;
    if (m_alarm.opensFile()) {
        m_beeper.beep();
        m_beeper.beep();
        // The opener may report its failure only after this tick; the box then comes by
        // itself, if the run is still there.
        const QPointer<AlarmRun> run(this);
        m_shell.openPath(m_alarm.file(), [run](const QString &fullPath) {
            if (run)
                run->m_messages.error(run->m_window.owner,
                                      Errors::boxText(QStringLiteral("Unable to open %1").arg(fullPath)));
        });
    }
    if (!m_window.shown())
        m_window.endProgram();
    // A stop from the tray while the message box was open has already disarmed it.
    if (m_alarm.isArmed())
        toggle();
}

void AlarmRun::askToStop()
{
    if (!m_messages.askYesNo(m_window.owner, QStringLiteral("Alarm"), QStringLiteral("Отключить Звонок?")))
        return;
    // A Yes to a question left open while the alarm went idle has nothing left to stop.
    if (!m_alarm.isArmed())
        return;
    if (m_window.shown())
        toggle();
    else
        m_window.endProgram();
}

bool AlarmRun::ringsTomorrow() const
{
    return m_moment.isValid() && m_moment.toLocalTime().date() > m_clock.now().toLocalTime().date();
}

QString AlarmRun::trayHint() const
{
    return (ringsTomorrow() ? QStringLiteral("Звонок завтра в  ") : QStringLiteral("Звонок в  "))
        + m_alarm.hourMinute();
}

QString AlarmRun::hiddenNote() const
{
    return (ringsTomorrow() ? QStringLiteral("Будильник прозвенит завтра в ")
                            : QStringLiteral("Будильник прозвенит в "))
        + m_alarm.hourMinute();
}
