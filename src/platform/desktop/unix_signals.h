// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <initializer_list>
#include <signal.h>
#include <vector>

class QSocketNotifier;

// Brings POSIX signals into the event loop. The handler does nothing but write the signal's
// number into a pipe; the event loop reads the pipe and reports each signal by received(), so
// whatever is done about it runs as an ordinary event, also inside a modal dialog's loop.
// One watcher at a time: the handler has a single pipe to write to.
class UnixSignals : public QObject {
    Q_OBJECT

public:
    // Catches the given signals until destroyed, then puts their former handlers back. A signal
    // ignored when this starts (nohup ignores SIGHUP for its program) stays ignored.
    explicit UnixSignals(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~UnixSignals() override;

    // The signals caught: those asked for, less the ones found ignored.
    std::vector<int> caught() const;

    // Ends the process by the signal's default action, so that whoever waits for it (a shell,
    // a session) sees it ended by that signal. Returns only if the default action is to go on.
    static void endBy(int signalNumber);

    // Reports the signals that came and are not reported yet, at once: the event loop may end
    // before it reads them.
    void readPending();

signals:
    void received(int signalNumber);

private:
    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    struct Previous {
        int number;
        struct sigaction action;
    };
    std::vector<Previous> m_previous;
};
