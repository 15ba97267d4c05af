// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/locale_formats.h"

#include <algorithm>
#include <clocale>
#include <ctime>
#include <langinfo.h>

namespace {
QString format(const char *pattern, const std::tm &moment)
{
    char buffer[128];
    const size_t length = std::strftime(buffer, sizeof buffer, pattern, &moment);
    // Most times are plain ASCII, which every local encoding the toolkit reads spells alike:
    // read without the decoder, a tick's text takes half the work.
    if (std::all_of(buffer, buffer + length, [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(buffer, qsizetype(length));
    return QString::fromLocal8Bit(buffer, qsizetype(length));
}

// Read once: the patterns do not change while the program runs.
const char *timePattern()
{
    static const std::string pattern = [] {
        const char *p = nl_langinfo(T_FMT);
        return std::string(p && *p ? p : "%H:%M:%S");
    }();
    return pattern.c_str();
}

const char *datePattern()
{
    static const std::string pattern = [] {
        const char *p = nl_langinfo(D_FMT);
        return std::string(p && *p ? p : "%m/%d/%y");
    }();
    return pattern.c_str();
}
} // namespace

QString LocaleFormats::longTime(QTime time)
{
    std::tm moment{};
    moment.tm_hour = time.hour();
    moment.tm_min = time.minute();
    moment.tm_sec = time.second();
    moment.tm_mday = 1;
    moment.tm_year = 100;
    return format(timePattern(), moment);
}

QString LocaleFormats::shortDate(QDate date)
{
    std::tm moment{};
    moment.tm_mday = date.day();
    moment.tm_mon = date.month() - 1;
    moment.tm_year = date.year() - 1900;
    moment.tm_wday = date.dayOfWeek() % 7;
    moment.tm_yday = date.dayOfYear() - 1;
    return format(datePattern(), moment);
}

QString LocaleFormats::twoDigitHour(QTime time)
{
    return QStringLiteral("%1").arg(time.hour(), 2, 10, QLatin1Char('0'));
}

QString LocaleFormats::twoDigitMinute(QTime time)
{
    return QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
}
