/*
 * Gives each device a thread and hands it one task at a time, with the caller blocked until the
 * task is done. Run passes the task through the worker's mutex and condition variable; RunOnEach
 * and Step go through the workers in order, so one device's task ends before the next one's
 * begins.
 */
#include "runtime/testing/Lockstep.h"

#include "runtime/core/World.h"

namespace Runtime {

struct Lockstep::Worker {
    std::mutex m;
    std::condition_variable cv;
    const std::function<void()>* task = nullptr;
    bool done = false, stop = false;
    std::thread thread;

    // The thread member is declared last, so the mutex, condition variable and flags exist before
    // Loop uses them.
    Worker() : thread([this] { Loop(); }) {}

    void Loop() {
        World::Current();  // this thread's device
        for (;;) {
            std::unique_lock lock(m);
            cv.wait(lock, [this] { return task || stop; });
            if (stop) break;
            lock.unlock();
            (*task)();
            lock.lock();
            task = nullptr;
            done = true;
            cv.notify_all();
        }
        World::DestroyCurrent();  // the device's objects end on their own thread
    }

    void Run(const std::function<void()>& fn) {
        std::unique_lock lock(m);
        // A plain pointer is enough, since this call does not return before the task has run.
        task = &fn;
        done = false;
        cv.notify_all();
        cv.wait(lock, [this] { return done; });
    }
};

Lockstep::Lockstep(int devices, double frameSeconds) : frame_(frameSeconds) {
    for (int i = 0; i < devices; ++i) workers_.push_back(std::make_unique<Worker>());
}

Lockstep::~Lockstep() {
    for (auto& w : workers_) {
        {
            // Set under the lock, so the worker cannot miss it between testing its condition and
            // going to sleep.
            std::lock_guard lock(w->m);
            w->stop = true;
        }
        w->cv.notify_all();
        w->thread.join();
    }
}

void Lockstep::Run(int device, const std::function<void()>& fn) { workers_.at(device)->Run(fn); }

void Lockstep::RunOnEach(const std::function<void(int)>& fn) {
    for (int i = 0; i < Devices(); ++i) Run(i, [&] { fn(i); });
}

void Lockstep::Step(int frames) {
    for (int f = 0; f < frames; ++f) {
        time_ += frame_;
        double t = time_;
        // The time is copied into the step, and each device gets the same value for this frame.
        std::function<void()> step = [t] {
            auto& clock = World::Current().GetClock();
            clock.SetMode(Clock::Mode::Virtual);
            clock.SetNextTime(t);
            World::Current().Step();
        };
        for (auto& w : workers_) w->Run(step);
    }
}

bool Lockstep::StepUntil(const std::function<bool()>& condition, double maxSeconds) {
    // The last frame may pass the limit: with frames of 0.1 and a limit of 0.25, it gives up after
    // three, at 0.3.
    double end = time_ + maxSeconds;
    while (!condition()) {
        if (time_ >= end) return false;
        Step();
    }
    return true;
}

void Lockstep::StepSeconds(double seconds) {
    // Rounds to the nearest frame: at 1/60 s, 0.02 is 1.2 frames and steps one, while 0.008 is
    // 0.48 and steps none.
    int frames = static_cast<int>(seconds / frame_ + 0.5);
    Step(frames);
}

}  // namespace Runtime
