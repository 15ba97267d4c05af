// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Both real windows on a scripted desktop, started in a fresh current folder (where the
// settings file lives) at a set time of day. A test that meets the desktop itself replaces
// some services of the scripted one by real ones (or by fakes of its own).

#include "app/form1.h"
#include "help/form2.h"
#include "platform/base/font_spec.h"
#include "support/fake_desktop.h"
#include "support/form1_probe.h"
#include "support/form2_probe.h"
#include "support/in_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

struct WindowsFixture {
    // How the windows start; written with designated initialisers, e.g. {.dialogs = &real}.
    struct Start {
        QTime time = QTime(14, 0, 0); // on the scripted clock
        // Bytes of a settings file put in place before the windows are made; null: none.
        QByteArray settingsFile;
        // The current folder; empty: a fresh one.
        QString folder;
        // False: no help window yet; the test attaches its own maker.
        bool helpWindow = true;
        // False: the main window as its first drawing finds it, before the second half of its
        // start (which then runs once it is drawn, or when the test asks for it).
        bool startCompleted = true;
        // Services that take the place of the scripted ones; null: the scripted one.
        Clock *clock = nullptr;
        Beeper *beeper = nullptr;
        Shell *shell = nullptr;
        MessageBoxes *messages = nullptr;
        Dialogs *dialogs = nullptr;
    };

    FakeDesktop fake;
    QTemporaryDir folder;
    const QString workFolder;
    InFolder here;
    const Desktop desktop;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    int programEnds = 0;

    explicit WindowsFixture(const Start &start)
        : workFolder(start.folder.isEmpty() ? folder.path() : start.folder),
          here(workFolder),
          desktop{pick(start.clock, fake.clock), pick(start.beeper, fake.beeper),
                  pick(start.shell, fake.shell), pick(start.messages, fake.messages),
                  pick(start.dialogs, fake.dialogs)}
    {
        Fonts::installSubstitutes();
        if (!start.settingsFile.isNull()) {
            QFile file(QStringLiteral("Tavrix2_0.ini"));
            file.open(QIODevice::WriteOnly);
            file.write(start.settingsFile);
        }
        fake.clock.set(start.time);
        form1 = std::make_unique<TForm1>(desktop);
        form1->setEndProgramHandler([this] { ++programEnds; });
        if (start.startCompleted)
            form1->completeStart();
        if (start.helpWindow) {
            form2 = std::make_unique<TForm2>(desktop, App::Title, form1->windowIcon());
            form1->attachHelpWindow(form2.get());
        }
    }

    explicit WindowsFixture(QTime startTime = QTime(14, 0, 0), const QByteArray &settingsFile = {})
        : WindowsFixture(Start{.time = startTime, .settingsFile = settingsFile})
    {
    }

    // The help window goes first, as at the program's end; the folder is left after both.
    ~WindowsFixture()
    {
        form2.reset();
        form1.reset();
    }

    QString settingsPath() const { return QDir(workFolder).filePath(QStringLiteral("Tavrix2_0.ini")); }

    // Shows the main window as the program's start does.
    bool show()
    {
        form1->show();
        return QTest::qWaitForWindowExposed(form1.get());
    }

private:
    template <typename Service, typename Fake>
    static Service &pick(Service *replacement, Fake &fake)
    {
        return replacement ? *replacement : fake;
    }
};
