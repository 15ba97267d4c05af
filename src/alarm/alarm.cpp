// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarm/alarm.h"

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

Alarm::Alarm(QObject *parent) : QObject(parent) {}

void Alarm::setTime(const QString &hour, const QString &minute)
{
    m_hour = hour;
    m_minute = minute;
    // A colon typed into a box makes the whole text no time, as it would if read as one.
    const bool colon = hour.contains(QLatin1Char(':')) || minute.contains(QLatin1Char(':'));
    const auto h = timePart(hour, 23);
    const auto m = timePart(minute, 59);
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

Alarm::Due Alarm::dueAt(QTime now) const
{
    if (!m_time)
        return Due::Unreadable;
    return now >= *m_time ? Due::Yes : Due::No;
}

void Alarm::setArmed(bool armed)
{
    if (m_armed == armed)
        return;
    m_armed = armed;
    emit armedChanged(armed);
}
