
#include "runtime/core/DeviceState.h"
#include "runtime/core/World.h"

namespace Runtime {

DeviceState& DeviceState::Current() { return World::Current().Device(); }

int DeviceState::SlotNumber(std::atomic<int>& slot) {
    int n = slot.load(std::memory_order_acquire);
    if (n >= 0) return n;
    static std::atomic<int> next{0};
    const int mine = next.fetch_add(1);
    // Two devices asking at once: the first to store its number wins, the other's goes unused.
    if (slot.compare_exchange_strong(n, mine, std::memory_order_acq_rel)) return mine;
    return n;
}

DeviceState::~DeviceState() {
    // Newest first; a value that reaches for another while it ends may make it, and it ends too.
    while (!made_.empty()) {
        const int slot = made_.back();
        made_.pop_back();
        std::unique_ptr<Entry> ending = std::move(slots_[static_cast<std::size_t>(slot)]);
        ending.reset();
    }
}

}  // namespace Runtime
