// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Monitors plugged in, unplugged or resized while the application runs, on the offscreen
// platform. A test that includes this links Qt6::GuiPrivate for the platform's interface.

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <qpa/qplatformnativeinterface.h>

// Gives the offscreen platform a new list of screens (its JSON list, as in offscreen_screens.h);
// a screen keeps its identity by its name. False off the offscreen platform.
inline bool setOffscreenScreens(const QByteArray &screens)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    using Configure = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    auto configure = native ? reinterpret_cast<Configure>(native->nativeResourceForIntegration("setConfiguration"))
                            : nullptr;
    if (!configure)
        return false;
    configure(QJsonDocument::fromJson(R"({"screens": )" + screens + "}").object(), native);
    return true;
}
