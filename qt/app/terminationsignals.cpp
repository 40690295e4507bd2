#include "app/terminationsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Written by the handler, read by the object's thread.
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t shuttingDown = 0;
void (*volatile inHandlerCall)() noexcept = nullptr;

extern "C" void takeTerminationSignal(int signal)
{
    if (shuttingDown) {
        // The orderly shutdown is already running: this one ends the process
        // by the default action as soon as the handler returns.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    shuttingDown = 1;
    const int savedErrno = errno;
    if (inHandlerCall)
        inHandlerCall();
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, void (*inHandler)() noexcept,
                                       QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    shuttingDown = 0;
    inHandlerCall = inHandler;
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = takeTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        sigaction(handledSignals[i], &action, &m_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // The handlers go before the pipe they write to.
    for (std::size_t i = 0; i < std::size(handledSignals); ++i)
        sigaction(handledSignals[i], &m_previous[i], nullptr);
    inHandlerCall = nullptr;
    delete m_notifier;
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::shutdownBegun() { shuttingDown = 1; }

void TerminationSignals::readSignals()
{
    unsigned char number = 0;
    while (read(signalPipe[0], &number, 1) == 1)
        m_onSignal(number);
}
