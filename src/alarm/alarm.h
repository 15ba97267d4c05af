// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>
#include <optional>

// The alarm: its time of day as the user typed it, whether it is armed, and what it does when
// it goes off. Its run (alarm_run.h) arms it, waits for its moment and rings it; the window's
// alarm page and the tray indicator show it.
class Alarm : public QObject {
    Q_OBJECT

public:
    // The highest hour and minute a typed time may name.
    static constexpr int LatestHour = 23;
    static constexpr int LatestMinute = 59;

    explicit Alarm(QObject *parent = nullptr);

    // The next time the local wall clock shows time:00 after now: today while that minute has
    // not yet passed (the running minute counts as reached), otherwise tomorrow. A time that
    // a change to summer time skips comes at the first minute that exists after it; a time
    // that the change back shows twice, at its first showing still ahead.
    static QDateTime nextMoment(QTime time, const QDateTime &now);

    // The hour and minute as typed. They are read as a time of day here, once per edit.
    void setTime(const QString &hour, const QString &minute);
    const QString &hour() const { return m_hour; }
    const QString &minute() const { return m_minute; }
    // "hour:minute" as typed, no leading zero added: how the alarm names its time.
    QString hourMinute() const;
    // "hour:minute:00" as typed, which names an unreadable time.
    QString timeText() const;
    // Empty when the typed time is no time of day.
    std::optional<QTime> time() const { return m_time; }

    bool isArmed() const { return m_armed; }
    void setArmed(bool armed);

    bool showsMessage() const { return m_showsMessage; }
    void setShowsMessage(bool shows) { m_showsMessage = shows; }
    const QString &message() const { return m_message; }
    void setMessage(const QString &message) { m_message = message; }
    bool opensFile() const { return m_opensFile; }
    void setOpensFile(bool opens) { m_opensFile = opens; }
    const QString &file() const { return m_file; }
    void setFile(const QString &file) { m_file = file; }

signals:
    void armedChanged(bool armed);

private:
    static QList<QDateTime> momentsOn(QDate day, QTime time);

    QString m_hour;
    QString m_minute;
    std::optional<QTime> m_time;
    bool m_armed = false;
    bool m_showsMessage = false;
    QString m_message;
    bool m_opensFile = false;
    QString m_file;
};
