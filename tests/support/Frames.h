#pragma once
// Driving the world's frames from a test, bounded in real time.
#include <chrono>
#include <functional>
#include <thread>

#include "runtime/core/World.h"

namespace TestSupport {

// Frames until the condition holds; false when the limit passes first.
inline bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Runtime::World::Current().Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Frames for the whole span.
inline void StepFor(std::chrono::milliseconds span) {
    auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        Runtime::World::Current().Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace TestSupport
