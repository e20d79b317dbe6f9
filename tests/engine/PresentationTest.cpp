// What the match screen shows around the board and what its buttons do, tapped as a
// player would: the players' cards, the help, settings and exit panels, the profile
// pop-ups and the controller's pop animation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/InProcessRoom.h"
#include "engine/Marker.h"
#include "engine/PlayerPictures.h"
#include "engine/UIGameScreen.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Sprite.h"
#include "scenes/ZorvaniLudoScene.h"

using namespace Com::Zorvani::Pavrelo;
namespace Driver = Runtime::Driver;

namespace {

constexpr const char* Hud = "ZorvaniLudo/Hud/";
constexpr const char* DefaultPicture = "Ludo/DefaultPicture";

// Paths in this file are relative to the HUD; this makes them complete for the Driver.
std::string At(const std::string& path) { return Hud + path; }

// Returns the address of the registered sprite and not of the local one, so the pointer stays
// usable after the call.
const Runtime::Sprite* Photo(const std::string& path) {
    Runtime::Sprite s;
    s.path = path;
    return &Runtime::Resources::Device().Register(std::move(s));
}

// One device on the match scene as the room's master client; the other player is
// present (its beacon arrives every 0.5 s) but never acts.
class Presentation : public ::testing::Test {
protected:
    InProcessRoom room{2};
    GameController* gc = nullptr;
    // Load does not set this back, nor losses, so a test that loads several times counts across
    // all of them.
    int rolls = 0;
    std::vector<std::string> losses;

    // The photos to use; null ones are missing.
    std::string userPhoto = "Photos/Asha", oppPhoto;

    void SetUp() override {
        Load();
    }

    // Can be called again within a test to start over with other photos. The player's data is set
    // before the scene loads, so the cards find it when they are filled.
    void Load() {
        Runtime::World::ResetCurrent();
        room.Player(0).inRoom = true;
        room.Player(0).AttachToCurrentDevice();
        GameConstants::Current().playerName = "Asha";
        GameConstants::Current().OpponentPlayerName = "Bilal";
        GameConstants::Current().betAmount = 750;
        GameConstants::Current().totalCoins = 4200;
        GameConstants::Current().AvatarNumber = 3;
        GameConstants::Current().TokenCaptured = 2;  // left over from an earlier match
        // An empty path becomes a null photo, the case in which an avatar is drawn instead.
        GameConstants::Current().UserPhoto = userPhoto.empty() ? nullptr : Photo(userPhoto);
        GameConstants::Current().OppPhoto = oppPhoto.empty() ? nullptr : Photo(oppPhoto);
        Scenes::RegisterMatchScene();
        // An empty scene under the name the back buttons lead to, so leaving the match can be
        // checked by the active scene's name.
        Runtime::RegisterScene("HomeScene", [] { return std::make_unique<Runtime::Node>("HomeScene"); });
        auto& world = Runtime::World::Current();
        world.LoadScene(Scenes::ZorvaniLudo);
        world.Step();
        gc = GameController::GC;
        ASSERT_NE(gc, nullptr);
        // The controller's own winner and loser lines are not laid out; their back buttons are.
        gc->WinnerBack_Btn = &BackButton("WinnerBack_Btn", -300);
        // Both buttons must be assigned before the Frames call below, since Start can only wire
        // buttons the controller already has.
        gc->LoserBack_Btn = &BackButton("LoserBack_Btn", 300);
        // The comma counts the roll and then returns 6, so every roll in these tests is a six.
        gc->rollDice = [this](int) { return ++rolls, 6; };
        gc->onLossReported = [this](bool, const std::string& reason) { losses.push_back(reason); };
        gc->gameStatus = GameController::GameStatus::Active;
        for (const char* name : {"StartPanel", "StartPanelBackdrop"})
            if (Runtime::Node* n = world.SceneRoot().FindDeep(name)) n->SetActive(false);
        Frames(1);  // Start: the buttons are wired and the first turn is ours
    }

    void TearDown() override {
        room.Player(0).DetachFromCurrentDevice();
        Runtime::World::ResetCurrent();
        GameConstants::Current().UserPhoto = GameConstants::Current().OppPhoto = nullptr;
        GameConstants::Current().playerName.clear();
        GameConstants::Current().OpponentPlayerName.clear();
        GameConstants::Current().betAmount = GameConstants::Current().totalCoins = GameConstants::Current().TokenCaptured = 0;
        // 1 is also the number a device has when no avatar is stored.
        GameConstants::Current().AvatarNumber = 1;
    }

    // Creates the button under the HUD, which owns it. At x -300 and 300 with a width of 200 the
    // two do not overlap, so a tap reaches only the one it is meant for.
    Runtime::Button& BackButton(const std::string& name, float x) {
        Runtime::Node& n = Driver::Find("ZorvaniLudo/Hud")->CreateChild(name);
        n.rect.anchoredPosition = {x, 400};
        n.rect.sizeDelta = {200, 90};
        n.AddComponent<Runtime::Image>();
        return n.AddComponent<Runtime::Button>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // At 60 frames a second, every 30th frame is half a second. The counter runs on
            // between calls, so many short waits keep the same rhythm as one long one.
            if (frame_++ % 30 == 0) room.Player(1).RaiseEvent(GameController::IsLive, EventArray{});
            Runtime::World::Current().Step();
            room.Player(1).Poll();
        }
    }
    // Adding 0.5 rounds to the nearest frame: 0.08 s is 4.8 and becomes 5 frames, 0.07 s is 4.2
    // and becomes 4.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    void Tap(const std::string& path) {
        auto tapped = Driver::Tap(At(path));
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes
        // on.
        ASSERT_TRUE(tapped) << tapped.reason;
    }

    // Finds hidden nodes as well, so a panel's scale and position can be read before it opens and
    // after it has closed.
    Runtime::Node& Find(const std::string& path) {
        Runtime::Node* n = Driver::Find(At(path));
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }
    float ScaleOf(const std::string& path) { return Find(path).rect.localScale.x; }
    float XOf(const std::string& path) { return Find(path).LocalPosition().x; }
    // Says nothing about size: a panel shrunk to scale 0 still counts as shown, which is why the
    // tests check the scale separately.
    bool Shown(const std::string& path) { return Driver::IsShown(At(path)); }

private:
    long frame_ = 0;
};

// A player without a picture is drawn as an avatar: the own one chosen (3 here), the
// opponent's picked from their id, so that two opponents without pictures differ.
TEST_F(Presentation, TheCardsShowBothPlayersWithOneStakeAndAnAvatarForAMissingPicture) {
    struct Case {
        std::string userPhoto, oppPhoto, selfPicture, oppPicture;
    };
    // Worked out with the same function the screen relies on, so the test does not depend on which
    // avatar the name happens to give.
    const std::string opponentsAvatar = "Avatars/Avatar_" + std::to_string(PlayerPictures::StandInNumber("Bilal"));
    const std::vector<Case> cases = {
        {"Photos/Asha", "", "Photos/Asha", opponentsAvatar},
        {"", "Photos/Bilal", "Avatars/Avatar_3", "Photos/Bilal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("own photo '" + c.userPhoto + "', opponent's '" + c.oppPhoto + "'");
        userPhoto = c.userPhoto;
        oppPhoto = c.oppPhoto;
        // The photos are read only while loading, so they have to be set before this call.
        Load();
        EXPECT_EQ(Driver::ReadText(At("SelfPanel/Name")), "Asha");
        EXPECT_EQ(Driver::ReadText(At("OppPanel/Name")), "Bilal");
        EXPECT_EQ(Driver::ReadText(At("SelfPanel/Bet")), "750");
        // There is a single betAmount, so both cards must show the same 750.
        EXPECT_EQ(Driver::ReadText(At("OppPanel/Bet")), "750");
        EXPECT_EQ(Driver::ReadText(At("SelfPanel/Balance")), "4200");
        EXPECT_EQ(Driver::ReadSprite(At("SelfPanel/Picture")), c.selfPicture);
        EXPECT_EQ(Driver::ReadSprite(At("OppPanel/Picture")), c.oppPicture);
        // The capture counters start again at 0 and the labels say so.
        for (const char* label : {"SelfPanel/Captured", "SelfPanel/GotCaptured", "OppPanel/Captured", "OppPanel/GotCaptured"})
            EXPECT_EQ(Driver::ReadText(At(label)), "0") << label;
        // The badge shows the chosen avatar in both cases, even when the picture above is a photo.
        EXPECT_EQ(Driver::ReadSprite(At("SelfPanel/AvatarBadge")), "Avatars/Avatar_3");
        // After several loads the static pointer must lead to the screen of the current scene and
        // not to an earlier one.
        EXPECT_EQ(UIGameScreen::instance, Driver::Find("ZorvaniLudo/Hud")->GetComponent<UIGameScreen>());
    }
}

TEST_F(Presentation, LeavingTheScreenHidesTheCrownsAndTheBanner) {
    for (Runtime::Node* n : {gc->BlueCrown, gc->GreenCrown, gc->PlayerLeft}) n->SetActive(true);
    Driver::Find("ZorvaniLudo")->SetActive(false);
    // ActiveSelf reads the node's own flag. Under an inactive scene the nodes would be invisible
    // anyway, so only this shows that each was switched off itself and will not reappear with the
    // scene.
    for (Runtime::Node* n : {gc->BlueCrown, gc->GreenCrown, gc->PlayerLeft}) EXPECT_FALSE(n->ActiveSelf()) << n->Name();
}

// Each case loads a new scene, taps its buttons in order and then checks the outcome, so no case
// depends on panels another one left open.
TEST_F(Presentation, EveryButtonDoesItsOwnThing) {
    struct Case {
        const char* name;
        std::vector<std::string> taps;  // a second apart
        std::function<void()> expect;
    };
    // Reads gc when it is called, so it follows the controller of the latest Load and not the one
    // present when the cases were built.
    auto black = [this] { return gc->BlackPanel->ActiveSelf(); };
    const std::vector<Case> cases = {
        {"the dice rolls", {"SelfPanel/DiceButton"}, [&] { EXPECT_EQ(rolls, 1); }},
        {"the winner's back button leaves the match", {"WinnerBack_Btn"},
         [&] { EXPECT_EQ(Runtime::World::Current().ActiveSceneName(), "HomeScene"); }},
        {"the loser's back button leaves the match", {"LoserBack_Btn"},
         [&] { EXPECT_EQ(Runtime::World::Current().ActiveSceneName(), "HomeScene"); }},
        {"help opens", {"SelfPanel/Help_Btn"},
         [&] {
             EXPECT_TRUE(Shown("HelpPanel"));
             EXPECT_FLOAT_EQ(ScaleOf("HelpPanel"), 1);
             EXPECT_TRUE(black());
         }},
        {"help closes", {"SelfPanel/Help_Btn", "HelpPanel/HelpBack_Btn"},
         [&] {
             // Closing help is seen in the scale and the backdrop; the panel itself is not
             // expected to be hidden.
             EXPECT_FLOAT_EQ(ScaleOf("HelpPanel"), 0);
             EXPECT_FALSE(black());
         }},
        {"the exit button slides the exit panel in", {"SelfPanel/ExitPanel_Btn"},
         [&] {
             EXPECT_TRUE(Shown("ExitDrawer"));
             EXPECT_FLOAT_EQ(XOf("ExitDrawer"), 0);
         }},
        {"stay slides it out again", {"SelfPanel/ExitPanel_Btn", "ExitDrawer/StayBtn"},
         [&] {
             // Unlike help and settings, the exit panel is really hidden, after returning to its
             // place outside the screen.
             EXPECT_FALSE(Shown("ExitDrawer"));
             EXPECT_FLOAT_EQ(XOf("ExitDrawer"), GameController::ExitPanelOutX);
         }},
        {"leave match in the settings opens the exit panel in the middle",
         {"SelfPanel/InGameSettings_Btn", "SettingPanel/Exit_Btn"},
         [&] {
             EXPECT_TRUE(Shown("ExitDrawer"));
             EXPECT_FLOAT_EQ(XOf("ExitDrawer"), 0);
             // Opened from the settings, the panel must have its full size as well as the middle
             // position.
             EXPECT_FLOAT_EQ(ScaleOf("ExitDrawer"), 1);
         }},
        {"quit loses the match with reason 2", {"SelfPanel/ExitPanel_Btn", "ExitDrawer/Quit_Btn"},
         [&] {
             // Losses add up across loads, so this also proves that no earlier case reported one.
             EXPECT_EQ(losses, std::vector<std::string>{"2"});
             EXPECT_EQ(GameController::gameResultState, GameResultState::Loss);
         }},
        {"settings open over the backdrop", {"SelfPanel/InGameSettings_Btn"},
         [&] {
             EXPECT_FLOAT_EQ(ScaleOf("SettingPanel"), 1);
             EXPECT_TRUE(black());
         }},
        {"settings' back shrinks the panel and lifts the backdrop",
         {"SelfPanel/InGameSettings_Btn", "SettingPanel/SettingsBack_Btn"},
         [&] {
             // Still shown although its scale is 0: the settings panel is shrunk, not deactivated.
             EXPECT_TRUE(Shown("SettingPanel"));
             EXPECT_FLOAT_EQ(ScaleOf("SettingPanel"), 0);
             EXPECT_FALSE(black());
         }},
        {"the own picture opens the own profile", {"SelfPanel/Picture"},
         [&] {
             EXPECT_TRUE(Shown("SelfProfilePanel"));
             // Both pictures open similar panels, so each case also makes sure that the other
             // player's panel stays closed.
             EXPECT_FALSE(Shown("OpponentProfilePanel"));
         }},
        {"the opponent's picture opens the opponent's profile", {"OppPanel/Picture"},
         [&] {
             EXPECT_TRUE(Shown("OpponentProfilePanel"));
             EXPECT_FALSE(Shown("SelfProfilePanel"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        for (const std::string& path : c.taps) {
            Tap(path);
            // A second is longer than any of the panel animations timed in the tests below, so the
            // next tap meets a panel that has come to rest.
            Seconds(1);
        }
        c.expect();
    }
}

// Opening and closing are timed differently: in, the panel waits 0.1 s and moves for 0.1 s; out,
// it moves at once and is hidden only later. The waits below are chosen to fall between these
// moments.
TEST_F(Presentation, TheExitPanelSlidesInAfterATenthAndOutThenHides) {
    const float out = GameController::ExitPanelOutX;
    Tap("SelfPanel/ExitPanel_Btn");
    EXPECT_TRUE(Shown("ExitDrawer"));
    Seconds(0.08);  // it waits 0.1 s where it is
    // Five frames, about 0.083 s, are still within the waiting time.
    EXPECT_FLOAT_EQ(XOf("ExitDrawer"), out);
    Seconds(0.07);  // then moves for 0.1 s
    // Nine frames, 0.15 s, are halfway through the move. The two bounds also show that the outside
    // position lies at a negative x.
    EXPECT_GT(XOf("ExitDrawer"), out);
    EXPECT_LT(XOf("ExitDrawer"), 0);
    // Brings the total to 15 frames, 0.25 s, past the end of the move at 0.2 s.
    Seconds(0.1);
    EXPECT_FLOAT_EQ(XOf("ExitDrawer"), 0);

    // The same button works both ways: with the panel open, it sends it out again.
    Tap("SelfPanel/ExitPanel_Btn");
    Seconds(0.12);  // out at once, in 0.1 s, and still shown
    EXPECT_FLOAT_EQ(XOf("ExitDrawer"), out);
    EXPECT_TRUE(Shown("ExitDrawer"));
    // 7 and 6 frames make 13, about 0.217 s, just past the moment of hiding.
    Seconds(0.1);  // hidden 0.2 s after the tap
    EXPECT_FALSE(Shown("ExitDrawer"));
}

TEST_F(Presentation, AProfilePopUpShowsItsPlayerAndCloses) {
    struct Case {
        const char* button;
        const char* panel;
        const char* nameText;
        const char* betText;
        std::string name, picture;
    };
    oppPhoto = "";  // the opponent has no picture
    // SetUp has already loaded a scene; this one is made with the photo settings above.
    Load();
    for (const Case& c :
         {Case{"SelfPanel/Picture", "SelfProfilePanel", "SelfProfileName", "SelfProfileBet", "Asha", "Photos/Asha"},
          Case{"OppPanel/Picture", "OpponentProfilePanel", "OppProfileName", "OppProfileBet", "Bilal",
               "Avatars/Avatar_" + std::to_string(PlayerPictures::StandInNumber("Bilal"))}}) {
        SCOPED_TRACE(c.panel);
        const std::string panel = c.panel;
        Tap(c.button);
        // One frame is enough for panel and backdrop to appear; the growth to full size is checked
        // after another half second.
        Frames(1);
        EXPECT_TRUE(Shown(panel));
        EXPECT_TRUE(gc->BlackPanel->ActiveSelf());
        Seconds(0.5);
        EXPECT_FLOAT_EQ(ScaleOf(panel), 1);
        EXPECT_EQ(Driver::ReadText(At(panel + "/" + c.nameText)), c.name);
        EXPECT_EQ(Driver::ReadText(At(panel + "/" + c.betText)), "750");
        EXPECT_EQ(Driver::ReadSprite(At(panel + "/ProfileImage")), c.picture);

        Tap(panel + "/Back_Btn");
        // 15 frames, 0.25 s. The panel must already be at scale 0 but still active; six frames
        // later it is hidden.
        Seconds(0.25);  // shrunk, not yet hidden
        EXPECT_FLOAT_EQ(ScaleOf(panel), 0);
        EXPECT_TRUE(Shown(panel));
        Seconds(0.1);
        EXPECT_FALSE(Shown(panel));
        // The second profile opens in the same scene, so the first must have taken its backdrop
        // away by now.
        EXPECT_FALSE(gc->BlackPanel->ActiveSelf());
    }
}

TEST_F(Presentation, AnimateFuncShowsTheBackdropFirstAndLeavesThePanelAtScaleZero) {
    Runtime::Node& panel = Find("HelpPanel");
    // The coroutine runs up to its first wait inside StartCoroutine, so the backdrop is on before
    // any frame has passed, while the panel follows one frame later. 1 opens and 0 closes.
    gc->StartCoroutine(gc->Animate_Func(&panel, 1));
    EXPECT_TRUE(gc->BlackPanel->ActiveSelf());  // before the frame ends
    EXPECT_FALSE(panel.ActiveSelf());
    Frames(1);
    EXPECT_TRUE(panel.ActiveSelf());
    Seconds(0.32);
    EXPECT_FLOAT_EQ(panel.rect.localScale.x, 1);

    gc->StartCoroutine(gc->Animate_Func(&panel, 0));
    // Closing lifts the backdrop at once, before the panel has begun to shrink.
    EXPECT_FALSE(gc->BlackPanel->ActiveSelf());
    Seconds(0.32);
    EXPECT_FLOAT_EQ(panel.rect.localScale.x, 0);
    // Waits well beyond the animation to show that nothing hides the panel afterwards; it stays
    // active at scale 0.
    Seconds(1);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FLOAT_EQ(panel.rect.localScale.x, 0);
}

// The shrunk panels stay shown; what lies under them still takes its taps.
TEST_F(Presentation, TheScreenUnderAShrunkPanelStillTakesTaps) {
    // Both elements have the same type although the literals differ in length, because std::pair
    // deduces const char* for each of them.
    for (auto [open, close] : {std::pair{"SelfPanel/Help_Btn", "HelpPanel/HelpBack_Btn"},
                               std::pair{"SelfPanel/InGameSettings_Btn", "SettingPanel/SettingsBack_Btn"}}) {
        SCOPED_TRACE(open);
        Load();
        Tap(open);
        Seconds(1);
        Tap(close);
        Seconds(1);
        // The picture lies outside the closed panel's own buttons; reaching it shows that neither
        // the shrunk panel nor its backdrop still catches the touch.
        Tap("SelfPanel/Picture");
        Seconds(1);
        EXPECT_TRUE(Shown("SelfProfilePanel"));
    }
}

}  // namespace
