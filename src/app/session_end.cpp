// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the desktop session: a signal or the session manager ends the clock at once.
#include "app/session_end.h"

#include "alarm/alarm.h"
#include "app/form1.h"
#include "platform/base/app_error.h"
#include "platform/desktop/unix_signals.h"
#include "platform/widgets/edit_box.h"
#include "settings/clock_settings.h"
#include "settings/settings_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QSessionManager>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
// The window whose settings the process's exit() saves: the toolkit ends the process so when
// its display goes (an X server killed or crashed), from under the event loop. A handler of
// exit() can reach nothing else.
TForm1 *windowToSaveAtExit = nullptr;

extern "C" void saveAtExit()
{
    if (TForm1 *form1 = std::exchange(windowToSaveAtExit, nullptr))
        form1->saveAtProcessExit();
}
} // namespace

SessionEnd::SessionEnd(TForm1 *form1, QObject *parent)
    : QObject(parent), m_form1(form1), m_signals(new UnixSignals({SIGTERM, SIGHUP, SIGINT}, this))
{
    static const bool exitHandled = std::atexit(saveAtExit) == 0;
    if (exitHandled)
        windowToSaveAtExit = form1;
    connect(m_signals, &UnixSignals::received, this, &SessionEnd::signalled);
    // Direct connections: the session manager waits for the answer inside the request.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        describeRestart(manager);
        m_form1->sessionSave();
    });
    connect(qApp, &QGuiApplication::saveStateRequest, this,
            [](QSessionManager &manager) { describeRestart(manager); });
    qApp->installEventFilter(this);
}

SessionEnd::~SessionEnd()
{
    if (windowToSaveAtExit == m_form1)
        windowToSaveAtExit = nullptr;
    qApp->removeEventFilter(this);
}

int SessionEnd::endingSignal()
{
    // A signal that came while the loop was ending (during the save at the close) is still
    // in the pipe: the program ends by it all the same.
    m_signals->readPending();
    return m_endingSignal;
}

QStringList SessionEnd::restartCommand(const QStringList &proposed, const QString &programPath)
{
    QStringList command = proposed;
    if (command.isEmpty())
        command << programPath;
    else
        command.front() = programPath;
    return command;
}

void SessionEnd::describeRestart(QSessionManager &manager)
{
    // The settings file lies in the current folder, so the clock must come back there.
    const QString program = QCoreApplication::applicationFilePath();
    manager.setManagerProperty(QStringLiteral("CurrentDirectory"), QDir::currentPath());
    manager.setManagerProperty(QStringLiteral("Program"), program);
    manager.setRestartCommand(restartCommand(manager.restartCommand(), program));
}

bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    // The X session manager's order to end comes as a quit that would close the windows one
    // by one, as a user's close does: that would show the note of an armed alarm and wait.
    if (watched == qApp && event->type() == QEvent::Quit && !m_form1->programEnding()) {
        m_form1->sessionEnd(QStringLiteral("the session manager ended the session"));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SessionEnd::signalled(int signalNumber)
{
    if (m_form1->sessionEnded() || m_endingSignal)
        return;
    m_endingSignal = signalNumber;
    // The program's own end is under way, its save done: it ends by the signal nonetheless.
    if (m_form1->programEnding())
        return;
    const char *name = sigabbrev_np(signalNumber);
    m_form1->sessionEnd(QStringLiteral("SIG%1 ended the session")
                            .arg(name ? QString::fromLatin1(name) : QString::number(signalNumber)));
}

// ---- The main window's part ----

namespace {
void tellOnStandardError(const QString &text)
{
    std::fprintf(stderr, "tavrix: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
} // namespace

void TForm1::sessionSave()
{
    // Before the start is complete nothing has changed since the load: nothing to keep.
    if (!m_startCompleted || !CBox_Save->isChecked())
        return;
    try {
        saveSettings();
    } catch (const AppError &error) {
        // A box now would hold up the end of the session, and nobody may be there to see it.
        tellOnStandardError(Errors::boxText(error.text()));
    }
}

void TForm1::saveAtProcessExit()
{
    if (!m_startCompleted || !m_settings->saveOnExit
        || (m_settingsSaved && *m_savedSettings == *m_settings))
        return;
    try {
        SettingsFile().save(*m_settings);
        *m_savedSettings = *m_settings;
        m_settingsSaved = true;
    } catch (const AppError &error) {
        tellOnStandardError(Errors::boxText(error.text()));
    }
}

void TForm1::sessionEnd(const QString &cause)
{
    if (m_sessionEnded)
        return;
    m_sessionEnded = true;
    // The firing stops itself when the alarm goes off: an armed alarm without it is ringing.
    const bool ringing = alarmArmed() && !Timer3->isActive();
    // Nothing more ticks: the clock, the bell and the firing all end with the session.
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    sessionSave();
    if (ringing)
        tellOnStandardError(QStringLiteral("%1 while the alarm set for %2 was ringing")
                                .arg(cause, m_alarm->hourMinute()));
    else if (alarmArmed())
        tellOnStandardError(QStringLiteral("%1: the alarm set for %2 will not ring")
                                .arg(cause, m_alarm->hourMinute()));
    if (m_endSession)
        m_endSession();
    else
        QCoreApplication::exit(0);
}

void TForm1::setEndSessionHandler(std::function<void()> handler)
{
    m_endSession = std::move(handler);
}
