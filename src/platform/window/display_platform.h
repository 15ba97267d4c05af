// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// The windowing platform the toolkit is to use, chosen before the application object exists.
namespace DisplayPlatform {
// Wayland lets no window keep itself on top, centre itself or show a tray icon of the XEmbed
// kind. In a Wayland session the program goes through XWayland (the X11 platform), and
// through Wayland only when there is no X server, unless the user named a platform. Returns
// the platform list for QT_QPA_PLATFORM, or nothing to leave the choice to the toolkit.
QByteArray choose(const QProcessEnvironment &environment);
}
