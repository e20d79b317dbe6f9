#pragma once
// The turn cycle of the player on turn: the dice and its re-roll rule, the tokens that may
// move, which moves happen by themselves, extra rolls and the hand-over, and lives lost to
// timed-out turns. Pure functions of a position and the turn's own state; the match scene
// and the replay of a match record both decide by them.
#include <functional>
#include <optional>
#include <vector>

#include "engine/rules/BoardState.h"

namespace Com::Zorvani::Pavrelo::Rules {

// The state a turn carries from roll to roll until it passes.
struct Turn {
    Colour colour = Colour::Blue;
    int sixes = 0;             // sixes in a row in this turn
    std::vector<int> barred;   // token numbers the re-roll rule has barred until the turn passes
    bool IsBarred(int number) const;
};

// The tokens that may move d squares, in token order: open, not past home, not barred.
// Closed tokens are never in it, even on a six.
std::vector<int> MovableTokens(const BoardState& b, const Turn& turn, int d);
// Some movable token would land on a plain square holding a token of its own colour.
bool OverlappingExists(const BoardState& b, const Turn& turn, int d);
// Whether the player may move this token with d: open it on a six, or step it when it is
// movable.
bool MayMove(const BoardState& b, const Turn& turn, int number, int d);

// --- the dice ---

// A draw of the dice: an integer in 1..faces.
using Draw = std::function<int(int faces)>;

struct Roll {
    int value = 0;
    std::vector<int> barred;  // tokens the roll bars for the rest of the turn
};
// The roll: a draw from 1..6, drawn again from 1..5 after two sixes in a row. A value that
// would let a token land on its own colour on a plain square is replaced by the first value
// from 1 up that does not; when every value would, the dice shows a draw from 1..3 and the
// tokens it would let land so are barred.
Roll RollDice(const BoardState& b, const Turn& turn, const Draw& draw);
// Every value RollDice can show in this position, in increasing order.
std::vector<int> PossibleRolls(const BoardState& b, const Turn& turn);
// The tokens a roll showing d bars (empty unless every value would overlap).
std::vector<int> BarredByRoll(const BoardState& b, const Turn& turn, int d);

// --- after the roll ---

enum class RollNext {
    Move,          // a token is to be moved (by the player or by itself)
    Pass,          // nothing can move: the turn passes
    PassThirdSix,  // the third six in a row: the turn passes without a move
};
struct RollOutcome {
    RollNext next = RollNext::Move;
    int sixes = 0;  // the turn's six count from here on
};
RollOutcome AfterRoll(const BoardState& b, const Turn& turn, int d);

// The token that moves by itself after a roll of d (the turn being one to move), if any:
// a single movable token always; the first movable one when the turn timed out; on a six
// with closed tokens, the first movable one in the last second too, and when nothing on
// the board can move a timed-out turn opens the last closed token.
std::optional<int> AutomaticTap(const BoardState& b, const Turn& turn, int d, bool timedOut, bool lastSecond);
// The token the turn timer moves when its time ran out after the roll: the first movable
// token, else on a six the last closed one; none when nothing can move.
std::optional<int> TimeOutTap(const BoardState& b, const Turn& turn, int d);

// --- after the move ---

// A six counts when its move starts: an opening at once, a step when it has landed.
inline int CountSix(int sixes, int d) { return d == 6 ? sixes + 1 : sixes; }

enum class MoveNext { RollAgain, Pass, Won };
struct MoveOutcome {
    MoveNext next = MoveNext::Pass;
    int sixes = 0;  // the turn's six count from here on (0 once it passes)
};
// `sixes` counts this move's six already. A six, a capture and a home arrival each give one
// more roll; the third six in a row passes the turn; the fourth token home wins.
MoveOutcome AfterMove(int sixes, const MoveResult& move, int homeCount);

// --- lives ---

inline constexpr int StartingLives = 5;
// The life number a timed-out turn announces (the icon it removes), none once all five are
// gone; and the lives left after it. The match is lost when they drop below 0.
inline std::optional<int> AnnouncedLife(int lives) { return lives >= 1 ? std::optional<int>(lives) : std::nullopt; }
inline int LivesAfterTimeOut(int lives) { return lives - 1; }
inline bool LivesGone(int lives) { return lives < 0; }

}  // namespace Com::Zorvani::Pavrelo::Rules
