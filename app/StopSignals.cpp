/*
 * A handler stores the latest stop signal's number in one atomic, which both queries read; nothing
 * clears it.
 */
#include "app/StopSignals.h"

#include <atomic>
#include <csignal>

namespace Ludo {

namespace {
std::atomic<int> received{0};
// A signal handler may use an atomic only when it needs no lock.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) { received.store(signal); }
}  // namespace

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return received.load() != 0; }
int StopSignal() { return received.load(); }

}  // namespace Ludo
