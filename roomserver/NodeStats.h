#pragma once
// Counters of one worker, summed over workers for GET /stats and /metrics. Each worker
// writes only its own (relaxed atomics on their own cache line).
#include "roomprotocol/Protocol.h"

#include <array>
#include <atomic>

namespace Ludo::Room {

// Why a WebSocket session ended: a code the server closed it with (by the core's or a
// limit's decision, Ok for the client's own Disconnect), or what the transport saw.
enum class CloseCause : int {
    PeerClosed = 40,   // a close frame or the end of the stream, with no Disconnect first
    Lost = 41,         // a transport error (reset, write failure)
    IdleTimeout = 42,  // WebSocket silence for idle_timeout_ms
};
constexpr int CloseCauseSlots = 43;
constexpr int CauseSlot(ErrorCode code) { return static_cast<int>(code); }
constexpr int CauseSlot(CloseCause cause) { return static_cast<int>(cause); }
// The label of a cause in /metrics; null for a slot no cause uses.
const char* CauseLabel(int slot);

struct alignas(64) WorkerStats {
    std::atomic<long> connections{0};  // open WebSocket sessions
    std::atomic<long> opened{0};       // sessions opened since start
    std::atomic<long> messagesIn{0};
    std::atomic<long> messagesOut{0};
    std::atomic<long> drops{0};         // connections closed for a fault, a limit or silence
    std::atomic<long> refused{0};       // connections closed at once: past the descriptor reserve
    std::atomic<long> rooms{0};
    std::array<std::atomic<long>, CloseCauseSlots> closes{};

    // Only the worker's own thread writes: a plain load and store, no locked instruction.
    void Add(std::atomic<long>& counter, long n = 1) {
        counter.store(counter.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
    }
};

}  // namespace Ludo::Room
