#include "tools/ludo-sim/RealTimePacer.h"

#include <thread>

#include "net/http/HttpClient.h"
#include "runtime/core/World.h"

namespace Ludo::Sim {

namespace {
using Clock = std::chrono::steady_clock;
// Further behind real time than this, the pacer starts afresh instead of running frames
// unheld until game time has caught up.
constexpr std::chrono::milliseconds kLongestLag{250};
}  // namespace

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
    const int rate = busy ? 1 : speed_;
    const double now = Runtime::World::Current().GetClock().Time();
    if (rate == 0) {
        rate_ = 0;
        return;
    }
    const auto target = [&] {
        return realStart_ + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>((now - virtualStart_) / rate_));
    };
    if (rate != rate_ || target() + kLongestLag < Clock::now()) {
        rate_ = rate;
        realStart_ = Clock::now();
        virtualStart_ = now;
        return;
    }
    if (busy) ++pacedFrames_;
    std::this_thread::sleep_until(target());
}

}  // namespace Ludo::Sim
