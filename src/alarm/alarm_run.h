// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/services.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

class Alarm;
class QTimer;
class QWidget;

// How the alarm rings: arming and its refusals, the moment it waits for, the bell that beeps
// each second from that moment on, the firing that shows the message, opens the file and
// disarms, and the stop asked for from the tray. The window hands its alarm button, its two
// alarm timers' ticks and the tray's click over to it.
class AlarmRun : public QObject {
    Q_OBJECT

public:
    // What the run needs of the window it rings for.
    struct Window {
        QWidget *owner = nullptr;           // of the boxes the run shows
        std::function<bool()> shown;        // false: hidden running, no window to come back to
        std::function<void()> endProgram;   // asks the event loop to end
        std::function<bool()> sessionEnded; // the desktop is going: nothing more is opened
    };

    AlarmRun(Alarm &alarm, const Desktop &desktop, Window window, QObject *parent = nullptr);

    // The bell's timer beeps every second once the moment has come; the firing's timer carries
    // out the actions once, stopping itself first. Both tick each second exactly while armed.
    QTimer *bell() const { return m_bell; }
    QTimer *firing() const { return m_firing; }

    // Arms, or refuses with a note, or disarms.
    void toggle();
    // One tick of each timer.
    void bellTick();
    void firingTick();
    // The hour or minute as typed; while armed the moment moves to their next occurrence.
    void setTime(const QString &hour, const QString &minute);
    // The stop question from the tray: Yes disarms, or in hidden running ends the program.
    void askToStop();

    // When the armed alarm rings; invalid for an idle alarm or an unreadable time.
    QDateTime moment() const { return m_moment; }
    // The moment falls on a later day than the clock shows now.
    bool ringsTomorrow() const;
    // "Звонок в  7:30", with "завтра" before "в" when it rings tomorrow.
    QString trayHint() const;
    // What the window says when it hides while armed.
    QString hiddenNote() const;

signals:
    // The moment is now on the clock's day, or on the next: the texts that name it change.
    void dayOfMomentChanged();

private:
    // The moment has come: once seen, it stays so until the alarm is armed or its time
    // typed again. An unreadable time disarms the alarm and is reported once.
    bool reached();
    void placeMoment();

    Alarm &m_alarm;
    Clock &m_clock;
    Beeper &m_beeper;
    Shell &m_shell;
    MessageBoxes &m_messages;
    Window m_window;
    QTimer *m_bell = nullptr;
    QTimer *m_firing = nullptr;
    QDateTime m_moment;
    // When the moment was placed: a clock set back before it places the moment afresh.
    QDateTime m_placedAt;
    bool m_reached = false;
    bool m_tomorrow = false;
};
