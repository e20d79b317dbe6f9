// How many frames the shell runs per draw and when it waits, in each clock mode.
#include <gtest/gtest.h>

#include <chrono>

#include "app/FramePacer.h"

using Ludo::FramePacer;

TEST(FramePacer, SpeedRunsNFramesPerTickAndOnlyOneWhileARequestIsInFlight) {
    FramePacer speed(FramePacer::Mode::Speed, 8);
    EXPECT_EQ(speed.NextFrames(0, 0), 8);
    EXPECT_EQ(speed.NextFrames(8 * FramePacer::kFrameSeconds, 1), 1) << "network time-outs keep real time";
    EXPECT_EQ(speed.NextFrames(9 * FramePacer::kFrameSeconds, 0), 8);
    EXPECT_TRUE(speed.VirtualClock());
    FramePacer real(FramePacer::Mode::RealTime, 1);
    EXPECT_EQ(real.NextFrames(0, 3), 1);
    EXPECT_FALSE(real.VirtualClock());
}

TEST(FramePacer, FastRunsFreelyButHoldsGameTimeToRealTimeWhileARequestIsInFlight) {
    using Clock = std::chrono::steady_clock;
    FramePacer fast(FramePacer::Mode::Fast, 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(fast.NextFrames(i * FramePacer::kFrameSeconds, 0), 1);

    auto start = Clock::now();
    double game = 100;
    for (int i = 0; i < 13; ++i, game += FramePacer::kFrameSeconds) fast.NextFrames(game, 1);
    // Twelve frames after the hold began: at least their 0.2 s of game time in real time.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(190));
}
