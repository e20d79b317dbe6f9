#pragma once
// How a match ends, and who has won it. The reasons travel with every result report as
// one-character codes ("1".."7").
#include <optional>

#include "engine/rules/BoardGeometry.h"

namespace Com::Zorvani::Pavrelo::Rules {

using Board::Colour;

enum class EndReason {
    OpponentAbsent = 1,      // the loser stayed away past the absence allowance
    Quit = 2,                // the loser pressed quit
    AllTokensHome = 3,       // the winner brought four tokens home
    Cancelled = 4,           // ended before it was decided
    LivesGone = 5,           // the loser lost every life to timed-out turns
    LeftLobby = 6,           // left the waiting lobby before the match began
    ConnectionTimedOut = 7,  // the loser's connection timed out
};

constexpr const char* ReasonCode(EndReason r) {
    switch (r) {
        case EndReason::OpponentAbsent: return "1";
        case EndReason::Quit: return "2";
        case EndReason::AllTokensHome: return "3";
        case EndReason::Cancelled: return "4";
        case EndReason::LivesGone: return "5";
        case EndReason::LeftLobby: return "6";
        case EndReason::ConnectionTimedOut: return "7";
    }
    return "";
}
const char* Describe(EndReason r);

struct Outcome {
    Colour winner = Colour::Blue;
    EndReason reason = EndReason::AllTokensHome;
    bool operator==(const Outcome&) const = default;
};

// What a player's own board and lives decide for that player: lives gone loses (checked
// first), four tokens home wins; nothing otherwise.
std::optional<Outcome> DecidedOnBoard(Colour player, int homeCount, int lives);

// What the result events say, `sender` being the player whose device sent them.
// DeclareWinner: negative remaining chances, the sender's lives are gone; otherwise its
// four tokens are home.
Outcome DeclaredBy(Colour sender, int remainingChances);
Outcome QuitBy(Colour sender);
// The sender waited out the other player's absence.
Outcome AbsenceWaitedOutBy(Colour sender);

}  // namespace Com::Zorvani::Pavrelo::Rules
