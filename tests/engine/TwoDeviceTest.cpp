// Two devices playing one match through the in-process room, tapped as players would.
#include <gtest/gtest.h>

#include "engine/GameController.h"
#include "scenes/testing/MatchDevices.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Testing;

namespace {
std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += x + "; ";
    return s;
}
}  // namespace

TEST(TwoDevices, MovesReplayMirroredAndTheTurnAlternates) {
    MatchDevices m;
    EXPECT_TRUE(m.View(0).onTurn) << "the master client moves first";
    EXPECT_FALSE(m.View(1).onTurn);

    m.ScriptDice(0, {6, 3});
    ASSERT_TRUE(m.TapDice(0));
    m.StepSeconds(0.3);
    ASSERT_TRUE(m.TapToken(0, "BM2"));
    ASSERT_TRUE(m.Settle());
    EXPECT_EQ(m.View(1).green[1], (TokenView{true, 0})) << "opened on the other device too";
    EXPECT_TRUE(m.View(0).onTurn) << "a six rolls again";

    ASSERT_TRUE(m.TapDice(0));  // 3: the one open token moves by itself
    ASSERT_TRUE(m.Settle());
    EXPECT_EQ(m.View(0).blue[1], (TokenView{true, 3}));
    EXPECT_EQ(m.View(1).green[1], (TokenView{true, 3}));
    EXPECT_TRUE(m.Check().empty()) << Joined(m.Check());
    EXPECT_TRUE(m.View(1).onTurn);
    EXPECT_FALSE(m.TapDice(0)) << "not on turn: the dice is hidden";

    m.ScriptDice(1, {2});
    ASSERT_TRUE(m.TapDice(1));  // nothing open and no six: the turn comes back
    ASSERT_TRUE(m.Settle());
    EXPECT_TRUE(m.View(0).onTurn);
    EXPECT_TRUE(m.Check().empty()) << Joined(m.Check());
}

TEST(TwoDevices, CaptureSendsTheVictimHomeOnBothBoards) {
    MatchDevices m;
    m.Place(0, 1, 3);   // device 0's BM1 on track 3
    m.Place(1, 2, 31);  // device 1's BM2 on its index 31 = device 0's track 5
    ASSERT_TRUE(m.Check().empty()) << Joined(m.Check());
    m.ScriptDice(0, {2});
    ASSERT_TRUE(m.TapDice(0));
    ASSERT_TRUE(m.Settle());
    EXPECT_EQ(m.View(0).green[1], (TokenView{false, 0}));
    EXPECT_EQ(m.View(1).blue[1], (TokenView{false, 0})) << "captured on its own device";
    EXPECT_TRUE(m.View(0).onTurn) << "the capture rolls again";
    EXPECT_TRUE(m.Check().empty()) << Joined(m.Check());
}

TEST(TwoDevices, AnIdlePlayerRunsOutOfLivesAndTheOtherWins) {
    MatchDevices m;
    // Device 1 never touches the screen; device 0 rolls and picks as soon as it can.
    auto active = [&] { return m.Controller(0).gameStatus == GameController::GameStatus::Active; };
    for (int i = 0; i < 1000 && active(); ++i) {
        if (m.View(0).onTurn && !m.TapDice(0))
            for (int t = 1; t <= 4 && !m.TapToken(0, "BM" + std::to_string(t)); ++t) {
            }
        m.StepSeconds(0.25);
    }
    m.Settle();
    GameResultState results[2];
    for (int d = 0; d < 2; ++d) m.Run(d, [&] { results[d] = GameController::gameResultState; });
    EXPECT_EQ(results[1], GameResultState::Loss);
    EXPECT_EQ(results[0], GameResultState::Win);
    EXPECT_LT(m.View(1).lives, 0);
}
