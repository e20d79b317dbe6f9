// The match screen's extras, played through taps on the match scene of one device: the
// lower bar with its stakes and help panel, the balance labels, and the top menu's
// move-exhausted panel and quit pop.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "panels/MatchScreenPanels.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "scenes/ZorvaniLudoScene.h"

namespace Com::Zorvani::Pavrelo {
namespace {

using Runtime::Driver::Tap;

// SetUp leaves an empty world, so a test calls Load with its own stake and balances before it
// touches gc or panels. Both pointers stay null until then.
class MatchExtrasTest : public ::testing::Test {
protected:
    GameController* gc = nullptr;
    MatchScreenPanels* panels = nullptr;

    void SetUp() override { Runtime::World::ResetCurrent(); }
    void TearDown() override { Runtime::World::ResetCurrent(); }
    // The shared state is set first: the labels read it on the scene's first frame.
    void Load(int stake, int coins = 0, int cash = 0) {
        // Load can run several times in one test, as the stake test does, so it starts again from
        // an empty world before it sets the shared values.
        Runtime::World::ResetCurrent();
        GameConstants::Current().betAmount = stake;
        GameConstants::Current().totalCoins = coins;
        GameConstants::Current().gamerCash = cash;
        Scenes::RegisterMatchScene();
        Runtime::World::Current().LoadScene(Scenes::ZorvaniLudo);
        Runtime::World::Current().Step();  // loads the scene
        Runtime::World::Current().Step();  // its first frame
        gc = GameController::GC;
        ASSERT_NE(gc, nullptr);
        // The controller holds its panels through a more general type, and the tests need the
        // concrete one to reach the single views.
        panels = dynamic_cast<MatchScreenPanels*>(gc->panels);
        ASSERT_NE(panels, nullptr);
    }
    void Seconds(double s) {
        // The tests count 60 frames to a second. Adding 0.5 rounds to the nearest frame, so 0.6 s
        // is 36 steps and 0.05 s is 3.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Runtime::World::Current().Step();
    }
    // Past the start-of-match panel, which covers the screen for 5 s. Nobody is in this
    // room to send beacons, so the opponent is kept present meanwhile and checked no more.
    void PastTheStartPanel() {
        // 330 frames are 5.5 s, half a second more than the panel's 5 s.
        for (int i = 0; i < 330; ++i) {
            // The time is refreshed before the step, so that a check running inside that step
            // finds a recent sign of the opponent.
            gc->lastTime = Runtime::World::Current().GetClock().Time();
            Runtime::World::Current().Step();
        }
        // From here on nothing refreshes lastTime, so the repeating check has to end with the
        // loop.
        gc->CancelInvoke("OpponentCheck");
    }
    // The help panel and the move-exhausted panel share this one backdrop, which belongs to the
    // pop animation.
    Runtime::Node& Backdrop() const { return *panels->popAnimation->blackPanel; }
    void OpenTopBar() {
        auto tapped = Tap(panels->topMenu->topBarBtn->node());
        ASSERT_TRUE(tapped) << tapped.reason;
        Seconds(0.6);
    }
};

TEST_F(MatchExtrasTest, BothStakeLabelsShowTheOneStake) {
    // 12500 shows that the stake is written as plain digits without a thousands separator, and 0
    // that an empty stake still gets a label.
    for (int stake : {0, 50, 12500}) {
        Load(stake);
        const GamePlayLowerPanelView& bar = *panels->lowerBar;
        EXPECT_EQ(bar.betAmountText->text, std::to_string(stake));
        EXPECT_EQ(bar.betAmountOponentText->text, std::to_string(stake));
    }
}

TEST_F(MatchExtrasTest, HelpPanelPopsInOverTheBackdropAndItsBackButtonClosesBoth) {
    Load(50);
    PastTheStartPanel();
    GamePlayLowerPanelView& bar = *panels->lowerBar;
    Runtime::Node& help = *bar.skipTurnView;
    auto tapped = Tap(bar.helpButton->node());
    ASSERT_TRUE(tapped) << tapped.reason;
    // The panel is active before another frame runs; its growth to full scale takes the frames
    // that follow.
    EXPECT_TRUE(help.ActiveSelf());
    Seconds(0.6);
    EXPECT_TRUE(Backdrop().ActiveSelf());
    EXPECT_FLOAT_EQ(help.rect.localScale.x, 1);
    EXPECT_FALSE(Tap(bar.helpButton->node())) << "the backdrop takes taps meant for the bar";

    ASSERT_TRUE(Tap(bar.backButton->node()));
    EXPECT_FALSE(help.ActiveSelf()) << "hidden at once";
    // The two waits of 12 frames bracket the end of the pop out: the backdrop is still there after
    // the first and gone after the second.
    Seconds(0.2);
    EXPECT_TRUE(Backdrop().ActiveSelf()) << "the backdrop goes with the pop out's end";
    Seconds(0.2);
    EXPECT_FALSE(Backdrop().ActiveSelf());
    EXPECT_FLOAT_EQ(help.rect.localScale.x, 0);
    ASSERT_TRUE(Tap(bar.helpButton->node())) << "the bar takes taps again";
    Seconds(0.6);
    EXPECT_FLOAT_EQ(help.rect.localScale.x, 1) << "the next pop grows it from 0 again";
}

TEST_F(MatchExtrasTest, BalanceLabelsOnTheFirstFrameAndOnEveryRefresh) {
    Load(50, 1200, 35);
    const GamePlayScreenController& labels = *panels->balances;
    // The instance that other code reaches must be the same object the scene wired into the
    // panels, or a refresh would write to other labels.
    EXPECT_EQ(GamePlayScreenController::instance().Get(), &labels);
    EXPECT_EQ(labels.totalCoins->text, "1200");
    EXPECT_EQ(labels.totalGamerCash->text, "35");
    GameConstants::Current().totalCoins = 1300;
    GameConstants::Current().gamerCash = 0;
    Seconds(0.1);
    EXPECT_EQ(labels.totalCoins->text, "1200") << "rewritten when asked, not every frame";
    // No frame runs between the refresh and the checks, so both labels have to be rewritten inside
    // the call.
    panels->RefreshCoins();
    EXPECT_EQ(labels.totalCoins->text, "1300");
    EXPECT_EQ(labels.totalGamerCash->text, "0");
}

TEST_F(MatchExtrasTest, MoveExhaustedPanelFromTheTopMenuAndBack) {
    Load(50);
    PastTheStartPanel();
    OpenTopBar();
    MoveExhaustedPanelView& info = *panels->moveExhausted;
    auto tapped = Tap(panels->topMenu->moveExhaustedBtn->node());
    ASSERT_TRUE(tapped) << tapped.reason;
    EXPECT_TRUE(info.node().ActiveSelf());
    Seconds(0.6);
    EXPECT_TRUE(Backdrop().ActiveSelf());
    EXPECT_FLOAT_EQ(info.node().rect.localScale.x, 1);

    ASSERT_TRUE(Tap(info.backBtn->node()));
    // After 15 frames the scale has reached 0 but the node is still active. The 6 frames that
    // follow cover the short wait before the panel and backdrop are hidden.
    Seconds(0.25);
    EXPECT_TRUE(info.node().ActiveSelf()) << "shown while it shrinks and waits";
    EXPECT_FLOAT_EQ(info.node().rect.localScale.x, 0);
    Seconds(0.1);
    EXPECT_FALSE(info.node().ActiveSelf());
    EXPECT_FALSE(Backdrop().ActiveSelf());
}

TEST_F(MatchExtrasTest, ExitButtonShowsTheQuitPanelAtOnceAndGrowsItAfterTheFrame) {
    Load(50);
    PastTheStartPanel();
    OpenTopBar();
    TopMenuPanelView& menu = *panels->topMenu;
    ASSERT_TRUE(Tap(menu.ExitPanelBtn->node()));
    Runtime::Node& quit = panels->quit->node();
    // Quitting takes three taps: the top bar, the button that opens the exit menu, and the exit
    // button in it. The last two are made with no frame between them.
    ASSERT_TRUE(Tap(menu.ExitBtn->node()));
    EXPECT_TRUE(quit.ActiveSelf());
    EXPECT_FLOAT_EQ(quit.rect.localScale.x, 0);
    // Three frames catch the panel part of the way. Six more make 9 frames, or 0.15 s, by which
    // time it has full scale.
    Seconds(0.05);
    EXPECT_NE(quit.rect.localScale.x, 0) << "growing";
    EXPECT_LT(quit.rect.localScale.x, 1);
    Seconds(0.1);
    EXPECT_FLOAT_EQ(quit.rect.localScale.x, 1);

    ASSERT_TRUE(Tap(panels->quit->NoQuit_Btn->node()));
    // Declining shrinks the quit panel but leaves its node active, unlike the help panel. The next
    // opening must therefore work on a node that is already shown.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(quit.rect.localScale.x, 0);
    ASSERT_TRUE(quit.ActiveSelf()) << "no leaves it shown at scale 0";
    ASSERT_TRUE(Tap(menu.ExitBtn->node())) << "the exit menu is still open";
    Seconds(0.15);
    EXPECT_FLOAT_EQ(quit.rect.localScale.x, 1);
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo
