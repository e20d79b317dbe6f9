// The timed exit button: locked for the host's lock time, then opening the quit panel.
#include <gtest/gtest.h>

#include "panels/BackBtnFunc.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"

namespace Com::Zorvani::Pavrelo {
namespace {

// Drives the timed exit button by itself on a bare 1080 by 1920 screen and checks its lock, its
// ring and the panel it opens. SetUp builds a fresh world with an inactive quit panel and steps it
// once. Each test then starts TimerFunction itself and moves time on by stepping the world.
class BackBtnFuncTest : public ::testing::Test {
protected:
    Runtime::Node* quit = nullptr;
    BackBtnFunc* exit = nullptr;
    void SetUp() override {
        Runtime::World::ResetCurrent();
        Runtime::Node& screen = Runtime::World::Current().SceneRoot().CreateChild("Screen");
        screen.rect.sizeDelta = {1080, 1920};
        quit = &screen.CreateChild("QuitPanel");
        quit->SetActive(false);
        exit = &BackBtnFunc::Create(screen, {400, 800}, quit);
        Runtime::World::Current().Step();
    }
    void TearDown() override { Runtime::World::ResetCurrent(); }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest whole step at 60 to the second: 0.05 s comes to 3.5,
        // cut to 3 steps.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Runtime::World::Current().Step();
    }
    bool Locked() const { return !exit->Back_Btn->interactable && exit->Block_Img->ActiveSelf(); }
};

TEST_F(BackBtnFuncTest, LockOfZeroUnlocksAtOnceWithTheRingFull) {
    EXPECT_TRUE(Locked()) << "locked until a countdown has run";
    EXPECT_FALSE(Runtime::Driver::Tap(exit->Back_Btn->node()));
    exit->StartCoroutine(exit->TimerFunction(0));
    Seconds(0.05);
    EXPECT_FALSE(Locked());
    EXPECT_FLOAT_EQ(exit->TimerImg->fillAmount, 1);
    ASSERT_TRUE(Runtime::Driver::Tap(exit->Back_Btn->node()));
    EXPECT_TRUE(quit->ActiveSelf()) << "the exit opens the quit confirmation";
}

TEST_F(BackBtnFuncTest, LockOfThreeEmptiesTheRingAndUnlocksAfterAboutThreeSeconds) {
    exit->StartCoroutine(exit->TimerFunction(3));
    Seconds(1.5);
    EXPECT_TRUE(Locked());
    EXPECT_NEAR(exit->TimerImg->fillAmount, 0.5f, 0.05f);
    Seconds(1.3);
    EXPECT_TRUE(Locked());
    // The button is still locked at 1.5 + 1.3 = 2.8 s and free at 3.2 s, so the unlock has to fall
    // between the two.
    Seconds(0.4);
    EXPECT_FALSE(Locked());
    EXPECT_LE(exit->TimerImg->fillAmount, 0.01f);
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo
