#pragma once
// The lockstep runs on a virtual clock far faster than real time, but a real backend
// answers in real milliseconds and a real room server relays in real time. The pacer holds
// the lockstep's game time to a rate of real time: unbounded (full speed) or `speed` times
// real time, and real time itself while any device has an HTTP transfer in flight, so that
// the upload's resend timers and its "still sending" switch see the time a phone would.
// A lockstep that falls behind (a busy machine) is not hurried to catch up: game time then
// runs slower, as on a slow phone.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>

namespace Ludo::Sim {

class RealTimePacer {
public:
    static constexpr int kDevices = 2;

    // `speed` 0: full speed unless a transfer is in flight; N: N times real time.
    explicit RealTimePacer(int speed = 0) : speed_(speed < 0 ? 0 : speed) {}

    // On device `device`'s own thread, once its world exists: watches its HTTP client
    // every frame. The pacer must outlive the device's world.
    void Watch(int device);

    // Frames in which the lockstep was held back to real time for a transfer in flight.
    long PacedFrames() const { return pacedFrames_; }

private:
    void Frame(int device);

    const int speed_;
    std::array<std::atomic<std::size_t>, kDevices> inFlight_{};
    // Touched only in device 0's frame (devices are stepped one after another).
    int rate_ = 0;  // the rate held since the anchors below; 0: not held
    std::chrono::steady_clock::time_point realStart_;
    double virtualStart_ = 0;
    std::atomic<long> pacedFrames_ = 0;
};

}  // namespace Ludo::Sim
