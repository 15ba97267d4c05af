// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The process's local time zone set for a while, as TZ sets it for the whole program, and the
// one it had before put back afterwards.

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>
#include <ctime>

class LocalZone {
public:
    explicit LocalZone(const char *zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

    // New York as the tests know it: five hours behind UTC in winter, four in summer. False
    // when the machine's zone data does not have it.
    static bool isNewYork()
    {
        return QDateTime(QDate(2026, 1, 15), QTime(12, 0)).offsetFromUtc() == -5 * 3600
            && QDateTime(QDate(2026, 7, 15), QTime(12, 0)).offsetFromUtc() == -4 * 3600;
    }

private:
    bool m_hadZone;
    QByteArray m_previous;
};
