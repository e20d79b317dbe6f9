#pragma once
#include <chrono>
#include <cstddef>

namespace Ludo {

// How the shell's frames keep time.
//  - Real time: one frame each 1/60 s on the real clock.
//  - Fast: the virtual clock, frames as fast as the machine runs them.
//  - Speed N: the virtual clock, N frames of 1/60 s in each 1/60 s of real time.
// In the fast and sped-up modes, while an HTTP transfer is in flight the game clock is
// held to real time, so that a reply's time-outs and resend timers meet the time a phone
// would see.
class FramePacer {
public:
    enum class Mode { RealTime, Fast, Speed };
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    FramePacer(Mode mode, int speed) : mode_(mode), speed_(speed < 1 ? 1 : speed) {}
    bool VirtualClock() const { return mode_ != Mode::RealTime; }

    // Before the next frames: waits as the mode requires and says how many frames to run
    // before the next draw. `gameTime` is the clock's time so far.
    int NextFrames(double gameTime, std::size_t transfersInFlight);

private:
    void WaitForTick();
    Mode mode_;
    int speed_;
    std::chrono::steady_clock::time_point nextTick_{};
    bool ticking_ = false;
    bool holding_ = false;  // fast mode: held to real time since holdStart_
    std::chrono::steady_clock::time_point holdStart_{};
    double holdGameStart_ = 0;
};

}  // namespace Ludo
