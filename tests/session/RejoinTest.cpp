// An app stopped in the middle of a hosted match and started again: it takes its seat back
// from the secret store, rejoins the room through the room server's own core and the match
// goes on with both boards agreeing; a seat the room no longer holds ends the match on its
// screen, reported cancelled. The seat is kept only while the match is played.
#include <gtest/gtest.h>

#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/resume/MatchJournal.h"
#include "engine/rules/MatchResume.h"
#include "runtime/platform/SecretStore.h"
#include "session/RoomRejoin.h"
#include "session/SessionRoom.h"
#include "tests/session/SessionDevices.h"

using namespace Com::Zorvani::Pavrelo;
using Testing::SessionDevices;

namespace {

void IntoMatch(SessionDevices& s) {
    s.Open(0);
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
    s.Open(1);
    ASSERT_TRUE(s.Until([&] { return s.Scene(0) == "ZorvaniLudo" && s.Scene(1) == "ZorvaniLudo"; }, 8));
    s.Seconds(5.5);  // through the start-of-match panel
}

bool SeatKept(SessionDevices& s, int d) {
    return s.On<bool>(d, [] { return RoomRejoin::Find("contest-1", "ZV-room").has_value(); });
}

Rules::BoardState BoardOf(SessionDevices& s, int d) {
    return s.On<Rules::BoardState>(d, [] { return GameController::GC->RulesBoard(); });
}

// Both devices wait for the same turn's roll: nothing moving, nothing on its way.
bool Settled(SessionDevices& s) {
    auto waiting = [&](int d) {
        return s.On<bool>(d, [] {
            const GameController& gc = *GameController::GC;
            return !gc.Busy() && (!gc.isMyTurn || gc.diceRolledState == GameController::DiceRolled::False);
        });
    };
    auto turnOf = [&](int d) { return s.On<int>(d, [] { return GameController::GC->turnNumber; }); };
    return waiting(0) && waiting(1) && turnOf(0) == turnOf(1);
}

}  // namespace

TEST(Rejoin, ARestartedAppTakesItsSeatBackAndTheMatchGoesOnWhereItWas) {
    SessionDevices s;
    EXPECT_FALSE(SeatKept(s, 1));
    IntoMatch(s);
    ASSERT_TRUE(SeatKept(s, 0) && SeatKept(s, 1));
    s.Seconds(50);  // turns time out and play themselves: tokens move, lives go
    const std::size_t met = s.On<std::size_t>(1, [] { return MatchJournal::Device().Events().size(); });
    ASSERT_GT(met, 4u);

    s.Restart(1);
    s.Seconds(2);
    s.Open(1);
    ASSERT_TRUE(s.Until([&] { return s.Scene(1) == "ZorvaniLudo" && s.On<bool>(1, [] { return GameController::GC->Resumed(); }); },
                        10));
    // The mirror rule: each device's tokens are the other's opponent's, square by square.
    ASSERT_TRUE(s.Until([&] { return Settled(s); }, 30));
    EXPECT_EQ(BoardOf(s, 0), Rules::Mirrored(BoardOf(s, 1)));
    EXPECT_EQ(s.On<int>(0, [] { return GameController::GC->opponentLives; }),
              s.On<int>(1, [] { return GameController::GC->RemainingChances; }));
    EXPECT_EQ(s.On<int>(1, [] { return GameController::GC->opponentLives; }),
              s.On<int>(0, [] { return GameController::GC->RemainingChances; }));
    EXPECT_NE(s.On<bool>(0, [] { return GameController::GC->isMyTurn; }),
              s.On<bool>(1, [] { return GameController::GC->isMyTurn; }));
    EXPECT_GE(s.On<std::size_t>(1, [] { return MatchJournal::Device().Events().size(); }), met);
    EXPECT_TRUE(s.Contest().Uploads().empty());
    // The match plays on through the room: the turn goes from one device to the other and
    // back (each turn times out and plays itself: 15 s, more with a six).
    const int turn = s.On<int>(0, [] { return GameController::GC->turnNumber; });
    ASSERT_TRUE(s.Until([&] { return s.On<int>(0, [] { return GameController::GC->turnNumber; }) > turn + 1; }, 120));
    ASSERT_TRUE(s.Until([&] { return Settled(s); }, 30));
    EXPECT_EQ(BoardOf(s, 0), Rules::Mirrored(BoardOf(s, 1)));

    // Leaving the match for good forgets the seat and the journal.
    s.Run(1, [] { RoomLink::Current()->LeaveRoom(); });
    EXPECT_FALSE(SeatKept(s, 1));
    EXPECT_TRUE(s.On<bool>(1, [] { return MatchJournal::Device().Events().empty(); }));
}

TEST(Rejoin, ASeatTheRoomNoLongerHoldsEndsTheMatchOnItsScreenReportedCancelled) {
    SessionDevices s;
    IntoMatch(s);
    s.Run(1, [] { RoomRejoin::Keep("contest-1", {"ZV-room", 2, "not-the-token"}); });
    s.Restart(1);
    s.Open(1);
    ASSERT_TRUE(s.Until([&] {
        return s.Scene(1) == "ZorvaniLudo" &&
               s.On<GameResultState>(1, [] { return GameController::gameResultState; }) == GameResultState::GameCancelled;
    }, 10));
    EXPECT_FALSE(s.InRoom(1));
    EXPECT_FALSE(SeatKept(s, 1));
    s.Seconds(1);  // the fake backend's reply
    std::string uploaded;
    for (auto& u : s.Contest().Uploads())
        if (u.device == 1) uploaded = u.result + "/" + u.reason;
    EXPECT_EQ(uploaded, "3/4");
    EXPECT_TRUE(s.Shown(1, "ZorvaniLudo/Hud/AbandonPanel"));
}
