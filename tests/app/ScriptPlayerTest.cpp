// Scripts played on the match scene of one device, its opponent kept present so the
// screen stays in play.
#include <gtest/gtest.h>

#include <sstream>

#include "app/script/ScriptPlayer.h"
#include "engine/GameController.h"
#include "runtime/core/World.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Layout.h"
#include "scenes/ZorvaniLudoScene.h"

using namespace Ludo::Script;
using Com::Zorvani::Pavrelo::GameController;

namespace {

// Plays scripts against the match scene and records what the player asks of the program around it.
// The recorders are filled by the callbacks in Play and are not emptied between two calls of it in
// one test.
class ScriptPlayerTest : public ::testing::Test {
protected:
    std::ostringstream printed;
    std::vector<std::string> snapshots;
    std::vector<bool> network;

    void SetUp() override {
        Runtime::World::ResetCurrent();
        Com::Zorvani::Pavrelo::Scenes::RegisterMatchScene();
        // The hook belongs to the world made by the reset above, so it is added again in each
        // SetUp. It places the controls before the draw; taps and cover checks depend on where
        // they are.
        Runtime::World::Current().AddHook(Runtime::FrameStage::BeforeDraw, [] { Runtime::RunLayout(); });
        Runtime::World::Current().LoadScene(Com::Zorvani::Pavrelo::Scenes::ZorvaniLudo);
        Runtime::World::Current().Step();
        Runtime::World::Current().Step();
        ASSERT_NE(GameController::GC, nullptr);
        GameController::GC->CancelInvoke("OpponentCheck");  // nobody sends beacons here
    }
    void TearDown() override { Runtime::World::ResetCurrent(); }

    // Plays the script to its end (at most two minutes of game time); the failure line or "".
    std::string Play(const std::string& text) {
        std::istringstream in(text);
        std::string error;
        auto steps = Parse(in, error);
        EXPECT_TRUE(steps) << error;
        if (!steps) return error;
        ScriptPlayer::Outside outside;
        // Each request is recorded before it is answered. The name unwritable.png stands for a
        // file that cannot be written and makes the step fail.
        outside.snapshot = [this](const std::string& file) {
            snapshots.push_back(file);
            return file != "unwritable.png";
        };
        outside.setNetwork = [this](bool on) { network.push_back(on); };
        outside.out = &printed;
        // The layout check finds this one fault every time: plain check-layout then fails, and
        // check-layout report prints it and goes on.
        outside.layoutFaults = [] { return std::vector<std::string>{"World/Scene/X \"Long\": it runs off the screen"}; };
        ScriptPlayer player(std::move(*steps), outside);
        // 7200 frames are two minutes at 60 frames a second. The player acts first and the world
        // steps after it, so the world does not step again once the script has ended.
        for (int frame = 0; frame < 120 * 60 && player.Frame() == ScriptPlayer::State::Running; ++frame)
            Runtime::World::Current().Step();
        // A script still running at the limit would return "" like a passed one; this check is
        // what makes the test fail.
        EXPECT_NE(player.Current(), ScriptPlayer::State::Running);
        return player.Current() == ScriptPlayer::State::Failed ? player.Failure() : "";
    }
};

TEST_F(ScriptPlayerTest, WaitsTapsTheHelpButtonReadsTheHelpPanelAndStopsAtQuit) {
    // Six seconds let the start-of-match panel go, which still covers the button after 1 s. The
    // last tap would fail the script if quit did not end it.
    EXPECT_EQ(Play("wait 6\n"
                   "tap @Help_Btn\n"
                   "wait-for \"How to play\" 2\n"
                   "print @HelpBack_Btn\n"
                   "expect-text @HelpBack_Btn \u00d7\n"
                   "network off\n"
                   "snapshot help.png\n"
                   "quit\n"
                   "tap \"never reached\"\n"),
              "");
    EXPECT_EQ(printed.str(), "HelpBack_Btn: \u00d7\n");
    EXPECT_EQ(snapshots, std::vector<std::string>{"help.png"});
    EXPECT_EQ(network, std::vector<bool>{false});
    EXPECT_GE(Runtime::World::Current().GetClock().Time(), 6.0);
}

// A report of the layout check lists the faults and goes on.
TEST_F(ScriptPlayerTest, ALayoutReportPrintsEachFaultAndTheScriptGoesOn) {
    EXPECT_EQ(Play("check-layout report\nquit\n"), "");
    EXPECT_EQ(printed.str(), "layout: World/Scene/X \"Long\": it runs off the screen\n");
}

TEST_F(ScriptPlayerTest, TapByTextReachesTheControlThatShowsItAndThePanelItOpens) {
    // There is no quit: running out of steps also counts as a pass. The final 0 asks for the scene
    // at once, without waiting for it.
    EXPECT_EQ(Play("wait 6\ntap ?\nwait-for @HelpPanel 2\ntap \u00d7\nwait 1\nexpect-scene ZorvaniLudo 0\n"), "");
}

TEST_F(ScriptPlayerTest, AFailedStepEndsTheScriptWithItsLineAndWhy) {
    struct Case {
        const char* script;
        const char* failure;  // the start of the line
    };
    for (const Case& c : {
             Case{"wait 6\n\ntap \"Play\"\nquit\n",
                  "line 3: tap \"Play\": no visible control shows that text (visible: \"?\""},
             Case{"wait 6\ntap @NoSuchButton\n", "line 2: tap @NoSuchButton: no node is named NoSuchButton"},
             Case{"wait 1\ntap @Help_Btn\n", "line 2: tap @Help_Btn: World/Scene/ZorvaniLudo/Hud/SelfPanel/Help_Btn is covered by"},
             Case{"wait 6\nwait-for \"How to play\" 1.5\n", "line 2: wait-for \"How to play\" 1.5: not visible after 1.5 s"},
             Case{"expect-text @HelpBack_Btn Next\n", "line 1: expect-text @HelpBack_Btn \"Next\": HelpBack_Btn shows \"\u00d7\""},
             // A touch lands on what covers the button (here the start-of-match panel), as a finger would.
             Case{"wait 1\ntouch @Help_Btn\nwait-for \"How to play\" 0.5\n", "line 3: wait-for \"How to play\" 0.5: not visible after 0.5 s"},
             Case{"check-layout\n", "line 1: check-layout: 1 text(s) outside their boxes: World/Scene/X \"Long\": it runs off the screen"},
             Case{"expect-scene HomeScene 0.5\n", "line 1: expect-scene HomeScene: the scene is \"ZorvaniLudo\" after 0.5 s"},
             Case{"snapshot unwritable.png\n", "line 1: snapshot unwritable.png: could not write unwritable.png"},
             Case{"type @Help_Btn Ada\n", "line 1: type @Help_Btn \"Ada\": Help_Btn is not an input field"},
             Case{"drag @HelpPanel 0 100\n", "line 1: drag @HelpPanel 0 100: World/Scene/ZorvaniLudo/"},
         }) {
        // Each row needs a new world, as the clock and open panels of the last one would change
        // the result. For the first row this repeats the SetUp that gtest has already run.
        SetUp();
        std::string failure = Play(c.script);
        // Only the start is compared, since the rest lists things such as the other visible
        // controls. A failure shorter than expected is compared whole and does not match.
        EXPECT_EQ(failure.substr(0, std::string(c.failure).size()), c.failure) << failure;
    }
}

TEST(ScriptDrag, DragsTheListUnderTheNodeByItsDistance) {
    Runtime::World::ResetCurrent();
    Runtime::Node& view = Runtime::World::Current().SceneRoot().CreateChild("List");
    view.rect.sizeDelta = {400, 400};
    view.AddComponent<Runtime::Image>();
    auto& scroll = view.AddComponent<Runtime::ScrollRect>();
    Runtime::Node& content = view.CreateChild("Rows");
    // Anchored and pivoted at the top left, the rows start at y 0, and y grows as they move up.
    // With 2000 points of rows in a view of 400 there are 1600 to scroll, so a drag of 300 meets
    // no end.
    content.rect.anchorMin = content.rect.anchorMax = content.rect.pivot = {0, 1};
    content.rect.sizeDelta = {400, 2000};
    content.AddComponent<Runtime::Image>();
    scroll.content = &content;
    Runtime::World::Current().Step();
    std::istringstream in("drag @List 0 300\n");
    std::string error;
    ScriptPlayer player(*Parse(in, error), {});
    while (player.Frame() == ScriptPlayer::State::Running) Runtime::World::Current().Step();
    EXPECT_EQ(player.Current(), ScriptPlayer::State::Passed) << player.Failure();
    EXPECT_FLOAT_EQ(content.rect.anchoredPosition.y, 300);
    Runtime::World::ResetCurrent();
}

}  // namespace
