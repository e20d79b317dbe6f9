// Whole matches played by two devices, each tapped by an automatic player, replayed by the
// rules from what the room relayed: the rules accept every event honest devices send, and
// reach the boards, lives, captures and winner the devices reached.
#include <gtest/gtest.h>

#include "app/autoplay/AutoPlayer.h"
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/rules/MatchReplay.h"
#include "runtime/core/World.h"
#include "scenes/testing/MatchDevices.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Testing;
using Rules::Colour;

namespace {

// Holds its own copy of the content, because the room hands it over only by reference for the
// length of the callback.
struct Relayed {
    std::int32_t sender;
    std::uint8_t code;
    EventValue content;
};

// What is kept of a match after its devices are gone: the relayed events as input for the replay,
// and the devices' own results to compare it with.
struct Played {
    std::vector<Relayed> relayed;
    BoardView view0;
    GameResultState result0 = GameResultState::None, result1 = GameResultState::None;
    int lives[2] = {0, 0};
    int captured[2] = {0, 0};
};

// Plays one match to its end. The seed feeds the devices and both players, and idle applies only
// to the player on device 1.
Played Play(std::uint64_t seed, bool idle) {
    Played p;
    MatchDevices m(seed);
    m.Room().onRelayed = [&](std::int32_t sender, std::uint8_t code, const EventValue& content) {
        p.relayed.push_back({sender, code, content});
    };
    // Gives each player its own seed: match seed 1 leads to 8 and 9, seed 2 to 15 and 16.
    Ludo::Sim::AutoPlayer players[2] = {Ludo::Sim::AutoPlayer(seed * 7 + 1, false),
                                        Ludo::Sim::AutoPlayer(seed * 7 + 2, idle)};
    for (int d = 0; d < 2; ++d)
        m.Run(d, [&, d] {
            // The hook is added inside Run so that it lands in the world of device d. It copies d
            // because it runs long after the loop variable is gone.
            Runtime::World::Current().AddHook(Runtime::FrameStage::Input, [&, d] {
                players[d].Frame(m.Controller(d), Runtime::World::Current().GetClock().Time());
            });
        });
    auto ended = [&] {
        return m.Controller(0).gameStatus == GameController::GameStatus::InActive ||
               m.Controller(1).gameStatus == GameController::GameStatus::InActive;
    };
    // Stops as soon as one device is inactive, or at the limit if the match never ends. Settle
    // then gives the other device time to receive the result.
    m.Devices().StepUntil(ended, 3600);
    m.Settle(10);
    m.Room().onRelayed = nullptr;
    p.view0 = m.View(0);
    p.result0 = m.Result(0);
    p.result1 = m.Result(1);
    for (int d = 0; d < 2; ++d)
        m.Run(d, [&] {
            // Read inside Run, because GameConstants::Current answers for whichever device is
            // current.
            p.lives[d] = m.Controller(d).RemainingChances;
            p.captured[d] = GameConstants::Current().TokenCaptured;
        });
    return p;
}

// Feeding stops at the first refused event, and the returned replay still holds the reason, which
// the tests print.
Rules::MatchReplay Replay(const Played& p) {
    Rules::MatchReplay replay(1, 2);  // device 0 is actor 1, the master client
    for (const Relayed& e : p.relayed)
        if (!replay.Feed(e.sender, e.code, e.content)) break;
    return replay;
}

}  // namespace

TEST(PlayedMatches, ReplayToTheBoardsAndTheWinnerTheDevicesReached) {
    for (std::uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        const Played p = Play(seed, false);
        // Without a winner the stepping limit was reached, and the comparisons below would say
        // nothing.
        ASSERT_TRUE(p.result0 == GameResultState::Win || p.result1 == GameResultState::Win) << "the match ended";
        const Rules::MatchReplay replay = Replay(p);
        ASSERT_FALSE(replay.Refusal()) << replay.Refusal()->Describe();
        const Rules::MatchState& s = replay.State();
        ASSERT_TRUE(s.outcome);
        EXPECT_EQ(s.outcome->reason, Rules::EndReason::AllTokensHome);
        // Device 0 is actor 1 and plays blue, so its win must be blue's win in the replay.
        EXPECT_EQ(s.outcome->winner, p.result0 == GameResultState::Win ? Colour::Blue : Colour::Green);
        for (int i = 0; i < 4; ++i) {
            // The view counts tokens from 0 and the rules from 1, so index 0 is compared with
            // token 1. Both colours come from device 0's view of the board.
            EXPECT_EQ(s.board.Token({Colour::Blue, i + 1}), (Rules::TokenState{p.view0.blue[i].open, p.view0.blue[i].steps}));
            EXPECT_EQ(s.board.Token({Colour::Green, i + 1}), (Rules::TokenState{p.view0.green[i].open, p.view0.green[i].steps}));
        }
        EXPECT_EQ(s.Player(Colour::Blue).captures, p.captured[0]);
        EXPECT_EQ(s.Player(Colour::Green).captures, p.captured[1]);
        EXPECT_EQ(s.Player(Colour::Blue).lives, p.lives[0]);
        EXPECT_EQ(s.Player(Colour::Green).lives, p.lives[1]);
    }
}

// Here the player on device 1 is the idle one, so green must lose by running out of lives and not
// by the race home.
TEST(PlayedMatches, AnIdlePlayersLivesRunOutInTheReplayToo) {
    const Played p = Play(5, true);
    ASSERT_EQ(p.result1, GameResultState::Loss);
    const Rules::MatchReplay replay = Replay(p);
    ASSERT_FALSE(replay.Refusal()) << replay.Refusal()->Describe();
    ASSERT_TRUE(replay.State().outcome);
    EXPECT_EQ(*replay.State().outcome, (Rules::Outcome{Colour::Blue, Rules::EndReason::LivesGone}));
    // Having no life left is 0; the match is lost one step later, at -1.
    EXPECT_EQ(replay.State().Player(Colour::Green).lives, -1);
}
