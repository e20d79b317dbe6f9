// The pool that serves the HTTPS connections: a connection that holds its thread (a client
// that sends nothing) must not keep the next one waiting, up to the pool's limit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "http/ConnectionPool.h"

using DevBackend::ConnectionPool;
using namespace std::chrono_literals;

namespace {

// Jobs that hold their thread until released, as a silent connection does.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int started = 0;

    void Hold() {
        std::unique_lock lock(mutex);
        ++started;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    bool WaitStarted(int n, std::chrono::milliseconds within) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, within, [&] { return started >= n; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

}  // namespace

TEST(ConnectionPool, EveryJobStartsAtOnceWhileTheThreadsKeptReadyAreAllHeld) {
    Gate gate;
    ConnectionPool pool(2, 16);
    for (int n = 0; n < 10; ++n) pool.enqueue([&] { gate.Hold(); });
    EXPECT_TRUE(gate.WaitStarted(10, 2s)) << "only " << gate.started << " of 10 started";
    gate.Open();
    pool.shutdown();
}

TEST(ConnectionPool, AtItsLimitAJobWaitsForAThreadAndShutdownRunsWhatIsQueued) {
    Gate gate;
    std::atomic<int> queuedRan{0};
    ConnectionPool pool(1, 2);
    pool.enqueue([&] { gate.Hold(); });
    pool.enqueue([&] { gate.Hold(); });
    ASSERT_TRUE(gate.WaitStarted(2, 2s));
    pool.enqueue([&] { ++queuedRan; });
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(queuedRan, 0) << "a third thread was started beyond the limit";
    gate.Open();
    pool.shutdown();
    EXPECT_EQ(queuedRan, 1);
}
