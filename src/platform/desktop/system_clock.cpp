// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/desktop_services.h"

QDateTime SystemClock::now() const
{
    // Read anew at each call from the system's local time.
    return QDateTime::currentDateTime();
}
