// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Offscreen screens side by side, of the test's own making: the platform reads them from a
// file when the application is made.

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

inline QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Runs the test on the screens of `screens` (the offscreen platform's JSON list), each scaled
// by its factor in `factors` ("name=factor;…").
template <typename Test>
int execOnScreens(int argc, char *argv[], const char *screens, const char *factors)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": )" + QByteArray(screens) + "}");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCREEN_SCALE_FACTORS", factors);
    QApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
