/*
 * Decides before each batch how long to sleep and how many frames may run, so the shell's loop
 * needs no timing of its own.
 */
#include "app/FramePacer.h"

#include <thread>

namespace Ludo {

namespace {
using Clock = std::chrono::steady_clock;
Clock::duration Seconds(double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); }
}  // namespace

void FramePacer::WaitForTick() {
    auto now = Clock::now();
    if (!ticking_ || nextTick_ + Seconds(0.25) < now) {  // first frame, or far behind: no burst to catch up
        ticking_ = true;
        nextTick_ = now;
    }
    // Counted on from the last tick, not from now, so small delays do not add up.
    nextTick_ += Seconds(kFrameSeconds);
    std::this_thread::sleep_until(nextTick_);
}

int FramePacer::NextFrames(double gameTime, std::size_t transfersInFlight) {
    switch (mode_) {
        case Mode::RealTime:
            WaitForTick();
            return 1;
        case Mode::Speed:
            WaitForTick();
            return transfersInFlight > 0 ? 1 : speed_;
        case Mode::Fast:
            if (transfersInFlight == 0) {
                holding_ = false;
                return 1;
            }
            if (!holding_) {
                holding_ = true;
                holdStart_ = Clock::now();
                holdGameStart_ = gameTime;
                return 1;
            }
            // With a hold begun at game time 10, the call at game time 10.5 returns no sooner than
            // half a real second after the hold began.
            std::this_thread::sleep_until(holdStart_ + Seconds(gameTime - holdGameStart_));
            return 1;
    }
    return 1;
}

}  // namespace Ludo
