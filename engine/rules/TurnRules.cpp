/*
 * Works out dice values, legal tokens, automatic moves and the next step of a turn from a board
 * and a Turn, changing neither. MovableTokens feeds the overlap tests, which steer RollDice and
 * its enumerating twin PossibleRolls. The caller carries the state: it adds a roll's bars to Turn,
 * stores the six count from AfterRoll, counts the move's own six through CountSix and hands the
 * result to AfterMove.
 */
#include "engine/rules/TurnRules.h"

#include <algorithm>

namespace Com::Zorvani::Pavrelo::Rules {

using Board::TokensPerColour;

bool Turn::IsBarred(int number) const { return std::find(barred.begin(), barred.end(), number) != barred.end(); }

std::vector<int> MovableTokens(const BoardState& b, const Turn& turn, int d) {
    std::vector<int> out;
    for (int n = 1; n <= TokensPerColour; ++n)
        if (b.IsOpenMovable({turn.colour, n}, d) && !turn.IsBarred(n)) out.push_back(n);
    return out;
}

// MovableTokens has already dropped barred tokens, so a token barred earlier in the turn no longer
// forces a replacement.
bool OverlappingExists(const BoardState& b, const Turn& turn, int d) {
    for (int n : MovableTokens(b, turn, d))
        if (b.Overlaps({turn.colour, n}, d)) return true;
    return false;
}

bool MayMove(const BoardState& b, const Turn& turn, int number, int d) {
    if (number < 1 || number > TokensPerColour) return false;
    const TokenRef t{turn.colour, number};
    if (!b.Token(t).open) return d == 6;
    return b.IsOpenMovable(t, d) && !turn.IsBarred(number);
}

namespace {

bool EveryValueOverlaps(const BoardState& b, const Turn& turn) {
    for (int j = 1; j <= 6; ++j)
        if (!OverlappingExists(b, turn, j)) return false;
    return true;
}

std::vector<int> Overlapping(const BoardState& b, const Turn& turn, int d) {
    std::vector<int> out;
    for (int n : MovableTokens(b, turn, d))
        if (b.Overlaps({turn.colour, n}, d)) out.push_back(n);
    return out;
}

// The first value from 1 up, other than `drawn`, that lets no token land on its own colour.
std::optional<int> Replacement(const BoardState& b, const Turn& turn, int drawn) {
    for (int j = 1; j <= 6; ++j)
        if (j != drawn && !OverlappingExists(b, turn, j)) return j;
    return std::nullopt;
}

std::optional<int> LastClosed(const BoardState& b, Colour c) {
    for (int n = TokensPerColour; n >= 1; --n)
        if (!b.Token({c, n}).open) return n;
    return std::nullopt;
}

}  // namespace

Roll RollDice(const BoardState& b, const Turn& turn, const Draw& draw) {
    Roll r;
    r.value = draw(6);
    // After two sixes the first draw is thrown away, so draw is called twice. A 6 can still show
    // through Replacement, when 1 to 5 all overlap and 6 does not.
    if (turn.sixes >= 2) r.value = draw(5);
    if (!OverlappingExists(b, turn, r.value)) return r;
    if (auto j = Replacement(b, turn, r.value)) {
        r.value = *j;
        return r;
    }
    r.value = draw(3);
    r.barred = Overlapping(b, turn, r.value);
    return r;
}

std::vector<int> PossibleRolls(const BoardState& b, const Turn& turn) {
    std::vector<int> out;
    // Several drawn values can lead to one replacement: if 4 and 5 overlap and 1 does not, both
    // show 1.
    auto add = [&](int v) {
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    };
    if (EveryValueOverlaps(b, turn)) {
        add(1), add(2), add(3);
    } else {
        const int faces = turn.sixes >= 2 ? 5 : 6;
        for (int drawn = 1; drawn <= faces; ++drawn) {
            if (!OverlappingExists(b, turn, drawn)) add(drawn);
            else if (auto j = Replacement(b, turn, drawn)) add(*j);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Needs the turn as it stood before this roll's bars were added; once barred, those tokens drop
// out of MovableTokens and would be missing here.
std::vector<int> BarredByRoll(const BoardState& b, const Turn& turn, int d) {
    if (!EveryValueOverlaps(b, turn)) return {};
    return Overlapping(b, turn, d);
}

RollOutcome AfterRoll(const BoardState& b, const Turn& turn, int d) {
    const Colour c = turn.colour;
    const bool anyMovable = b.AnyOpenMovable(c, d);
    if (b.ClosedCount(c) == 0 && !anyMovable && d == 6) return {RollNext::Pass, 0};
    if (d != 6 && !b.AnyOpen(c)) return {RollNext::Pass, turn.sixes};
    if (b.AnyOpen(c) && !anyMovable && d != 6) return {RollNext::Pass, turn.sixes};
    // turn.sixes does not include this roll yet, hence the 2 here against the 3 in AfterMove.
    if (d == 6 && turn.sixes >= 2) return {RollNext::PassThirdSix, turn.sixes};
    return {RollNext::Move, turn.sixes};
}

std::optional<int> AutomaticTap(const BoardState& b, const Turn& turn, int d, bool timedOut, bool lastSecond) {
    const std::vector<int> m = MovableTokens(b, turn, d);
    const bool single = m.size() == 1, several = m.size() > 1;
    // A six leaves a choice between opening and stepping, so even a single movable token waits for
    // the last second or the time-out.
    if (d == 6 && b.ClosedCount(turn.colour) >= 1) {
        if (m.empty()) return timedOut ? LastClosed(b, turn.colour) : std::nullopt;
        if (timedOut || lastSecond) return m[0];
        return std::nullopt;
    }
    if (single || (several && timedOut)) return m[0];
    return std::nullopt;
}

// Gives the same token as AutomaticTap with timedOut set. LastClosed scans down from 4, so with 2
// and 4 closed it picks 4.
std::optional<int> TimeOutTap(const BoardState& b, const Turn& turn, int d) {
    const std::vector<int> m = MovableTokens(b, turn, d);
    if (!m.empty()) return m[0];
    if (d == 6) return LastClosed(b, turn.colour);
    return std::nullopt;
}

MoveOutcome AfterMove(int sixes, const MoveResult& move, int homeCount) {
    auto rollUnlessThirdSix = [&]() -> MoveOutcome {
        if (sixes < 3) return {MoveNext::RollAgain, sixes};
        return {MoveNext::Pass, 0};
    };
    if (move.opened) return rollUnlessThirdSix();
    if (move.dice != 6) {
        if (move.home) return homeCount < TokensPerColour ? MoveOutcome{MoveNext::RollAgain, sixes}
                                                          : MoveOutcome{MoveNext::Won, sixes};
        // The six count survives a bonus roll: a capture with a 3 at sixes 2 returns 2, and
        // RollDice then draws from 1..5.
        if (move.captured) return {MoveNext::RollAgain, sixes};
        return {MoveNext::Pass, 0};
    }
    // Tested before the third-six rule, so a third six that brings the last token home wins
    // instead of passing.
    if (move.home && homeCount >= TokensPerColour) return {MoveNext::Won, sixes};
    return rollUnlessThirdSix();
}

}  // namespace Com::Zorvani::Pavrelo::Rules
