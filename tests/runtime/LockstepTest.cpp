#include <gtest/gtest.h>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/platform/Random.h"
#include "runtime/testing/Lockstep.h"

using namespace Runtime;

namespace {
// Stands for any app-wide static of the game: one per device.
struct Counter {
    static thread_local int frames;
};
thread_local int Counter::frames = 0;

class Ticker : public Behaviour {
    void Update() override { ++Counter::frames; }
};
}  // namespace

TEST(Lockstep, DevicesKeepSeparateStaticsOnOneClock) {
    Lockstep devices(2);
    devices.Run(0, [] { World::Current().SceneRoot().CreateChild("a").AddComponent<Ticker>(); });
    devices.Run(1, [] {
        auto& n = World::Current().SceneRoot().CreateChild("b");
        n.AddComponent<Ticker>();
        n.AddComponent<Ticker>();
    });
    devices.Step(30);
    int frames[2];
    double times[2];
    devices.RunOnEach([&](int i) {
        frames[i] = Counter::frames;
        times[i] = World::Current().GetClock().Time();
    });
    EXPECT_EQ(frames[0], 30);
    EXPECT_EQ(frames[1], 60);
    EXPECT_DOUBLE_EQ(times[0], times[1]);
    EXPECT_NEAR(devices.Time(), 0.5, 1e-9);
}

TEST(Lockstep, SeededRunsRepeat) {
    auto run = [] {
        std::vector<int> rolls;
        Lockstep devices(2);
        devices.RunOnEach([](int i) { Random::Device().Seed(42 + i); });
        for (int k = 0; k < 5; ++k)
            devices.RunOnEach([&](int) { rolls.push_back(Random::Device().Range(1, 7)); });
        return rolls;
    };
    auto a = run();
    EXPECT_EQ(a, run());
    for (int r : a) {
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 6);
    }
}
