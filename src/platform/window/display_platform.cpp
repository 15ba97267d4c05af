// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/display_platform.h"

QByteArray DisplayPlatform::choose(const QProcessEnvironment &environment)
{
    // A platform the user named wins: the empty result leaves the toolkit's own choice alone.
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    const bool wayland = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")
                         || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // The listed platforms are tried in order: X11 first, Wayland only if no X server answers.
    return wayland ? QByteArrayLiteral("xcb;wayland") : QByteArray();
}
