// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/compact_tab_style.h"

// Only the horizontal tab padding narrows to 10 pixels; every other metric comes from the wrapped
// style.
int CompactTabStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_TabBarTabHSpace)
        return 10;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
