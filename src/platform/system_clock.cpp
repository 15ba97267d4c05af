/*
 * Reads the system clock anew at each call, giving local date and time.
 */
#include "platform/desktop_services.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}
