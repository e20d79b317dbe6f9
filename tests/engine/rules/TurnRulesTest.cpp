// What a roll and a move leave to do: a move, the hand-over, another roll, the third six,
// the moves that happen by themselves; lives lost to time-outs; how a match is decided.
#include <gtest/gtest.h>

#include "engine/rules/Outcome.h"
#include "engine/rules/TurnRules.h"
#include "tests/engine/rules/Positions.h"

using namespace Com::Zorvani::Pavrelo::Rules;
using namespace Com::Zorvani::Pavrelo::Rules::Testing;

// Checks the turn rules as plain functions of a position, a turn and a die, mostly through tables
// whose rows name their own case. They follow a turn in order: AfterRoll says whether there is
// anything to move, AutomaticTap or TimeOutTap may pick the token, CountSix counts a six, and
// AfterMove chooses between another roll, the hand-over and the win. The last two tests take the
// lives down to the loss and name the winner for several endings. The tests share no state.
TEST(Turns, WhatARollLeavesToDo) {
    struct Case {
        const char* what;
        BoardState board;
        int sixes, dice;
        RollNext next;
        int sixesAfter;
    } cases[] = {
        {"all closed, a six: open one", Position({}), 0, 6, RollNext::Move, 0},
        {"all closed, no six: nothing to do", Position({}), 1, 3, RollNext::Pass, 1},
        {"an open token to step", Position({{B, 1, 10}}), 0, 3, RollNext::Move, 0},
        {"the open token cannot go that far", Position({{B, 1, 55}}), 0, 3, RollNext::Pass, 0},
        {"a six with nothing closed or movable: the count starts again",
         Position({{B, 1, 51}, {B, 2, 52}, {B, 3, 53}, {B, 4, 54}}), 1, 6, RollNext::Pass, 0},
        {"the third six", Position({{B, 1, 10}}), 2, 6, RollNext::PassThirdSix, 2},
        {"a third six with nothing to move is a plain pass",
         Position({{B, 1, 51}, {B, 2, 52}, {B, 3, 53}, {B, 4, 54}}), 2, 6, RollNext::Pass, 0},
    };
    // In these rows a roll does not add to the count: a first six leaves it at 0, and the third
    // six is recognised as 2 held plus a die of 6. Having nothing to move is looked at before the
    // third six, so with tokens on 51 to 54, where even 51 + 6 = 57 overshoots the path, the
    // result is a plain pass with the count at 0.
    for (const Case& c : cases) {
        const RollOutcome o = AfterRoll(c.board, Turn{B, c.sixes}, c.dice);
        EXPECT_EQ(o.next, c.next) << c.what;
        EXPECT_EQ(o.sixes, c.sixesAfter) << c.what;
    }
}

// The answer is the number of the token to move, or nullopt while the player still has a choice.
// Two movable tokens give a choice, and so does a six that could open a closed token; a time-out
// or the last second takes it away.
TEST(Turns, MovesThatHappenByThemselves) {
    const BoardState oneOpen = Position({{B, 1, 10}});
    const BoardState twoOpen = Position({{B, 1, 10}, {B, 2, 20}});
    const BoardState fourOpen = Position({{B, 1, 10}, {B, 2, 20}, {B, 3, 30}, {B, 4, 40}});
    // Neither open token can take a six: 56 is the end of the path and 53 + 6 = 59 lies past it.
    // Tokens 3 and 4 are closed, so the forced choice falls on 4.
    const BoardState nothingMovesOnSix = Position({{B, 1, 56}, {B, 2, 53}});
    struct Case {
        const char* what;
        BoardState board;
        int dice;
        bool timedOut, lastSecond;
        std::optional<int> tap;
    } cases[] = {
        {"a single movable token goes at once", oneOpen, 4, false, false, 1},
        {"two of them wait for the player", twoOpen, 3, false, false, std::nullopt},
        {"unless the time ran out: the first one", twoOpen, 3, true, false, 1},
        {"a six with closed ones waits for the player", oneOpen, 6, false, false, std::nullopt},
        {"in the last second the first movable one goes", oneOpen, 6, false, true, 1},
        {"a timed-out six too", twoOpen, 6, true, false, 1},
        {"all closed on a six: the player opens one", Position({}), 6, false, false, std::nullopt},
        {"timed out with nothing on the board to move: the last closed one opens", nothingMovesOnSix, 6, true, false,
         4},
        {"a six with nothing closed and one movable goes at once", Position({{B, 1, 10}, {B, 2, 53}, {B, 3, 56}, {B, 4, 55}}),
         6, false, false, 1},
        {"a six with nothing closed and several waits", fourOpen, 6, false, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutomaticTap(c.board, Turn{B}, c.dice, c.timedOut, c.lastSecond), c.tap) << c.what;
}

// A token that can already move is preferred, lowest number first; opening a closed one is the
// fallback and needs a six.
TEST(Turns, TheTimerMovesWhatItCan) {
    EXPECT_EQ(TimeOutTap(Position({{B, 2, 10}, {B, 3, 20}}), Turn{B}, 3), 2) << "the first movable token";
    EXPECT_EQ(TimeOutTap(Position({{B, 1, 56}}), Turn{B}, 6), 4) << "on a six the last closed one";
    EXPECT_EQ(TimeOutTap(Position({{B, 1, 56}}), Turn{B}, 3), std::nullopt) << "nothing";
    // The third field of the turn lists the barred token numbers. Without it token 1 could go from
    // 10 to 13.
    EXPECT_EQ(TimeOutTap(Position({{B, 1, 10}}), Turn{B, 0, {1}}, 3), std::nullopt) << "a barred token stays";
}

TEST(Turns, ExtraRollsAndTheHandOver) {
    // The capture and home flags are set by hand, so a three that lands on 13 can still stand for
    // a home arrival.
    auto step = [](int d, bool captured, bool home) {
        MoveResult m{.dice = d, .from = 10, .to = 10 + d, .home = home};
        if (captured) m.captured = TokenRef{G, 1};
        return m;
    };
    const MoveResult opening{.dice = 6, .opened = true, .from = -1, .to = 0};
    struct Case {
        const char* what;
        int sixes;  // with this move's six counted
        MoveResult move;
        int homeCount;
        MoveNext next;
        int sixesAfter;
    } cases[] = {
        {"an opening rolls again", 1, opening, 0, MoveNext::RollAgain, 1},
        {"the third six opening passes", 3, opening, 0, MoveNext::Pass, 0},
        {"a plain step passes", 0, step(3, false, false), 0, MoveNext::Pass, 0},
        {"a capture rolls again", 1, step(3, true, false), 0, MoveNext::RollAgain, 1},
        {"a home arrival rolls again", 0, step(3, false, true), 2, MoveNext::RollAgain, 0},
        {"the fourth home wins", 0, step(3, false, true), 4, MoveNext::Won, 0},
        {"a six rolls again", 2, step(6, false, false), 0, MoveNext::RollAgain, 2},
        {"a capture with a six: one extra roll, not two", 2, step(6, true, false), 0, MoveNext::RollAgain, 2},
        {"the third six passes, capture or not", 3, step(6, true, false), 0, MoveNext::Pass, 0},
        {"the fourth home with a six wins, no further roll", 3, step(6, false, true), 4, MoveNext::Won, 3},
    };
    // The rows fix the order of precedence: the fourth home wins even on a third six and keeps the
    // count at 3, then the third six passes and clears the count despite a capture, and only then
    // do a six, a capture, an opening or a home arrival earn one more roll.
    for (const Case& c : cases) {
        const MoveOutcome o = AfterMove(c.sixes, c.move, c.homeCount);
        EXPECT_EQ(o.next, c.next) << c.what;
        EXPECT_EQ(o.sixes, c.sixesAfter) << c.what;
    }
    EXPECT_EQ(CountSix(1, 6), 2);
    EXPECT_EQ(CountSix(1, 5), 1) << "other values keep the count until the turn passes";
}

TEST(Turns, SixTimedOutTurnsLoseTheMatch) {
    int lives = StartingLives;
    std::vector<std::optional<int>> announced;
    // The announced life is read before the time-out is taken off. On the sixth pass the lives
    // stand at 0, which is not yet gone and has no icon left to announce; only the step to -1 ends
    // the match.
    for (int timeOut = 1; timeOut <= 6; ++timeOut) {
        EXPECT_FALSE(LivesGone(lives)) << timeOut;
        announced.push_back(AnnouncedLife(lives));
        lives = LivesAfterTimeOut(lives);
    }
    EXPECT_EQ(announced, (std::vector<std::optional<int>>{5, 4, 3, 2, 1, std::nullopt})) << "the sixth removes no icon";
    EXPECT_TRUE(LivesGone(lives));
    EXPECT_EQ(lives, -1);
}

// The colour in an outcome is the winner, while the colour passed in is the player concerned:
// quitting or running out of lives gives the match to the other side, waiting out an absence gives
// it to the one who waited.
TEST(Turns, HowAMatchIsDecided) {
    EXPECT_EQ(DecidedOnBoard(B, 4, 2), (Outcome{B, EndReason::AllTokensHome}));
    EXPECT_EQ(DecidedOnBoard(B, 3, 0), std::nullopt);
    EXPECT_EQ(DecidedOnBoard(B, 4, -1), (Outcome{G, EndReason::LivesGone})) << "lives gone is looked at first";
    EXPECT_EQ(DeclaredBy(G, -1), (Outcome{B, EndReason::LivesGone}));
    EXPECT_EQ(DeclaredBy(G, 0), (Outcome{G, EndReason::AllTokensHome}));
    EXPECT_EQ(QuitBy(G), (Outcome{B, EndReason::Quit}));
    EXPECT_EQ(AbsenceWaitedOutBy(G), (Outcome{G, EndReason::OpponentAbsent}));
    EXPECT_STREQ(ReasonCode(EndReason::LivesGone), "5");
}
