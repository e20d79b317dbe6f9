// The match screen's panels on the match scene of one device (no room: nobody plays).
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "engine/GameConstants.h"
#include "engine/PlayerPictures.h"
#include "engine/GameController.h"
#include "kit/Style.h"
#include "panels/BackBtnFunc.h"
#include "panels/GameWinPanel.h"
#include "panels/MatchScreenPanels.h"
#include "panels/SkyShotsEffect.h"
#include "runtime/core/Wiring.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Sprite.h"
#include "scenes/ZorvaniLudoScene.h"

namespace Com::Zorvani::Pavrelo {
namespace {

// The scene is loaded afresh for each test, and the names, prize and room are filled in
// afterwards. That is early enough, because the result panel reads them when it opens.
class MatchPanelsTest : public ::testing::Test {
protected:
    GameController* gc = nullptr;
    MatchScreenPanels* panels = nullptr;

    void SetUp() override {
        Runtime::World::ResetCurrent();
        Scenes::RegisterMatchScene();
        Runtime::World::Current().LoadScene(Scenes::ZorvaniLudo);
        // LoadScene takes effect in this step, so the controller can be looked up only after it.
        Runtime::World::Current().Step();
        gc = GameController::GC;
        ASSERT_NE(gc, nullptr);
        panels = dynamic_cast<MatchScreenPanels*>(gc->panels);
        ASSERT_NE(panels, nullptr);
        GameConstants::Current().playerName = "Asha";
        GameConstants::Current().OpponentPlayerName = "Bram";
        GameConstants::Current().winningAmt = 90;
        GameConstants::Current().roomName = "room-7";
    }
    void TearDown() override {
        // The result state is static and outlives the world. StartPauseTimer refuses to open after
        // a result, so a state left behind would upset a later test.
        GameController::gameResultState = GameResultState::None;
        Runtime::World::ResetCurrent();
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Runtime::World::Current().Step();
    }
    // An empty handle counts as not shown. ActiveSelf reads the node's own flag, so a node under a
    // hidden parent can still count as shown here.
    static bool Shown(const Runtime::Handle<Runtime::Node>& n) { return n && n->ActiveSelf(); }
    static bool Shown(const Runtime::Handle<Runtime::Text>& t) { return t && t->node().ActiveSelf(); }
};

TEST_F(MatchPanelsTest, EveryDeclaredFieldOfTheMatchScreenIsWiredHiddenPanelsIncluded) {
    // Comparing with an empty list, and not just its size, prints the unwired entries when the
    // test fails.
    EXPECT_EQ(Runtime::UnwiredFields(Runtime::World::Current().SceneRoot()), std::vector<std::string>{});
    EXPECT_TRUE(gc->Enabled());
    EXPECT_TRUE(panels->Enabled());
}

TEST_F(MatchPanelsTest, StartOfMatchPanelMakesTheMatchActiveAt5Point2Seconds) {
    EXPECT_TRUE(panels->start->node().ActiveSelf());
    // 5.1 s is 306 frames and the next 0.15 s adds 9, so the two checks stand on either side of
    // 5.2 s.
    Seconds(5.1);
    EXPECT_EQ(gc->gameStatus, GameController::GameStatus::None);
    Seconds(0.15);
    EXPECT_EQ(gc->gameStatus, GameController::GameStatus::Active);
    // The panel and its backdrop go a little after the match becomes active, within these 12
    // frames.
    Seconds(0.2);
    EXPECT_FALSE(panels->start->node().ActiveSelf());
    EXPECT_FALSE(Shown(panels->start->blackPanel));
}

TEST_F(MatchPanelsTest, ResultPanelViewForEachState) {
    GameResultStatusPanelView& r = *panels->result;
    // A win puts the own player, Asha, on the winner's line and shows the congratulations picture
    // in place of the header text.
    panels->EnableResultPanel(GameResultState::Win, "");
    EXPECT_TRUE(r.IsActiveInHierarchy());
    EXPECT_TRUE(Shown(r.CongratsImg));
    EXPECT_FALSE(Shown(r.headerText));
    EXPECT_EQ(r.winnerNameText->text, "Asha");
    EXPECT_EQ(r.loserNameText->text, "Bram");
    EXPECT_EQ(r.infoCoins->text, "90");
    EXPECT_EQ(r.roomName->text, "room-7");
    EXPECT_TRUE(Shown(r.BlueCrown));
    EXPECT_FALSE(Shown(r.internetUnstableObject));

    panels->DisableResultPanel();
    // The second argument tells kinds of loss apart: 3 shows no connection notice, while 7 does.
    panels->EnableResultPanel(GameResultState::Loss, "3");
    EXPECT_TRUE(Shown(r.headerText)) << "hiding the panel brings the header back";
    EXPECT_FALSE(Shown(r.CongratsImg));
    EXPECT_EQ(r.headerText->text, "You Lost");
    EXPECT_EQ(r.winnerNameText->text, "Bram");
    EXPECT_TRUE(Shown(r.GreenCrown));
    EXPECT_FALSE(Shown(r.internetUnstableObject));
    // The panel is opened again without being closed first, so opening has to refresh what an
    // earlier result left on it.
    panels->EnableResultPanel(GameResultState::Loss, "7");
    EXPECT_TRUE(Shown(r.internetUnstableObject)) << "a loss to an unstable connection says so";

    panels->EnableResultPanel(GameResultState::MoveExhausted, "");
    EXPECT_EQ(r.headerText->text, "Auto Move Exhausted");
    // No reason was handed over here; this state supplies its own sentence, with the own player as
    // the loser.
    EXPECT_EQ(r.LostReason->text, "Asha ran out of moves");

    // A disconnection swaps the result part for the internet part. It does not rewrite the names,
    // so Bram stays from the loss before.
    panels->EnableResultPanel(GameResultState::InternetDisconnection, "");
    EXPECT_TRUE(Shown(r.internetPanel));
    EXPECT_FALSE(Shown(r.resultPanel));
    EXPECT_EQ(r.headerText->text, "Disconnected");
    EXPECT_EQ(r.winnerNameText->text, "Bram") << "the players' lines keep what they showed";
}

// The reason line is a sentence about whoever lost, from the reason value the match writes,
// before or after the panel opens; a value it does not know shows as it is.
TEST_F(MatchPanelsTest, TheReasonLineSaysWhoLostAndWhy) {
    GameResultStatusPanelView& r = *panels->result;
    // The state decides who lost and the reason decides the words. Win with Left names Bram, the
    // opponent, while Loss with Left names Asha, the own player.
    const struct {
        GameResultState state;
        const char* reason;
        bool before;  // the reason comes before the panel opens
        const char* line;
    } cases[] = {
        {GameResultState::Win, "Lost", true, "Bram lost on the board"},
        {GameResultState::Win, "AutoExit", false, "Bram ran out of moves"},
        {GameResultState::Win, "Left", true, "Bram left the match"},
        {GameResultState::Loss, "Lost", false, "Asha lost on the board"},
        {GameResultState::Loss, "Left", true, "Asha left the match"},
        {GameResultState::MoveExhausted, "AutoExit", false, "Asha ran out of moves"},
        {GameResultState::Loss, "Forfeit", false, "Forfeit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Closing the panel first makes the order in each row real: a reason marked as before
        // reaches a closed panel and must survive its opening.
        panels->DisableResultPanel();
        if (c.before) panels->ChangeLostReason(c.reason);
        panels->EnableResultPanel(c.state, "");
        if (!c.before) panels->ChangeLostReason(c.reason);
        EXPECT_EQ(r.LostReason->text, c.line);
    }
    // A win makes the opponent the loser, and with an empty name the sentence falls back to a
    // player. SetUp writes the name again for the next test.
    GameConstants::Current().OpponentPlayerName = "";
    panels->EnableResultPanel(GameResultState::Win, "");
    panels->ChangeLostReason("Left");
    EXPECT_EQ(r.LostReason->text, "A player left the match");
}

// The end of a match raises the screen's blocker; the result panel brings its own backdrop,
// and the board under it is dimmed once, also when a late event raises the blocker again.
TEST_F(MatchPanelsTest, ResultPanelDimsTheScreenOnce) {
    GameResultStatusPanelView& r = *panels->result;
    // These two states show different parts of the panel, and both must bring the same backdrop.
    for (GameResultState state : {GameResultState::Win, GameResultState::InternetDisconnection}) {
        // The blocker is up before the panel opens, and opening has to lower it in the same call,
        // as no frame runs before the check.
        gc->BlackPanel->SetActive(true);
        panels->EnableResultPanel(state, "");
        EXPECT_TRUE(Shown(r.blackPanel));
        EXPECT_FALSE(gc->BlackPanel->ActiveSelf());
        // This plays the late event. The panel is already open, so the blocker has to be lowered
        // during the 6 frames that follow.
        gc->BlackPanel->SetActive(true);
        Seconds(0.1);
        EXPECT_TRUE(Shown(r.blackPanel));
        EXPECT_FALSE(gc->BlackPanel->ActiveSelf());
        panels->DisableResultPanel();
    }
}

// The own player is blue on every device: the frame round each picture follows the player,
// whichever side won; a player without a picture shows the default, the other their own.
TEST_F(MatchPanelsTest, ResultPicturesSitInTheirPlayersBoardColourWithAnAvatarForAMissingOne) {
    GameResultStatusPanelView& r = *panels->result;
    ASSERT_NE(r.defaultPicture, nullptr);
    // The sprite is empty because the test compares addresses and not pictures. It lives on the
    // stack, so the shared pointer to it is cleared before the test ends.
    Runtime::Sprite own;
    GameConstants::Current().UserPhoto = &own;
    GameConstants::Current().OppPhoto = nullptr;
    const Runtime::Color blue = Kit::Style().colour.blue, green = Kit::Style().colour.green;
    const struct {
        GameResultState state;
        bool ownWin;
    } cases[] = {{GameResultState::Win, true}, {GameResultState::Loss, false}, {GameResultState::MoveExhausted, false}};
    // On a win the own player takes the winner's place, so the winner's frame is blue. On a loss
    // the opponent stands there and the same frame is green.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        panels->EnableResultPanel(c.state, "");
        EXPECT_EQ(r.WinnerFrame->color, c.ownWin ? blue : green);
        EXPECT_EQ(r.LoserFrame->color, c.ownWin ? green : blue);
        EXPECT_EQ(r.WinnerImg->sprite, c.ownWin ? &own : PlayerPictures::Opponent());
        EXPECT_EQ(r.LooserImg->sprite, c.ownWin ? PlayerPictures::Opponent() : &own);
        // The expected number comes from StandInNumber itself, so this checks that the picture
        // follows the opponent's name, and does not fix which avatar Bram gets.
        EXPECT_EQ(PlayerPictures::Opponent()->path, "Avatars/Avatar_" + std::to_string(PlayerPictures::StandInNumber("Bram")))
            << "an opponent without a picture is drawn as the avatar picked from them";
        panels->DisableResultPanel();
    }
    GameConstants::Current().UserPhoto = nullptr;
}

TEST_F(MatchPanelsTest, StillSendingLineUntilTheVerdict) {
    GameResultStatusPanelView& r = *panels->result;
    EXPECT_FALSE(Shown(r.stillSendingLine));
    // Opening the result does not bring up the line by itself; ShowStillSending switches it on and
    // off while the panel stays open.
    panels->EnableResultPanel(GameResultState::Win, "");
    panels->ShowStillSending(true);
    EXPECT_TRUE(Shown(r.stillSendingLine));
    EXPECT_EQ(r.stillSendingLine->text, GameResultStatusPanelView::StillSendingText);
    panels->ShowStillSending(false);
    EXPECT_FALSE(Shown(r.stillSendingLine));
}

TEST_F(MatchPanelsTest, PauseTimerOpensOverTheStartPanelAndCountsInWholeSeconds) {
    GamePausePanelView& pause = *panels->pause;
    panels->StartPauseTimer();
    Seconds(0.1);
    EXPECT_TRUE(pause.node().ActiveSelf());
    EXPECT_FALSE(panels->start->node().ActiveSelf()) << "an absence in the first 5 s closes the start panel";
    // The seconds are not turned into minutes or padded: 60 reads 00:60, and 9.7 is cut to 9 and
    // reads 00:9.
    panels->UpdatePauseTimer(60.0f);
    EXPECT_EQ(pause.timerText->text, "00:60");
    panels->UpdatePauseTimer(9.7f);
    EXPECT_EQ(pause.timerText->text, "00:9");
    // Whatever it is handed, the countdown shows whole seconds from 0 up.
    for (float odd : {-0.4f, -3.0f, std::nanf(""), 1e12f}) {
        panels->UpdatePauseTimer(odd);
        EXPECT_TRUE(std::regex_match(pause.timerText->text, std::regex("00:[0-9]{1,2}"))) << pause.timerText->text;
    }
    panels->UpdatePauseTimer(-0.4f);
    EXPECT_EQ(pause.timerText->text, "00:0");
    // A known text is written while the match still runs. The later 5.0 must then be ignored,
    // which leaves 00:9 in place.
    panels->UpdatePauseTimer(9.7f);
    gc->gameStatus = GameController::GameStatus::InActive;
    panels->UpdatePauseTimer(5.0f);
    EXPECT_EQ(pause.timerText->text, "00:9") << "an ended match leaves the last text";

    panels->DisablePauseTimer();
    Seconds(0.5);
    EXPECT_FALSE(pause.node().ActiveSelf());
    panels->DisablePauseTimer();  // already hidden: nothing
    // The status is put back to active, so that in the loop below the result state is what keeps
    // the pause panel shut.
    gc->gameStatus = GameController::GameStatus::Active;
    for (auto s : {GameResultState::Win, GameResultState::Loss, GameResultState::GameCancelled,
                   GameResultState::InternetDisconnection}) {
        // The state is set directly, without opening the result panel, because the static value
        // alone must stop the timer from opening.
        GameController::gameResultState = s;
        panels->StartPauseTimer();
        EXPECT_FALSE(pause.node().ActiveSelf()) << static_cast<int>(s);
    }
}

TEST_F(MatchPanelsTest, AbandonPanelHidesThePausePanelAtOnce) {
    panels->StartPauseTimer();
    Seconds(0.1);
    // No frame runs before the checks, so the pause panel must go without a closing animation.
    panels->EnableGameAbandonPanel();
    EXPECT_FALSE(panels->pause->node().ActiveSelf());
    EXPECT_TRUE(panels->abandon->node().ActiveSelf());
}

// Which of the five bursts play, as "01234" with '-' for a stopped one.
std::string Playing(const SkyShotsEffect& sky) {
    std::string out;
    // Each index is written as its digit, so two bursts playing out of five read as 01---. This
    // works up to index 9.
    for (std::size_t i = 0; i < sky.Effects.size(); ++i) out += sky.Effects[i]->IsPlaying() ? char('0' + i) : '-';
    return out;
}

TEST_F(MatchPanelsTest, FireworksStartOneByOneAndStopFromTheLastDownIn26Seconds) {
    SkyShotsEffect& sky = *panels->fireworks;
    // The strings in the timeline have five places, so they fit only a show of five bursts.
    ASSERT_EQ(sky.Effects.size(), 5u);
    const double t0 = Runtime::World::Current().GetClock().Time();
    panels->StartFireworks();
    EXPECT_TRUE(sky.node().ActiveSelf());
    // The samples lie 0.1 s to either side of a change. The first burst starts at 1 s, the second
    // by 3.1 s and the fifth at 9 s. The fifth stops at 21 s, and the rest follow downwards until
    // the first stops at 25 s.
    const struct {
        double at;
        const char* playing;
    } timeline[] = {
        {0.9, "-----"}, {1.1, "0----"}, {3.1, "01---"}, {8.9, "0123-"}, {9.1, "01234"},
        {20.9, "01234"}, {21.1, "0123-"}, {23.1, "01---"}, {24.9, "0----"}, {25.1, "-----"},
    };
    for (const auto& step : timeline) {
        // The wait is worked out from the clock and not from the gap between two rows, so rounding
        // to whole frames does not add up over the 25 s.
        Seconds(t0 + step.at - Runtime::World::Current().GetClock().Time());
        EXPECT_EQ(Playing(sky), step.playing) << "at " << step.at << " s";
    }
    EXPECT_TRUE(sky.node().ActiveSelf());
    Seconds(1);  // the run's last second after the last stop
    EXPECT_FALSE(sky.node().ActiveSelf()) << "the object goes when the run is over";
}

TEST_F(MatchPanelsTest, HidingTheFireworksMidwayStopsEveryBurstAndTheRun) {
    SkyShotsEffect& sky = *panels->fireworks;
    panels->StartFireworks();
    // 12 s lies between the last start at 9 s and the first stop at 21 s, so the five bursts are
    // playing when the object is hidden.
    Seconds(12);
    ASSERT_EQ(Playing(sky), "01234");
    sky.node().SetActive(false);
    EXPECT_EQ(Playing(sky), "-----") << "at once";
    // Stopping the bursts is not enough: a routine still running would go on to start or stop them
    // later.
    EXPECT_EQ(sky.RunningRoutineCount(), 0u);
    sky.node().SetActive(true);
    // Three seconds would reveal a restart, since a run begun on showing the object would have its
    // first burst playing after 1 s.
    Seconds(3);
    EXPECT_EQ(Playing(sky), "-----") << "showing it again resumes nothing";

    // A new run is whole: the first run's end does not cut it short.
    sky.node().SetActive(false);
    panels->StartFireworks();
    // The first run began 15 s before this one, so its end at about 26 s would fall about 11 s
    // into the new run. At 20.5 s that moment is past and the new run's first stop at 21 s is
    // still to come.
    Seconds(20.5);
    EXPECT_TRUE(sky.node().ActiveSelf());
    EXPECT_EQ(Playing(sky), "01234");
}

TEST_F(MatchPanelsTest, TopMenuClosesByItselfWithItsExitMenu) {
    // Nobody is in this room to send beacons: the opponent is kept present meanwhile.
    for (int i = 0; i < 330; ++i) {
        // The opponent's last sign is moved up to the present before each frame, for the 5.5 s in
        // which the start panel covers the menu.
        gc->lastTime = Runtime::World::Current().GetClock().Time();
        Runtime::World::Current().Step();
    }
    gc->CancelInvoke("OpponentCheck");
    TopMenuPanelView& menu = *panels->topMenu;
    auto tapped = Runtime::Driver::Tap(menu.topBarBtn->node());
    ASSERT_TRUE(tapped) << tapped.reason;
    EXPECT_EQ(menu.topMenuState, TopMenuPanelView::TopMenuState::Open);
    EXPECT_FALSE(menu.topBarBtn->node().ActiveSelf()) << "no second tap while the bar is open";
    Seconds(0.6);
    ASSERT_TRUE(Runtime::Driver::Tap(menu.ExitPanelBtn->node()));
    EXPECT_TRUE(menu.ExitPanel->ActiveSelf());
    // The bar closes once its own waiting time is over, with no further tap. The extra 0.6 s
    // leaves room for the closing movement.
    Seconds(menu.waitTime + 0.6);
    EXPECT_EQ(menu.topMenuState, TopMenuPanelView::TopMenuState::Close);
    EXPECT_FALSE(menu.ExitPanel->ActiveSelf());
    EXPECT_FALSE(menu.TopBar->ActiveSelf());
    // The button was hidden when the bar opened, so it has to come back or the menu could not be
    // opened a second time.
    EXPECT_TRUE(menu.topBarBtn->node().ActiveSelf());
}

TEST(MatchExitButton, HostedMatchShowsTheTimedExitLockedForTheHostsTimeThenOpeningTheQuitPanel) {
    for (bool hosted : {true, false}) {
        SCOPED_TRACE(hosted ? "hosted" : "store");
        Runtime::World::ResetCurrent();
        // The client type and the waiting time are set before the scene loads, because the button
        // is shown or left out, and its lock started, from these values.
        GameConstants::Current().gameClientType = hosted ? GameClientType::Zorvani : GameClientType::PlayStore;
        GameConstants::Current().timerZV = 3;
        Scenes::RegisterMatchScene();
        Runtime::World::Current().LoadScene(Scenes::ZorvaniLudo);
        // This test has no fixture, so the helper both advances the frames and keeps the opponent
        // present. The controller is checked for null because it does not exist before the scene
        // has loaded.
        auto step = [](double s) {
            for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
                if (GameController::GC) GameController::GC->lastTime = Runtime::World::Current().GetClock().Time();
                Runtime::World::Current().Step();
            }
        };
        step(2.0 / 60);  // loaded, then started
        auto* panels = dynamic_cast<MatchScreenPanels*>(GameController::GC->panels);
        ASSERT_NE(panels, nullptr);
        ASSERT_TRUE(panels->exitButton);
        BackBtnFunc& exit = *panels->exitButton;
        // ActiveInHierarchy also takes the parents into account, so the button counts as hidden
        // when the node above it is off.
        EXPECT_EQ(exit.node().ActiveInHierarchy(), hosted) << "the hosted mode's button";
        if (hosted) {
            // The lock lasts 3 s here. After 2.8 s the button is still blocked and the timer
            // picture nearly empty: 0.2 s of 3 s is about 0.07, below the 0.15 allowed.
            step(2.8);
            EXPECT_FALSE(exit.Back_Btn->interactable);
            EXPECT_TRUE(exit.Block_Img->ActiveSelf());
            EXPECT_LT(exit.TimerImg->fillAmount, 0.15f);
            // This brings the total to 3.2 s, just past the lock.
            step(0.4);
            EXPECT_TRUE(exit.Back_Btn->interactable);
            EXPECT_FALSE(exit.Block_Img->ActiveSelf());
            // The waits now add up to 5.7 s, so the start panel no longer takes the tap meant for
            // the button.
            step(2.5);  // the start-of-match panel is gone
            auto tapped = Runtime::Driver::Tap(exit.Back_Btn->node());
            ASSERT_TRUE(tapped) << tapped.reason;
            step(0.6);
            EXPECT_TRUE(panels->quit->node().ActiveSelf()) << "the match's quit confirmation";
            EXPECT_FLOAT_EQ(panels->quit->node().rect.localScale.x, 1);
        }
    }
    // Without a TearDown the shared values have to be put back by hand, or later tests would load
    // the scene in another mode.
    GameConstants::Current().gameClientType = GameClientType::PlayStore;
    GameConstants::Current().timerZV = 0;
    GameController::gameResultState = GameResultState::None;
    Runtime::World::ResetCurrent();
}

TEST_F(MatchPanelsTest, WinPanelShowsTwiceTheStakeEachTimeItOpens) {
    GameConstants::Current().betAmount = 50;
    Runtime::Node& n = Runtime::World::Current().SceneRoot().CreateChild("WinPanel");
    // The node is switched off while the panel is added and its label wired. Switching it on is
    // what writes the text, and by then the label must be in place.
    n.SetActive(false);
    auto& text = n.AddComponent<Runtime::Text>();
    auto& win = n.AddComponent<GameWinPanel>();
    win.infoCoins = Runtime::Handle<Runtime::Text>(&text);
    n.SetActive(true);
    // The amount is twice the stake of 50 and does not come from winningAmt, which SetUp set to
    // 90.
    EXPECT_EQ(text.text, "You have won 100 coins");
    // The stake is shared between tests, so it goes back to 0.
    GameConstants::Current().betAmount = 0;
}

TEST_F(MatchPanelsTest, RefusedReportsShowTheAppsErrorPopUp) {
    Runtime::Node* popup = Runtime::Driver::Find("Overlay/ErrorPopup/errorPanel");
    // The overlay is optional in a build, so its absence skips the test and does not fail it.
    if (!popup) GTEST_SKIP() << "built without the app's overlay";
    EXPECT_FALSE(popup->ActiveSelf());
    panels->ShowErrorPopup("Contest closed", "Game Result");
    EXPECT_TRUE(popup->ActiveSelf());
    // The message is the first argument and the title the second; the header has to show the
    // title.
    EXPECT_EQ(popup->FindDeep("errorHeader")->GetComponent<Runtime::Text>()->text, "Game Result");
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo
