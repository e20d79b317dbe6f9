#pragma once
// How many game frames each of the browser's animation frames runs. At speed 1 the game
// clock is real time and every animation frame is one game frame. At speed N (tests and
// demos) the clock is virtual, 1/60 s a frame, and N frames run for each 1/60 s of real
// time that passed; while an HTTP request is in flight only one, so that a reply's
// time-outs keep their real length. A long gap (a hidden tab) does not turn into a burst.
#include <cstddef>

namespace Ludo::Web {

class FramePacing {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    explicit FramePacing(int speed) : speed_(speed < 1 ? 1 : (speed > 10 ? 10 : speed)) {}
    bool VirtualClock() const { return speed_ > 1; }
    int Speed() const { return speed_; }

    // `nowSeconds`: the page's clock at this animation frame.
    int FramesFor(double nowSeconds, std::size_t transfersInFlight) {
        if (speed_ == 1) return 1;
        if (last_ < 0) last_ = nowSeconds;
        double elapsed = nowSeconds - last_;
        last_ = nowSeconds;
        if (elapsed > 0.25) elapsed = kFrameSeconds;
        owed_ += elapsed / kFrameSeconds * (transfersInFlight > 0 ? 1 : speed_);
        int frames = static_cast<int>(owed_);
        if (frames > 4 * speed_) frames = 4 * speed_;
        owed_ -= frames;
        if (owed_ > 4.0 * speed_) owed_ = 0;
        return frames;
    }

private:
    int speed_;
    double last_ = -1, owed_ = 0;
};

}  // namespace Ludo::Web
