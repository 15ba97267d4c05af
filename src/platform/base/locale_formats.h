// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The user's regional formats, as the C library gives them: the long time format (hours,
// minutes and seconds, never a time zone) and the short date format.
namespace LocaleFormats {
QString longTime(QTime time);
QString shortDate(QDate date);
// The hour and the minute as two digits each.
QString twoDigitHour(QTime time);
QString twoDigitMinute(QTime time);
} // namespace LocaleFormats
