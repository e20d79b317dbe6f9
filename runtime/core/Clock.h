#pragma once
#include <chrono>
#include <cstdint>

namespace Runtime {

// Game time of one device. Real time in a windowed app; virtual time (a fixed step per
// frame, or set by a harness) in tests and fast headless runs.
class Clock {
public:
    enum class Mode { Real, Virtual };

    double Time() const { return time_; }
    float DeltaTime() const { return static_cast<float>(deltaTime_); }
    std::uint64_t FrameCount() const { return frameCount_; }
    Mode GetMode() const { return mode_; }
    void SetMode(Mode m) { mode_ = m; started_ = false; }
    void SetFixedStep(double seconds) { fixedStep_ = seconds; }
    double FixedStep() const { return fixedStep_; }

    // Moves to the next frame. A virtual clock steps by the fixed step unless a harness
    // has already set the next time.
    void Advance() {
        double next;
        if (mode_ == Mode::Real) {
            auto now = std::chrono::steady_clock::now();
            if (!started_) { origin_ = now; started_ = true; }
            next = std::chrono::duration<double>(now - origin_).count();
        } else {
            next = pendingTime_ >= 0 ? pendingTime_ : time_ + fixedStep_;
            pendingTime_ = -1;
        }
        deltaTime_ = frameCount_ == 0 ? 0 : next - time_;
        if (frameCount_ == 0 && mode_ == Mode::Virtual && next > 0) deltaTime_ = fixedStep_;
        time_ = next;
        ++frameCount_;
    }
    // Lockstep harness: the time the next frame will have.
    void SetNextTime(double t) { pendingTime_ = t; }

private:
    Mode mode_ = Mode::Virtual;
    double time_ = 0, deltaTime_ = 0, fixedStep_ = 1.0 / 60.0, pendingTime_ = -1;
    std::uint64_t frameCount_ = 0;
    bool started_ = false;
    std::chrono::steady_clock::time_point origin_{};
};

}  // namespace Runtime
