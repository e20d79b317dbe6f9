/*
 * Checks easing curves as plain functions from 0..1 time to progress, then tweens that the world
 * advances with each Step. A tween is set up by chained calls on a node or a graphic, and the
 * tests read the animated property after a known number of 1/60 s frames. They also cover loops,
 * killing a tween, and what happens when its target is destroyed.
 */
#include <gtest/gtest.h>

#include "runtime/core/Node.h"
#include "runtime/core/World.h"
#include "runtime/tweens/Easing.h"
#include "runtime/tweens/TweenManager.h"
#include "runtime/ui/Graphic.h"

using namespace Runtime;

TEST(Easing, KnownValuesAtStartMiddleAndEnd) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // The in-out curves are symmetric about their middle and so pass 0.5 at half time; OutBounce
    // is not and has its own value.
    for (Case c : {Case{Ease::Linear, 0.5f}, Case{Ease::InOutQuad, 0.5f}, Case{Ease::InOutSine, 0.5f},
                   Case{Ease::InOutBack, 0.5f}, Case{Ease::OutBounce, 0.765625f}, Case{Ease::InOutBounce, 0.5f},
                   Case{Ease::InOutElastic, 0.5f}}) {
        EXPECT_NEAR(Evaluate(c.ease, 0), 0, 1e-6) << static_cast<int>(c.ease);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-5) << static_cast<int>(c.ease);
        EXPECT_NEAR(Evaluate(c.ease, 1), 1, 1e-6) << static_cast<int>(c.ease);
    }
    // Shapes that tell the curves apart: back overshoots below 0, bounce hits 1 early.
    EXPECT_LT(Evaluate(Ease::InOutBack, 0.1f), 0);
    EXPECT_NEAR(Evaluate(Ease::OutBounce, 1 / 2.75f), 1, 1e-5);
    // The first half is 2t²: 2 · 0.25² = 0.125.
    EXPECT_NEAR(Evaluate(Ease::InOutQuad, 0.25f), 0.125f, 1e-6);
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::ResetCurrent();
        node = &World::Current().SceneRoot().CreateChild("n");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Current().Step();
    }
    Node* node = nullptr;
};

TEST_F(TweenTest, RunsForItsDurationAfterItsDelayThenCompletes) {
    int completed = 0;
    // Moves the clock off zero, so the delay must count from the tween's creation and not from the
    // start of the world.
    World::Current().Step();  // t = 1/60
    Tween::Scale(*node, 2.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completed; });
    Frames(30);  // delay over
    EXPECT_FLOAT_EQ(node->rect.localScale.x, 1);
    // 0.5 s into a linear second from 1 to 2 gives 1.5; the tolerance covers one frame of about
    // 0.017.
    Frames(30);  // half way
    EXPECT_NEAR(node->rect.localScale.x, 1.5f, 0.02f);
    Frames(31);
    EXPECT_FLOAT_EQ(node->rect.localScale.x, 2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(World::Current().Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, LoopsRestartPingPongAndEndless) {
    Tween::Rotate(*node, 90, 1.f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    // The first second turns to 90 and the next half second comes half the way back, to 45.
    Frames(90);  // 1.5 s: on the way back
    EXPECT_NEAR(node->rect.rotationZ, 45, 1);
    Frames(40);
    EXPECT_NEAR(node->rect.rotationZ, 0, 1e-3) << "a ping-pong of two ends where it began";

    Node& other = World::Current().SceneRoot().CreateChild("o");
    auto endless = Tween::AnchorPos(other, {100, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
    // 10 s, or 20 rounds of 0.5 s, and the tween must still be active.
    Frames(600);
    EXPECT_TRUE(endless.IsActive());
    endless.Kill();
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, DiesWithItsTargetWithoutCompleting) {
    int completed = 0;
    auto& img = node->AddComponent<Image>();
    Tween::Fade(img, 0, 1.f).OnComplete([&] { ++completed; });
    Tween::Move(*node, {0, 0, 0}, 1.f).OnComplete([&] { ++completed; });
    // Stops well inside both one-second tweens; the 100 frames after the destroy then run past the
    // time at which they would have completed.
    Frames(10);
    node->Destroy();
    Frames(100);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(World::Current().Tweens().ActiveCount(), 0u);
}
