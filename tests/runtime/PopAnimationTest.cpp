#include <gtest/gtest.h>

#include "runtime/core/Behaviour.h"
#include "runtime/core/World.h"
#include "runtime/ui/PopAnimation.h"

using namespace Runtime;

namespace {

class Owner : public Behaviour {};

class PopAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::ResetCurrent();
        Node& root = World::Current().SceneRoot();
        owner = &root.CreateChild("owner").AddComponent<Owner>();
        panel = &root.CreateChild("panel");
        backdrop = &root.CreateChild("backdrop");
        panel->rect.localScale = {0, 0, 1};
        panel->SetActive(false);
        backdrop->SetActive(false);
        World::Current().Step();
    }
    void TearDown() override { World::DestroyCurrent(); }
    void Start(int mode, const PopStyle& style) {
        owner->StartCoroutine(Pop(Handle<Node>(panel), mode, style, Handle<Node>(backdrop)));
    }
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) World::Current().Step();
    }
    Owner* owner = nullptr;
    Node* panel = nullptr;
    Node* backdrop = nullptr;
};

struct Case {
    const char* name;
    PopStyle style;
    bool backdropSwitched;
    bool backdropBeforeFrameEnds;
};

TEST_F(PopAnimationTest, EachMemberPopsInAndOutWithItsTimesAndBackdrop) {
    const Case cases[] = {
        {"home", PopStyles::Home, false, false},
        {"top menu", PopStyles::TopMenu, false, false},
        {"game play", PopStyles::GamePlay, true, false},
        {"controller", PopStyles::Controller, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Start(1, c.style);
        EXPECT_EQ(backdrop->ActiveSelf(), c.backdropBeforeFrameEnds) << "before the end of the frame";
        EXPECT_FALSE(panel->ActiveSelf()) << "the panel waits for the end of the frame";
        World::Current().Step();
        EXPECT_TRUE(panel->ActiveSelf());
        EXPECT_EQ(backdrop->ActiveSelf(), c.backdropSwitched);
        Seconds(c.style.inSeconds + 0.05);
        EXPECT_FLOAT_EQ(panel->rect.localScale.x, 1);

        Start(0, c.style);
        World::Current().Step();
        EXPECT_EQ(backdrop->ActiveSelf(), c.backdropSwitched && !c.backdropBeforeFrameEnds);
        Seconds(c.style.outWait + 0.05);
        EXPECT_FLOAT_EQ(panel->rect.localScale.x, 0);
        EXPECT_EQ(panel->ActiveSelf(), !c.style.hideAfterOut) << "the controller's panels stay at scale 0";
        EXPECT_FALSE(backdrop->ActiveSelf());
    }
}

TEST_F(PopAnimationTest, APopInDuringAPopOutsFinalWaitEndsHidden) {
    Start(1, PopStyles::GamePlay);
    Seconds(0.6);
    Start(0, PopStyles::GamePlay);
    Seconds(0.25);  // the scale is down; the pop out waits to hide
    Start(1, PopStyles::GamePlay);
    Seconds(0.6);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(backdrop->ActiveSelf());
}

TEST_F(PopAnimationTest, OtherModesAndAPanelGoneDoNothing) {
    Start(2, PopStyles::GamePlay);
    Seconds(0.6);
    EXPECT_FALSE(panel->ActiveSelf());
    Start(1, PopStyles::GamePlay);
    Seconds(0.1);
    Start(0, PopStyles::GamePlay);
    panel->Destroy();  // gone while the pop out waits
    Seconds(0.6);
    EXPECT_FALSE(backdrop->ActiveSelf()) << "no backdrop left blocking the screen for a panel that went away";
}

}  // namespace
