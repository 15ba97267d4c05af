// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarm/alarm.h"

#include <algorithm>

namespace {
// One part of the alarm time: blanks, then decimal digits and nothing else. The hour and
// minute boxes let signed and hexadecimal texts through, which are no time.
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
} // namespace

// The moments of a day at which the local wall clock shows time: one on most days, two when
// the clock is set back over it, and the first minute after it when the clock skips it.
QList<QDateTime> Alarm::momentsOn(QDate day, QTime time)
{
    QDateTime moment(day, time);
    if (!moment.isValid()) {
        // Skipped: walk on to the first minute the clock shows (a skip lasts an hour or so;
        // a skipped day is the longest there has been).
        QDateTime probe = moment;
        for (int minute = 1; minute <= 2 * 24 * 60 && !probe.isValid(); ++minute) {
            const qint64 seconds = QTime(0, 0).secsTo(time) + minute * 60LL;
            probe = QDateTime(day.addDays(seconds / 86400), QTime(0, 0).addSecs(int(seconds % 86400)));
        }
        return {probe};
    }
    // The same wall time up to two hours before and after, where the clock is set back.
    QList<QDateTime> moments{moment};
    for (const int shift : {-7200, -3600, -1800, 1800, 3600, 7200}) {
        const QDateTime other = QDateTime::fromMSecsSinceEpoch(moment.toMSecsSinceEpoch() + shift * 1000LL);
        if (other.date() == day && other.time() == time && !moments.contains(other))
            moments << other;
    }
    std::sort(moments.begin(), moments.end());
    return moments;
}

Alarm::Alarm(QObject *parent) : QObject(parent) {}

void Alarm::setTime(const QString &hour, const QString &minute)
{
    m_hour = hour;
    m_minute = minute;
    // A colon typed into a box makes the whole text no time, as it would if read as one.
    const bool colon = hour.contains(QLatin1Char(':')) || minute.contains(QLatin1Char(':'));
    const auto h = timePart(hour, LatestHour);
    const auto m = timePart(minute, LatestMinute);
    m_time = (!colon && h && m) ? std::optional(QTime(*h, *m)) : std::nullopt;
}

QString Alarm::hourMinute() const
{
    return m_hour + QLatin1Char(':') + m_minute;
}

QString Alarm::timeText() const
{
    return hourMinute() + QStringLiteral(":00");
}

QDateTime Alarm::nextMoment(QTime time, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    for (const QDate day : {today, today.addDays(1)})
        for (const QDateTime &moment : momentsOn(day, time))
            if (moment.addSecs(60) > now)
                return moment;
    // Not reached: each day has the time, or a minute after the one it skips.
    return momentsOn(today.addDays(2), time).value(0);
}

void Alarm::setArmed(bool armed)
{
    if (m_armed == armed)
        return;
    m_armed = armed;
    emit armedChanged(armed);
}
