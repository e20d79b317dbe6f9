#pragma once
// Counters of one worker, summed over workers for GET /stats. Each worker
// writes only its own (relaxed atomics on their own cache line).
#include <atomic>

namespace Ludo::Room {

struct alignas(64) WorkerStats {
    std::atomic<long> connections{0};  // open WebSocket sessions
    std::atomic<long> messagesIn{0};
    std::atomic<long> messagesOut{0};
    std::atomic<long> drops{0};         // connections closed for a fault, a limit or silence
    std::atomic<long> rooms{0};

    void Add(std::atomic<long>& counter, long n = 1) { counter.fetch_add(n, std::memory_order_relaxed); }
};

}  // namespace Ludo::Room
