// A whole match two devices played, its room's record made from what the room relayed, and
// watched again on the match scene of a third device: played to the end, the screen shows the
// board, lives, captures and result panel each device ended with; a jump into the match shows
// the position that playing up to it shows; the controls answer their keys and buttons.
#include <gtest/gtest.h>

#include <memory>

#include "SignedRecord.h"
#include "app/autoplay/AutoPlayer.h"
#include "engine/GameController.h"
#include "panels/GameResultStatusPanelView.h"
#include "replay/MatchWatcher.h"
#include "replay/Timeline.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Layout.h"
#include "scenes/ReplayBar.h"
#include "scenes/ZorvaniLudoScene.h"
#include "scenes/testing/MatchDevices.h"

using namespace Com::Zorvani::Pavrelo;
using namespace ReplayTesting;
using Rules::Colour;

namespace {

// The opening time of the record. Relayed events are placed after it by the game clock.
constexpr std::int64_t T0 = 1'799'000'000'000;

// Index 0 is the first device and 1 the second. The timeline stays null when the record could not
// be read, which SetUp checks before each test.
struct Played {
    std::shared_ptr<const Replay::Timeline> timeline;
    std::string board[2];
    GameResultState result[2];
};

// Two automatic players through a whole match; the record as the room server would keep it.
Played Play(std::uint64_t seed) {
    SignedRecord record("ZV-watched", T0);
    record.Join(1, "user-a", T0 + 1);
    record.Join(2, "user-b", T0 + 2);
    Played p;
    {
        // The devices live only inside this block, so boards and results are copied into p before
        // it ends. The record is declared outside and outlives them.
        Testing::MatchDevices m(seed);
        m.Room().onRelayed = [&](std::int32_t sender, std::uint8_t code, const EventValue& content) {
            // The clock counts seconds and the record milliseconds. The 10 added below keeps
            // events behind the joins at T0 + 1 and T0 + 2: a message at 1.5 s is written at T0 +
            // 1510.
            const auto ms = static_cast<std::int64_t>(Runtime::World::Current().GetClock().Time() * 1000);
            record.Event(sender, code, content, T0 + 10 + ms);
        };
        // Each player has its own seed, 22 and 23 for seed 3, so the two do not draw the same
        // choices.
        Ludo::Sim::AutoPlayer players[2] = {Ludo::Sim::AutoPlayer(seed * 7 + 1, false),
                                            Ludo::Sim::AutoPlayer(seed * 7 + 2, false)};
        for (int d = 0; d < 2; ++d)
            m.Run(d, [&, d] {
                // Added inside Run, so that the hook lands in the world of device d. d is captured
                // by value because the hook runs long after this loop has ended.
                Runtime::World::Current().AddHook(Runtime::FrameStage::Input, [&, d] {
                    players[d].Frame(m.Controller(d), Runtime::World::Current().GetClock().Time());
                });
            });
        // Stops as soon as either device is finished. The settling after it gives the other one
        // time to get there before results are read.
        m.Devices().StepUntil(
            [&] {
                return m.Controller(0).gameStatus == GameController::GameStatus::InActive ||
                       m.Controller(1).gameStatus == GameController::GameStatus::InActive;
            },
            3600);
        m.Settle(10);
        // The handler refers to the local record, so it is taken off once the match is over and
        // nothing more is added.
        m.Room().onRelayed = nullptr;
        for (int d = 0; d < 2; ++d) {
            p.result[d] = m.Result(d);
            m.Run(d, [&, d] { p.board[d] = m.Controller(d).DescribeBoard(); });
        }
    }
    auto read = Replay::ReadRecord(SignedRecord::Text(record.Closed()), {.serverKey = TestKey().PublicKeyHex()});
    // EXPECT, since ASSERT needs a function returning void. On failure the timeline is left null.
    EXPECT_TRUE(read.match) << read.refusal->Describe();
    if (read.match) p.timeline = std::make_shared<const Replay::Timeline>(std::move(*read.match));
    return p;
}

const Played& Match() {
    // Played once per process and shared by the tests, which only read it.
    static const Played played = Play(3);
    return played;
}

class WatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called before the reset because the first call plays the whole match; the test then
        // starts from a new world.
        ASSERT_TRUE(Match().timeline);
        ASSERT_FALSE(Match().timeline->RefusedAt());
        Runtime::World::ResetCurrent();
        Scenes::RegisterMatchScene();
        // Hooks belong to the current world, so this has to follow the reset.
        Runtime::World::Current().AddHook(Runtime::FrameStage::BeforeDraw, [] { Runtime::RunLayout(); });
    }
    void TearDown() override { Runtime::World::ResetCurrent(); }

    Replay::MatchWatcher& Watch(Colour side, std::size_t from, bool playing) {
        auto& world = Runtime::World::Current();
        // The bar hangs under the current world's persistent root, so the returned watcher must
        // not be used after the world is reset.
        Replay::MatchWatcher& w = Scenes::BuildReplayBar(world.PersistentRoot());
        w.Begin({.timeline = Match().timeline, .side = side, .from = from, .playing = playing, .names = {"A", "B"}});
        // With `playing` set, Settle does not return early while the match runs: it steps up to
        // 300 frames, and the caller gets a watcher already under way.
        Settle(w);
        return w;
    }
    // Steps until the scene is set up and no token moves (at most `seconds` of game time).
    static void Settle(Replay::MatchWatcher& w, double seconds = 5) {
        // Running out of frames is not reported here; the caller's own checks have to notice it.
        for (int frame = 0; frame < seconds * 60; ++frame) {
            Runtime::World::Current().Step();
            GameController* gc = GameController::GC;
            // The first three frames never count as settled, which leaves time for a jump or a
            // scene load just asked for to begin. GC can be null until the scene exists.
            if (frame > 2 && gc && gc->WatchReady() && !gc->AnyMoveInProgress() && !w.Playing()) return;
        }
    }
    static bool PlayToEnd(Replay::MatchWatcher& w) {
        // At most 216000 frames, an hour of game time at 60 a second, so a stuck watcher fails the
        // test instead of hanging it.
        for (int frame = 0; frame < 3600 * 60; ++frame) {
            if (w.AtEnd()) return true;
            Runtime::World::Current().Step();
        }
        return false;
    }
    static GameResultState ResultShown() {
        auto* panel = Runtime::World::Current().SceneRoot().GetComponentInChildren<GameResultStatusPanelView>();
        // The state counts only while the panel's menu button is active; otherwise the answer is
        // None, as when there is no panel.
        return panel && panel->menuBtn && panel->menuBtn->node().ActiveInHierarchy() ? panel->shownState
                                                                                      : GameResultState::None;
    }
};

}  // namespace

TEST_F(WatchTest, PlayedToTheEndEachSideShowsWhatItsDeviceShowed) {
    const Played& p = Match();
    // Without a winner both sides could give None, and the comparison below would pass with no
    // panel shown.
    ASSERT_TRUE(p.result[0] == GameResultState::Win || p.result[1] == GameResultState::Win);
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(d);
        // Both sides are watched in the same current world, so the second must not find the first
        // one's scene.
        Runtime::World::ResetCurrent();
        Replay::MatchWatcher& w = Watch(d == 0 ? Colour::Blue : Colour::Green, p.timeline->MatchStart(), true);
        ASSERT_TRUE(PlayToEnd(w));
        // Compared right at the end, before the extra 240 frames for the panel.
        EXPECT_EQ(GameController::GC->DescribeBoard(), p.board[d]);
        for (int frame = 0; frame < 4 * 60; ++frame) Runtime::World::Current().Step();  // the panel opens
        EXPECT_EQ(ResultShown(), p.result[d]);
    }
}

TEST_F(WatchTest, AJumpShowsThePositionPlayingUpToItShows) {
    const Replay::Timeline& t = *Match().timeline;
    // Step by step from the start, the board after each of a few steps...
    Replay::MatchWatcher& w = Watch(Colour::Green, t.MatchStart(), false);
    std::vector<std::pair<std::size_t, std::string>> seen;
    for (int step = 1; w.Cursor() < t.Playable(); ++step) {
        w.StepForward();
        // The board is read only when the tokens stand still, so that a half-made move is not
        // compared.
        Settle(w);
        // Samples fall at steps 97, 194, 291 and so on; the three asked for below need a match of
        // at least 291 steps.
        if (step % 97 == 0) seen.emplace_back(w.Cursor(), GameController::GC->DescribeBoard());
    }
    ASSERT_GE(seen.size(), 3u);
    // Green is device 1's side, so stepping to the end must give that device's board too.
    EXPECT_EQ(GameController::GC->DescribeBoard(), Match().board[1]);
    // ...and the same board when the match is opened there.
    for (const auto& [cursor, board] : seen) {
        SCOPED_TRACE(cursor);
        Runtime::World::ResetCurrent();
        Replay::MatchWatcher& jumped = Watch(Colour::Green, cursor, false);
        // Makes sure the match opened at that very place and not at a step near it, which would
        // make the board comparison mean little.
        EXPECT_EQ(jumped.Cursor(), cursor);
        EXPECT_EQ(GameController::GC->DescribeBoard(), board);
    }
}

TEST_F(WatchTest, TheControlsAnswerTheirKeysAndButtons) {
    const Replay::Timeline& t = *Match().timeline;
    const std::size_t middle = t.StepFrom(t.Playable() / 2).value();
    Replay::MatchWatcher& w = Watch(Colour::Blue, middle, false);
    // The key is handled in a frame, so each press is followed by one step.
    auto press = [](Runtime::Key key) {
        Runtime::Input::PressKey(key);
        Runtime::World::Current().Step();
    };
    auto tap = [](const char* button) {
        auto tapped = Runtime::Driver::Tap("Replay/BottomStrip/Controls/" + std::string(button));
        EXPECT_TRUE(tapped) << button << ": " << tapped.reason;
        Runtime::World::Current().Step();
    };
    struct Control {
        const char* what;
        std::function<void()> use;
        // Steps and turns need only move the right way; Home and End must land on an exact place.
        std::function<bool(std::size_t before, std::size_t after)> moved;
    };
    const auto forward = [](std::size_t b, std::size_t a) { return a > b; };
    const auto back = [](std::size_t b, std::size_t a) { return a < b; };
    const Control controls[] = {
        {"Right: a step on", [&] { press(Runtime::Key::Right); }, forward},
        {"Left: a step back", [&] { press(Runtime::Key::Left); }, back},
        {"Up: the next turn", [&] { press(Runtime::Key::Up); }, forward},
        {"Down: the turn before", [&] { press(Runtime::Key::Down); }, back},
        {"button: a step on", [&] { tap("StepOn"); }, forward},
        {"button: a step back", [&] { tap("StepBack"); }, back},
        {"button: the next turn", [&] { tap("NextTurn"); }, forward},
        {"button: the turn before", [&] { tap("PreviousTurn"); }, back},
        {"End: the end", [&] { press(Runtime::Key::End); }, [&](auto, std::size_t a) { return a == t.Playable(); }},
        {"Home: the start", [&] { press(Runtime::Key::Home); }, [&](auto, std::size_t a) { return a == t.MatchStart(); }},
        {"button: the end", [&] { tap("ToEnd"); }, [&](auto, std::size_t a) { return a == t.Playable(); }},
        {"button: the start", [&] { tap("ToStart"); }, [&](auto, std::size_t a) { return a == t.MatchStart(); }},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.what);
        // Each control starts from the middle, so there is room to move both ways and no case
        // depends on the one before.
        w.SeekFraction(0.5f);
        Settle(w);
        const std::size_t before = w.Cursor();
        c.use();
        Settle(w);
        EXPECT_TRUE(c.moved(before, w.Cursor())) << before << " -> " << w.Cursor();
        // Using a control must leave the match paused.
        EXPECT_FALSE(w.Playing());
    }
    // Play and pause, by Space and by the button; the board is not a screen to play on.
    press(Runtime::Key::Space);
    EXPECT_TRUE(w.Playing());
    tap("PlayPause");
    EXPECT_FALSE(w.Playing());
    const std::size_t paused = w.Cursor();
    // 120 frames, two seconds of game time, in which a paused match must not advance.
    for (int frame = 0; frame < 120; ++frame) Runtime::World::Current().Step();
    EXPECT_EQ(w.Cursor(), paused);
    // The dice button belongs to the match scene itself, and a tap on it must be refused while
    // watching.
    EXPECT_FALSE(Runtime::Driver::Tap("ZorvaniLudo/Hud/SelfPanel/DiceButton"));
}
