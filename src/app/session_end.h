// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QSessionManager;
class TForm1;
class UnixSignals;

// Ends the clock with the desktop session: SIGTERM, SIGHUP and SIGINT (a logout, a closed
// terminal, systemd or a session manager ending the session), and the X session manager's
// order to end, which reaches the program as a quit it did not ask for itself. The session
// manager's requests to save save the look, and tell it how to bring the clock back in the
// folder whose settings file it uses. While it lives, an exit() from under the event loop (the
// toolkit's own, when the display is gone) saves the settings value, as an end of the session.
class SessionEnd : public QObject {
    Q_OBJECT

public:
    explicit SessionEnd(TForm1 *form1, QObject *parent = nullptr);
    ~SessionEnd() override;

    // The signal that ended the session, or 0: the program then ends by that signal's
    // default action, as whoever sent it expects. A signal that came while the program was
    // ending on its own (during the save at its close) counts as well.
    int endingSignal();

    // The restart command the session manager is given: the one the toolkit proposes (the
    // program as started and its session options), but with the program's full path, which
    // does not depend on the folder it is run in.
    static QStringList restartCommand(const QStringList &proposed, const QString &programPath);
    // What the session manager is told of the program: where it runs and how it comes back.
    static void describeRestart(QSessionManager &manager);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void signalled(int signalNumber);

    TForm1 *m_form1;
    UnixSignals *m_signals;
    int m_endingSignal = 0;
};
