#pragma once
// The lockstep runs on a virtual clock far faster than real time, but a real backend
// answers in real milliseconds. While any device has an HTTP transfer in flight the
// pacer holds virtual time back to real time, so that the upload's resend timers and its
// "still sending" switch see the time a phone would; otherwise the devices run at full speed.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>

namespace Ludo::Sim {

class RealTimePacer {
public:
    static constexpr int kDevices = 2;

    // On device `device`'s own thread, once its world exists: watches its HTTP client
    // every frame. The pacer must outlive the device's world.
    void Watch(int device);

    // Frames in which the lockstep was held back to real time.
    long PacedFrames() const { return pacedFrames_; }

private:
    void Frame(int device);

    std::array<std::atomic<std::size_t>, kDevices> inFlight_{};
    // Touched only in device 0's frame (devices are stepped one after another).
    bool pacing_ = false;
    std::chrono::steady_clock::time_point realStart_;
    double virtualStart_ = 0;
    std::atomic<long> pacedFrames_ = 0;
};

}  // namespace Ludo::Sim
