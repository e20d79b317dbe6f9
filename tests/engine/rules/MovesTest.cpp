// Which tokens may move, and what a move does: opening, stepping, captures, homecoming.
#include <gtest/gtest.h>

#include "engine/rules/TurnRules.h"
#include "tests/engine/rules/Positions.h"

using namespace Com::Zorvani::Pavrelo::Rules;
using namespace Com::Zorvani::Pavrelo::Rules::Testing;

// Home is index 56 and needs the exact count: 52 + 4 reaches it, 52 + 5 does not. A token number
// outside 1 to 4 gets a plain no.
TEST(Moves, WhichTokenMayMove) {
    struct Case {
        const char* what;
        BoardState board;
        std::vector<int> barred;
        int token, dice;
        bool may;
    } cases[] = {
        {"a closed token opens on a six", Position({}), {}, 1, 6, true},
        {"and only on a six", Position({}), {}, 1, 5, false},
        {"an open token steps", Position({{B, 1, 10}}), {}, 1, 3, true},
        {"home by the exact count", Position({{B, 1, 52}}), {}, 1, 4, true},
        {"never past home", Position({{B, 1, 52}}), {}, 1, 5, false},
        {"a token at home moves no more", Position({{B, 1, 56}}), {}, 1, 1, false},
        {"a barred token waits out the turn", Position({{B, 1, 10}}), {1}, 1, 3, false},
        {"no such token", Position({}), {}, 5, 6, false},
    };
    for (const Case& c : cases) {
        // The count of sixes stays 0, so only the board and the barred list decide the answer.
        Turn turn{B, 0, c.barred};
        EXPECT_EQ(MayMove(c.board, turn, c.token, c.dice), c.may) << c.what;
    }
}

TEST(Moves, MovableTokensAreTheOpenOnesInTokenOrder) {
    // Placed out of order on purpose, so the ascending results show sorting by token number and
    // not by arrival.
    const BoardState b = Position({{B, 3, 20}, {B, 1, 54}, {B, 2, 5}, {G, 1, 10}});
    // Token 1 goes home exactly, 54 + 2 = 56.
    EXPECT_EQ(MovableTokens(b, Turn{B}, 2), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MovableTokens(b, Turn{B}, 3), (std::vector<int>{2, 3})) << "54 + 3 passes home";
    EXPECT_EQ(MovableTokens(b, Turn{B, 0, {2}}, 3), (std::vector<int>{3}));
    // Token 4 could open on this six, but the list does not say so; MayMove is what answers for
    // closed tokens.
    EXPECT_EQ(MovableTokens(b, Turn{B}, 6), (std::vector<int>{2, 3})) << "closed tokens are not listed, even on a six";
    EXPECT_EQ(MovableTokens(b, Turn{G}, 6), (std::vector<int>{1}));
}

TEST(Moves, WhatAMoveDoes) {
    // Blue's path index k is track square k; green's index k is track square k + 26.
    struct Case {
        const char* what;
        BoardState board;
        TokenRef mover;
        int dice;
        // An index on the mover's own path, not a track square: green going from 5 to 7 lands on
        // track square 33.
        int to;
        // In the first capture blue goes 2 + 3 = 5 and green's index 31 is 31 + 26 = 57, which
        // wraps round 52 to the same square 5.
        std::optional<TokenRef> captured;
        bool home;
        std::vector<TokenRef> onLanding;  // the landing square afterwards, in arrival order
    } cases[] = {
        {"opening onto the start square captures nothing", Position({{G, 3, 26}}), {B, 2}, 6, 0, std::nullopt, false,
         {{G, 3}, {B, 2}}},
        {"a plain square: the opponent's token goes back", Position({{B, 1, 2}, {G, 3, 31}}), {B, 1}, 3, 5,
         TokenRef{G, 3}, false, {{B, 1}}},
        {"a safe square: both stay", Position({{B, 1, 4}, {G, 3, 34}}), {B, 1}, 4, 8, std::nullopt, false,
         {{G, 3}, {B, 1}}},
        {"only the first of two opponents there", Position({{B, 1, 2}, {G, 2, 31}, {G, 4, 31}}), {B, 1}, 3, 5,
         TokenRef{G, 2}, false, {{G, 4}, {B, 1}}},
        {"green captures blue the same way", Position({{G, 1, 5}, {B, 4, 33}}), {G, 1}, 2, 7, TokenRef{B, 4}, false,
         {{G, 1}}},
        {"the home column is a colour's own", Position({{B, 1, 50}, {G, 1, 50}}), {B, 1}, 3, 53, std::nullopt, false,
         {{B, 1}}},
        {"home by the exact count", Position({{B, 1, 50}, {B, 2, 56}}), {B, 1}, 6, 56, std::nullopt, true,
         {{B, 2}, {B, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Move changes the board in place, so each case plays on a copy.
        BoardState b = c.board;
        const MoveResult r = b.Move(c.mover, c.dice);
        // from is -1 for a token that was in its yard. The six alone is not enough: in the last
        // case it walks a token from 50 to 56.
        EXPECT_EQ(r.opened, c.dice == 6 && r.from == -1);
        EXPECT_EQ(r.to, c.to);
        EXPECT_EQ(r.captured, c.captured);
        EXPECT_EQ(r.home, c.home);
        EXPECT_EQ(b.Token(c.mover), (TokenState{true, c.to}));
        // The captured token is read only when there is one; a closed token always has steps 0.
        if (c.captured) {
            EXPECT_EQ(b.Token(*c.captured), (TokenState{false, 0})) << "back in its yard";
        }
        // SquareOf turns the mover's path index into the number both colours share, so tokens of
        // either colour show up in the list.
        EXPECT_EQ(b.On(Com::Zorvani::Pavrelo::Board::SquareOf(c.mover.colour, c.to)), c.onLanding);
    }
}

TEST(Moves, ATokenLeavingAStackLeavesTheOthersInOrder) {
    // Green's index 34 is track square 34 + 26 - 52 = 8, so all three tokens stand on one safe
    // square in the order B1, G2, B3.
    BoardState b = Position({{B, 1, 8}, {G, 2, 34}, {B, 3, 8}});
    b.Move({B, 1}, 2);
    EXPECT_EQ(b.On(8), (std::vector<TokenRef>{{G, 2}, {B, 3}}));
    EXPECT_EQ(b.On(10), (std::vector<TokenRef>{{B, 1}}));
}

// Token 1 of blue is the mover in each case. The opponent at green's 43 stands on 43 + 26 - 52 =
// 17, just where 14 + 3 lands, and still does not count as an overlap.
TEST(Moves, OverlapIsALandingOnAnOwnTokenOnAPlainSquare) {
    struct Case {
        const char* what;
        BoardState board;
        int dice;
        bool overlaps;
    } cases[] = {
        {"own token three on, plain", Position({{B, 1, 14}, {B, 2, 17}}), 3, true},
        {"another value is free", Position({{B, 1, 14}, {B, 2, 17}}), 2, false},
        {"own token on a safe square", Position({{B, 1, 5}, {B, 2, 8}}), 3, false},
        {"an opponent there is a capture, not an overlap", Position({{B, 1, 14}, {G, 1, 43}}), 3, false},
        {"the home column is safe", Position({{B, 1, 50}, {B, 2, 52}}), 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.board.Overlaps({B, 1}, c.dice), c.overlaps) << c.what;
}
