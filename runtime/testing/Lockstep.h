#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Runtime {

// Runs several devices in one process, each on its own thread with its own device-scoped
// state, one after the other on one virtual clock: a multi-device run is deterministic.
class Lockstep {
public:
    explicit Lockstep(int devices, double frameSeconds = 1.0 / 60.0);
    ~Lockstep();
    Lockstep(const Lockstep&) = delete;
    Lockstep& operator=(const Lockstep&) = delete;

    int Devices() const { return static_cast<int>(workers_.size()); }
    // Runs fn on the device's own thread and waits for it.
    void Run(int device, const std::function<void()>& fn);
    void RunOnEach(const std::function<void(int device)>& fn);
    // Advances every device by whole frames, devices stepped in index order each frame.
    void Step(int frames = 1);
    // Steps until the condition (checked between frames, on the caller's thread) holds or
    // the time runs out; returns whether it held.
    bool StepUntil(const std::function<bool()>& condition, double maxSeconds);
    void StepSeconds(double seconds);
    double Time() const { return time_; }

private:
    struct Worker;
    std::vector<std::unique_ptr<Worker>> workers_;
    double frame_, time_ = 0;
};

}  // namespace Runtime
