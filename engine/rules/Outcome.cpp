/*
 * Turns board counts, lives and the senders of result events into a winner and a reason, with
 * LivesGone from TurnRules as the one test of lost lives.
 */
#include "engine/rules/Outcome.h"

#include "engine/rules/TurnRules.h"

namespace Com::Zorvani::Pavrelo::Rules {

const char* Describe(EndReason r) {
    switch (r) {
        case EndReason::OpponentAbsent: return "the opponent stayed away past the absence allowance";
        case EndReason::Quit: return "the loser quit";
        case EndReason::AllTokensHome: return "four tokens home";
        case EndReason::Cancelled: return "cancelled before it was decided";
        case EndReason::LivesGone: return "the loser's lives are gone";
        case EndReason::LeftLobby: return "left the waiting lobby";
        case EndReason::ConnectionTimedOut: return "the loser's connection timed out";
    }
    // Reached only by a value outside the enumerators, since each of them has a case above.
    return "";
}

std::optional<Outcome> DecidedOnBoard(Colour player, int homeCount, int lives) {
    if (LivesGone(lives)) return Outcome{Board::Other(player), EndReason::LivesGone};
    if (homeCount >= Board::TokensPerColour) return Outcome{player, EndReason::AllTokensHome};
    return std::nullopt;
}

// Zero chances still gives the sender the win: LivesGone(0) is false, while -1 hands the match to
// the other player.
Outcome DeclaredBy(Colour sender, int remainingChances) {
    if (LivesGone(remainingChances)) return {Board::Other(sender), EndReason::LivesGone};
    return {sender, EndReason::AllTokensHome};
}

Outcome QuitBy(Colour sender) { return {Board::Other(sender), EndReason::Quit}; }

Outcome AbsenceWaitedOutBy(Colour sender) { return {sender, EndReason::OpponentAbsent}; }

}  // namespace Com::Zorvani::Pavrelo::Rules
