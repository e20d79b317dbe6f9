// The dice: the draws it makes, the re-roll rule, and every value it can show.
#include <deque>

#include <gtest/gtest.h>

#include "engine/rules/TurnRules.h"
#include "tests/engine/rules/Positions.h"

using namespace Com::Zorvani::Pavrelo::Rules;
using namespace Com::Zorvani::Pavrelo::Rules::Testing;

namespace {
// Blue tokens at 14, 15, 18 and 20 on plain squares are 1 to 6 squares apart: every value
// would land one of them on another.
BoardState EveryValueOverlaps() { return Position({{B, 1, 14}, {B, 2, 15}, {B, 3, 18}, {B, 4, 20}}); }
// At 14, 15, 17 and 19 the values 1 to 5 overlap and a six is free.
BoardState OnlySixIsFree() { return Position({{B, 1, 14}, {B, 2, 15}, {B, 3, 17}, {B, 4, 19}}); }
}  // namespace

// The dice's random source is a scripted list, so each case fixes both the value shown and the
// draws asked for. With two sixes behind it, the turn draws again from 1..5 even when the first
// draw was not a six: in the third-six case 1 is dropped, 2 would land 15 on 17, and the first
// free value is 6.
TEST(Dice, RollsWithTheRerollRule) {
    struct Case {
        const char* what;
        BoardState board;
        Turn turn;
        std::vector<int> draws;  // what the dice draws, in order
        int shown;
        std::vector<int> faces;  // the ranges drawn from
        // Numbers of the tokens the shown value would land on an own token. In the last case 5
        // overlaps, the draw from 1..3 gives 2, and 18 + 2 = 20 bars token 3.
        std::vector<int> barred;
    } cases[] = {
        {"a plain draw", Position({}), Turn{B}, {4}, 4, {6}, {}},
        {"after two sixes the draw is from 1..5", Position({}), Turn{B, 2}, {6, 5}, 5, {6, 5}, {}},
        {"a value landing on an own token: the first free one from 1 up", Position({{B, 1, 14}, {B, 2, 17}}),
         Turn{B}, {3}, 1, {6}, {}},
        {"the drawn value itself is skipped", Position({{B, 1, 14}, {B, 2, 15}}), Turn{B}, {1}, 2, {6}, {}},
        {"an own token on a safe square is no reason", Position({{B, 1, 5}, {B, 2, 8}}), Turn{B}, {3}, 3, {6}, {}},
        {"a barred token does not count", Position({{B, 1, 14}, {B, 2, 17}}), Turn{B, 0, {1}}, {3}, 3, {6}, {}},
        {"the rule can show a third six", OnlySixIsFree(), Turn{B, 2}, {1, 2}, 6, {6, 5}, {}},
        {"every value overlaps: 1..3, and the tokens it would land are barred", EveryValueOverlaps(), Turn{B},
         {5, 2}, 2, {6, 3}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::deque<int> draws(c.draws.begin(), c.draws.end());
        std::vector<int> faces;
        // Records each range asked for. A case must list a draw for every call, because front()
        // needs a non-empty deque.
        const Roll r = RollDice(c.board, c.turn, [&](int n) {
            faces.push_back(n);
            const int v = draws.front();
            draws.pop_front();
            return v;
        });
        EXPECT_EQ(r.value, c.shown);
        EXPECT_EQ(faces, c.faces);
        EXPECT_EQ(r.barred, c.barred);
        // The barred tokens must follow from the board, the turn and the shown value alone,
        // without knowing the draws.
        EXPECT_EQ(BarredByRoll(c.board, c.turn, r.value), c.barred);
    }
}

// The lists are in ascending order. After two sixes a six can come only from the replacement rule,
// and when all six values overlap only the 1..3 draw remains.
TEST(Dice, EveryValueItCanShow) {
    struct Case {
        const char* what;
        BoardState board;
        Turn turn;
        std::vector<int> possible;
    } cases[] = {
        {"anything", Position({}), Turn{B}, {1, 2, 3, 4, 5, 6}},
        {"no six after two", Position({}), Turn{B, 2}, {1, 2, 3, 4, 5}},
        {"a 3 is turned into a 1", Position({{B, 1, 14}, {B, 2, 17}}), Turn{B}, {1, 2, 4, 5, 6}},
        {"only the six is free", OnlySixIsFree(), Turn{B}, {6}},
        {"a third six by the rule", OnlySixIsFree(), Turn{B, 2}, {6}},
        {"every value overlaps", EveryValueOverlaps(), Turn{B}, {1, 2, 3}},
        {"green's own tokens only", Position({{G, 1, 14}, {G, 2, 17}, {B, 1, 14}}), Turn{B}, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) EXPECT_EQ(PossibleRolls(c.board, c.turn), c.possible) << c.what;
}

TEST(Dice, ShowsOnlyPossibleValuesWhateverItDraws) {
    // Every draw sequence of every position above ends in a value PossibleRolls lists.
    for (const BoardState& b : {Position({}), EveryValueOverlaps(), OnlySixIsFree(), Position({{B, 1, 14}, {B, 2, 17}})})
        for (int sixes = 0; sixes <= 2; ++sixes)
            for (int first = 1; first <= 6; ++first)
                for (int second = 1; second <= 5; ++second) {
                    const Turn turn{B, sixes};
                    // Three draws cover the longest roll: the first, the one from 1..5 after two
                    // sixes, and the one from 1..3 when everything overlaps. The last is derived
                    // from the others, so 6 and 5 give 1 + 11 % 3 = 3.
                    std::deque<int> draws{first, second, 1 + (first + second) % 3};
                    const Roll r = RollDice(b, turn, [&](int n) {
                        // Capped to the range asked for, since with fewer than two sixes the
                        // second draw may be the one from 1..3: a scripted 5 then counts as 3.
                        const int v = std::min(draws.front(), n);
                        draws.pop_front();
                        return v;
                    });
                    const auto possible = PossibleRolls(b, turn);
                    EXPECT_NE(std::find(possible.begin(), possible.end(), r.value), possible.end())
                        << "sixes " << sixes << " draws " << first << ", " << second << " showed " << r.value;
                }
}
