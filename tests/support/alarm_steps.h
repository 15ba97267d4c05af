// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Steps and checks of the alarm shared by its tests.

#include "platform/widgets/bevel_panel.h"
#include "support/windows_fixture.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <QTimer>

inline const QString Idle = QStringLiteral("Запуск");
inline const QString Armed = QStringLiteral("Отключить");

// A file in the fixture's folder that the file action may open.
inline QString makeFile(const WindowsFixture &w, const QString &name = QStringLiteral("wake.txt"))
{
    const QString path = w.folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("up\n");
    return path;
}

// One second: a tick of each timer that runs, the bell's first.
inline void tick(WindowsFixture &w)
{
    w.fake.clock.advance(1000);
    if (ui(w.form1).Timer2->isActive())
        ui(w.form1).Timer2Timer();
    if (ui(w.form1).Timer3->isActive())
        ui(w.form1).Timer3Timer();
}

// Empty when the alarm is idle: "Запуск" shows and neither the bell's nor the firing's timer
// runs; otherwise what is not so.
inline QString alarmNotIdle(const TForm1 *form)
{
    QStringList wrong;
    if (ui(form).Pan3_Alarm->caption() != Idle)
        wrong << QStringLiteral("the button shows \"%1\"").arg(ui(form).Pan3_Alarm->caption());
    if (ui(form).Timer2->isActive())
        wrong << QStringLiteral("the bell's timer runs");
    if (ui(form).Timer3->isActive())
        wrong << QStringLiteral("the firing's timer runs");
    return wrong.join(QStringLiteral(", "));
}

// The options shown with the file action on: the "..." button can be pressed.
inline void showFileButton(TForm1 *form)
{
    ui(form).Pan1_OptionClick();
    ui(form).CBox_OpenFile->setChecked(true);
}

// Cancels each file dialog of the window soon after it shows, and counts them.
class FileDialogCanceller {
public:
    explicit FileDialogCanceller(QWidget *window)
    {
        QObject::connect(&m_poll, &QTimer::timeout, window, [this, window] {
            for (QFileDialog *dialog : window->findChildren<QFileDialog *>())
                if (dialog->isVisible()) {
                    ++cancelled;
                    dialog->reject();
                }
        });
        m_poll.start(20);
    }

    int cancelled = 0;

private:
    QTimer m_poll;
};
