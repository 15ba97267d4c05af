// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/unix_signals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The write end of the watcher's pipe, for the handler: a handler can reach nothing else.
std::atomic<int> pipeForHandler{-1};
// A handler may use only a lock-free atomic, and this is checked at compile time.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void writeSignalNumber(int signalNumber)
{
    // errno is kept because write may change it under the code that the signal interrupted.
    const int savedErrno = errno;
    const int fd = pipeForHandler.load(std::memory_order_relaxed);
    if (fd >= 0) {
        // One byte per signal: a write that small is atomic on a pipe, so readPending never sees
        // part of one.
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a report waiting to be read; this one may go.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}
} // namespace

UnixSignals::UnixSignals(std::initializer_list<int> signalNumbers, QObject *parent) : QObject(parent)
{
    // A second watcher would take the single pipe from the first.
    Q_ASSERT(pipeForHandler.load() < 0);
    // Without a pipe (no descriptors left) the signals keep their former handlers.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignals::readPending);
    // Published before any handler is installed, so the first signal caught already finds the
    // pipe.
    pipeForHandler.store(m_pipe[1]);

    for (int number : signalNumbers) {
        struct sigaction previous {};
        // A signal whose state cannot be read, or that is found ignored, keeps its handler and
        // stays out of caught().
        if (::sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = writeSignalNumber;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        // Only installed handlers are recorded, so the destructor puts back exactly what was
        // replaced.
        if (::sigaction(number, &action, &previous) == 0)
            m_previous.push_back({number, previous});
    }
}

UnixSignals::~UnixSignals()
{
    // Empty when pipe2 failed, since the constructor returned before catching anything.
    for (const Previous &previous : m_previous)
        ::sigaction(previous.number, &previous.action, nullptr);
    if (m_pipe[0] < 0)
        return;
    pipeForHandler.store(-1);
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

std::vector<int> UnixSignals::caught() const
{
    std::vector<int> numbers;
    for (const Previous &previous : m_previous)
        numbers.push_back(previous.number);
    return numbers;
}

void UnixSignals::readPending()
{
    unsigned char bytes[64];
    ssize_t count;
    // The pipe is non-blocking, so the loop ends once it is drained; an interrupted read is tried
    // again.
    while ((count = ::read(m_pipe[0], bytes, sizeof bytes)) > 0 || (count < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < count; ++i)
            emit received(bytes[i]);
    }
}

void UnixSignals::endBy(int signalNumber)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
}
