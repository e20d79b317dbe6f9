// A match replayed from its relayed events: the events the rules refuse, with the entry and
// the reason, and the final state of matches that end.
#include <gtest/gtest.h>

#include "engine/events/RoomEvents.h"
#include "engine/rules/MatchReplay.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Rules;
using Ludo::Room::PlayerRef;
using Ludo::Room::RoomArray;
using Ludo::Room::RoomValue;

namespace {

// Actor 1 is the first player (blue), actor 2 the second (green).
struct Relayed {
    // Actor number, from which the replay tells whose event it is; the content need not name the
    // sender.
    std::int32_t sender;
    std::uint8_t code;
    RoomValue content;
};
Relayed Rolls(int actor, int d) { return {actor, MatchEvent::Dice::Code, Content(MatchEvent::Dice{d})}; }
// Tokens are named GM for either actor, so the colour has to come from the sender. The BM1 case
// below shows the other prefix refused.
Relayed Moves(int actor, int token, int d) {
    return {actor, MatchEvent::MarkerSelected::Code, Content(MatchEvent::MarkerSelected{"GM" + std::to_string(token), d})};
}
// The sender hands the turn to the actor number in next.
Relayed Passes(int actor, int next) { return {actor, MatchEvent::PlayerTurn::Code, Content(MatchEvent::PlayerTurn{next})}; }
// n is the number of lives left before this loss, so a player's losses run 5, 4, 3, 2, 1.
Relayed Loses(int actor, int n) { return {actor, MatchEvent::LifeToRemove::Code, Content(MatchEvent::LifeToRemove{n})}; }
// A chances value of -1 declares the sender's lives gone, and 5 declares its four tokens home. The
// replay checks either claim against its own state.
Relayed Declares(int actor, int chances) {
    return {actor, MatchEvent::DeclareWinner::Code, Content(MatchEvent::DeclareWinner{chances, 2})};
}
Relayed Quits(int actor) { return {actor, MatchEvent::OnQuit::Code, Content(MatchEvent::OnQuit{}, 2)}; }
// The sender is the one who waited, and so the winner; with Quits the sender is the loser.
Relayed WaitedOut(int actor) {
    return {actor, MatchEvent::GameEndFromTimer::Code, Content(MatchEvent::GameEndFromTimer{2})};
}
Relayed Beacon(int actor) { return {actor, MatchEvent::IsLive::Code, BeaconContent(actor == 1 ? 2 : 1)}; }
Relayed Avatar(int actor) { return {actor, MatchEvent::UserData::Code, Content(MatchEvent::UserData{3})}; }
Relayed Joined(int actor) {
    return {actor, LobbyEvent::SendClientTotalAmt::Code, Content(LobbyEvent::SendClientTotalAmt{500, "P", "u" + std::to_string(actor)})};
}
// Must come before the match's own events. After a Beacon the same code is read as a presence
// flag, and the string at the front of this content is refused.
Relayed Welcomed(int actor) {
    return {actor, LobbyEvent::SendMasterBetAmtToOther::Code, Content(LobbyEvent::SendMasterBetAmtToOther{"P", "u1"})};
}

// Feeds the events to a match where actor 1 is first, and stops at the first refusal. Feed gets no
// entry number here, so the replay counts from 0 and an entry equals its index in the list.
MatchReplay Replay(const std::vector<Relayed>& events) {
    MatchReplay r(1, 2);
    for (const Relayed& e : events)
        if (!r.Feed(e.sender, e.code, e.content)) break;
    return r;
}

}  // namespace

// Each list is legal up to its last event, so a refusal at any earlier entry fails the case too.
// In the third-six case token 1 opens, then walks 6, and only then does the roll of 6 become
// impossible.
TEST(MatchReplay, RefusesTheFirstEventTheRulesDoNotAllow) {
    struct Case {
        const char* what;
        std::vector<Relayed> events;  // the last one is refused
        const char* why;
    } cases[] = {
        {"the second player rolls first", {Rolls(2, 3)}, "rolled out of turn: it is the first player's"},
        {"a roll while a token is to move", {Rolls(1, 6), Rolls(1, 6)}, "rolled when it was to move"},
        {"a move with another value than the roll", {Rolls(1, 6), Moves(1, 1, 5)}, "moved 5 after rolling 6"},
        {"a move after a roll that moves nothing", {Rolls(1, 3), Moves(1, 1, 3)},
         "moved when it was to hand the turn over"},
        {"a token that cannot go", {Rolls(1, 6), Moves(1, 1, 6), Rolls(1, 3), Moves(1, 2, 3)}, "GM2 cannot move 3"},
        {"a token named as the sender's own device names it",
         {Rolls(1, 6), {1, MatchEvent::MarkerSelected::Code, RoomArray{"BM1", 6}}},
         "no token of the sender is named BM1"},
        {"a hand-over while a token is to move", {Rolls(1, 6), Passes(1, 2)},
         "handed the turn over when it was to move"},
        {"the turn handed to someone not in the match", {Rolls(1, 3), Passes(1, 7)}, "handed the turn to actor 7"},
        {"a third six in a row", {Rolls(1, 6), Moves(1, 1, 6), Rolls(1, 6), Moves(1, 1, 6), Rolls(1, 6)},
         "the dice cannot show 6 here (only 1, 2, 3, 4, 5)"},
        {"a value the re-roll rule replaces",
         // Blue's tokens end up on 3 and 0: a 3 would put one on the other, so a 1 shows instead.
         {Rolls(1, 6), Moves(1, 1, 6), Rolls(1, 6), Moves(1, 2, 6), Rolls(1, 3), Moves(1, 1, 3), Passes(1, 2), Rolls(2, 2),
          Passes(2, 1), Rolls(1, 3)},
         "the dice cannot show 3 here (only 1, 2, 4, 5, 6)"},
        {"a life lost out of order", {Loses(1, 3)}, "lost life 3 with 5 left"},
        {"lives declared gone with lives left", {Loses(1, 5), Declares(1, -1)}, "declared its lives gone with 4 left"},
        {"four tokens declared home with none there", {Declares(1, 5)}, "declared its four tokens home with 0 home"},
        {"an actor who is not a player", {Beacon(9)}, "actor 9 is not a player of this match"},
        {"a malformed event", {{1, MatchEvent::Dice::Code, RoomArray{1.5f}}}, "the dice value is a float, not an int"},
        {"a code no event has", {{1, 40, RoomArray{}}}, "no event has this code"},
        {"inside the match 12 is the match's presence flag, not the lobby's welcome", {Beacon(1), Welcomed(1)},
         "the presence flag is a string, not a bool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MatchReplay r = Replay(c.events);
        // Must be an ASSERT: the lines below read through the refusal, which would be empty if the
        // list had been accepted.
        ASSERT_TRUE(r.Refusal());
        EXPECT_EQ(r.Refusal()->entry, c.events.size() - 1);
        EXPECT_EQ(r.Refusal()->code, c.events.back().code);
        EXPECT_EQ(r.Refusal()->sender, c.events.back().sender);
        EXPECT_EQ(r.Refusal()->why, c.why);
        // A refused event must not decide the match, even when it is a declaration of victory or
        // defeat.
        EXPECT_FALSE(r.State().outcome);
    }
}

// A caller may pass its own entry number as the fourth argument, and the refusal then reports that
// number instead of a count from 0.
TEST(MatchReplay, StopsAtARefusalAndNamesTheCallersEntry) {
    MatchReplay r(1, 2);
    EXPECT_TRUE(r.Feed(1, MatchEvent::IsLive::Code, BeaconContent(2), 40));
    EXPECT_FALSE(r.Feed(2, MatchEvent::Dice::Code, Content(MatchEvent::Dice{4}), 41));
    // Blue could legally roll this 4 now, so only the earlier refusal stops it.
    EXPECT_FALSE(r.Feed(1, MatchEvent::Dice::Code, Content(MatchEvent::Dice{4}), 42)) << "nothing after a refusal";
    ASSERT_TRUE(r.Refusal());
    // The first refusal is kept; the later call with entry 42 does not replace it.
    EXPECT_EQ(r.Refusal()->entry, 41u);
    EXPECT_EQ(r.Refusal()->Describe(), "entry 41 (event 1 from actor 2): rolled out of turn: it is the first player's");
}

TEST(MatchReplay, EndsWithTheOutcomeAndWhy) {
    // Seven events, entries 0 to 6, that leave the match undecided, so the first event of each
    // tail is entry 7.
    const std::vector<Relayed> lobby = {Joined(1), Joined(2), Welcomed(1), Avatar(1), Avatar(2), Beacon(1), Beacon(2)};
    auto with = [&](std::vector<Relayed> tail) {
        std::vector<Relayed> all = lobby;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    struct Case {
        const char* what;
        std::vector<Relayed> events;
        // The colour is the winner's: actor 2 quits and blue wins, blue's lives go and green wins.
        Outcome outcome;
        // Entry of the deciding event, counted from 0. The quit is third in its tail, 7 + 2 = 9.
        // The fifth life goes at entry 11, but the match is decided by the declaration at 12.
        std::uint64_t decidedAt;
    } cases[] = {
        {"a quit", with({Rolls(1, 3), Passes(1, 2), Quits(2)}), {Colour::Blue, EndReason::Quit}, 9},
        {"lives gone: five announced, then the declaration",
         with({Loses(1, 5), Loses(1, 4), Loses(1, 3), Loses(1, 2), Loses(1, 1), Declares(1, -1)}),
         {Colour::Green, EndReason::LivesGone}, 12},
        {"an absence waited out", with({WaitedOut(2)}), {Colour::Green, EndReason::OpponentAbsent}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchReplay r = Replay(c.events);
        // The message is built only when the assertion fails, so Describe is called only when
        // there is a refusal.
        ASSERT_FALSE(r.Refusal()) << r.Refusal()->Describe();
        ASSERT_TRUE(r.State().outcome);
        EXPECT_EQ(*r.State().outcome, c.outcome);
        EXPECT_EQ(r.State().decidedAt, c.decidedAt);
        EXPECT_EQ(r.State().phase, Phase::Over);
        // The losing device may still hand over a turn it had begun: it changes nothing.
        const MatchState before = r.State();
        // Feed answers true: an event after the end is accepted and ignored, not refused.
        EXPECT_TRUE(r.Feed(1, MatchEvent::PlayerTurn::Code, Content(MatchEvent::PlayerTurn{2})));
        EXPECT_EQ(r.State().outcome, before.outcome);
        EXPECT_EQ(r.State().turn.colour, before.turn.colour);
    }
}

TEST(MatchReplay, FollowsTheTurnsOnTheBoard) {
    // Blue opens with a six and steps 4; green rolls nothing it can use; blue again.
    // The second hand-over names its sender: the room names the sender next once the other
    // player has left it (here it came back); the turn is the other player's all the same.
    MatchReplay r = Replay({Joined(2), Welcomed(1), Beacon(2), Rolls(1, 6), Moves(1, 1, 6), Rolls(1, 4), Moves(1, 1, 4),
                            Passes(1, 2), Rolls(2, 5), Passes(2, 2), Joined(2), Rolls(1, 2)});
    ASSERT_FALSE(r.Refusal()) << r.Refusal()->Describe();
    const MatchState& s = r.State();
    // The six only opens the token, onto index 0; the 4 then walks it to 4.
    EXPECT_EQ(s.board.Token({Colour::Blue, 1}), (TokenState{true, 4}));
    EXPECT_EQ(s.board.ClosedCount(Colour::Green), 4);
    EXPECT_EQ(s.turn.colour, Colour::Blue);
    // Counts hand-overs, not rolls: blue's extra roll after its six stays in turn 1, green has
    // turn 2, and blue's next is 3.
    EXPECT_EQ(s.turnNumber, 3);
    EXPECT_EQ(s.phase, Phase::Move) << "one open token: it is to move the 2";
    EXPECT_EQ(s.dice, 2);
    EXPECT_EQ(s.Player(Colour::Blue).lives, StartingLives);
    EXPECT_FALSE(s.outcome);
    // Lobby and presence events count as well as moves, including the second Joined in the middle
    // of the match.
    EXPECT_EQ(s.eventsRead, 12u);
}
