// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Both real windows on a scripted desktop, started in a fresh current directory (where the
// settings file lives) at a set time of day.

#include "app/form1.h"
#include "help/form2.h"
#include "platform/font_spec.h"
#include "support/fake_desktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

struct WindowsFixture {
    FakeDesktop fake;
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    int programEnds = 0;

    // settingsFile: bytes of a settings file put in place before the windows are created.
    explicit WindowsFixture(QTime startTime = QTime(14, 0, 0), const QByteArray &settingsFile = {})
    {
        Fonts::installSubstitutes();
        QDir::setCurrent(folder.path());
        if (!settingsFile.isNull()) {
            QFile file(QStringLiteral("Tavrix2_0.ini"));
            file.open(QIODevice::WriteOnly);
            file.write(settingsFile);
        }
        fake.clock.set(startTime);
        form1 = std::make_unique<TForm1>(fake.desktop);
        form1->setEndProgramHandler([this] { ++programEnds; });
        form2 = std::make_unique<TForm2>(fake.desktop, App::Title, form1->windowIcon());
        form1->attachHelpWindow(form2.get());
    }

    ~WindowsFixture()
    {
        form2.reset();
        form1.reset();
        QDir::setCurrent(previousFolder);
    }

    QString settingsPath() const { return folder.filePath(QStringLiteral("Tavrix2_0.ini")); }

    // Shows the main window as the program's start does.
    bool show()
    {
        form1->show();
        return QTest::qWaitForWindowExposed(form1.get());
    }
};
