// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/app_error.h"

QString Errors::boxText(const QString &text)
{
    // "Disk full" ends in 'l', after '.', and becomes "Disk full."; "Done." and "Wait!" stay
    // unchanged.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}
