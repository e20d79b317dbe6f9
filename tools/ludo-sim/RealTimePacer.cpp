#include "tools/ludo-sim/RealTimePacer.h"

#include <thread>

#include "net/http/HttpClient.h"
#include "runtime/core/World.h"

namespace Ludo::Sim {

void RealTimePacer::Watch(int device) {
    // The client first: its poll runs before the count is read, and no hook is added
    // while the world runs its hooks.
    Net::HttpClient::Device();
    Runtime::World::Current().AddHook(Runtime::FrameStage::Input, [this, device] { Frame(device); });
}

void RealTimePacer::Frame(int device) {
    inFlight_[device] = Net::HttpClient::Device().InFlight();
    // Device 0 is stepped first in every frame: holding it holds the whole lockstep.
    if (device != 0) return;
    bool busy = false;
    for (auto& n : inFlight_) busy |= n > 0;
    const double now = Runtime::World::Current().GetClock().Time();
    if (!busy) {
        pacing_ = false;
        return;
    }
    if (!pacing_) {
        pacing_ = true;
        realStart_ = std::chrono::steady_clock::now();
        virtualStart_ = now;
        return;
    }
    ++pacedFrames_;
    std::this_thread::sleep_until(realStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(now - virtualStart_)));
}

}  // namespace Ludo::Sim
