/*
 * Turns process signals into one call of the given callback from the Qt event loop. The handler
 * writes a byte to a process-wide socket pair, whose other end a socket notifier watches and
 * answers through received(). As that pair is shared by the whole process, the code supports one
 * instance at a time.
 */
#include "platform/appkit/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace appkit {
namespace {

int signalPipe[2] = {-1, -1};
constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

void writeSignalByte(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> terminate, QObject* parent)
    : QObject(parent), m_terminate(std::move(terminate)) {
    // Non-blocking ends keep the handler from stalling on a full buffer and let the drain loop in
    // received() end.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::received);
    struct sigaction action = {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // Default actions return first, so no handler writes to a closed descriptor.
    for (int signal : handledSignals)
        std::signal(signal, SIG_DFL);
    if (signalPipe[0] >= 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

void TerminationSignals::received() {
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    // Reached if the callback runs a nested event loop or returns without quitting; the exit
    // status is 143.
    if (m_terminating) {
        ::_exit(128 + SIGTERM);
    }
    m_terminating = true;
    if (m_terminate) m_terminate();
}

} // namespace appkit
