#pragma once
// A match replayed from the events the room relayed, in relay order: each event with its
// sender's actor number, its code and its content, from both players, lobby events
// included. The replay holds both players to the rules (whose turn it is, what the dice may
// show, which token may move, when the turn passes, which life is lost, what a result event
// may claim) and stops at the first event they refuse, naming it.
//
//     Rules::MatchReplay replay(firstActor, secondActor);
//     for (const auto& e : events)
//         if (!replay.Feed(e.sender, e.code, e.content, e.seq)) break;
//     if (auto& r = replay.Refusal()) ...       // r->entry, r->why
//     else if (auto& o = replay.State().outcome) ...  // o->winner, o->reason
//
// The replay has no clock: a win by absence (event 17) is taken as its sender claims it; how
// long the other player was away is for the room's record of times to show.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/rules/BoardState.h"
#include "engine/rules/Outcome.h"
#include "engine/rules/TurnRules.h"
#include "roomprotocol/RoomValue.h"

namespace Com::Zorvani::Pavrelo::Rules {

struct PlayerRecord {
    std::int32_t actor = 0;
    int lives = StartingLives;  // -1 once all are gone
    int captures = 0;           // the other player's tokens this one sent back
};

enum class Phase {
    Roll,  // the player on turn is to roll
    Move,  // to move a token with the roll
    Pass,  // to hand the turn over
    Over,  // the match is decided
};
const char* Describe(Phase p);

struct MatchState {
    BoardState board;
    // Blue is the first player (the room's master client, who takes the first turn), green
    // the second; a player's tokens walk that colour's path.
    std::array<PlayerRecord, 2> players;
    Turn turn;                      // the player on turn (turn.colour) and the turn's sixes and barred tokens
    Phase phase = Phase::Roll;
    int dice = 0;                   // the turn's last roll
    int turnNumber = 1;             // each hand-over starts the next
    bool matchStarted = false;      // a match event came: codes 12 to 14 read as the match's from here
    std::optional<Outcome> outcome;
    std::uint64_t decidedAt = 0;    // the entry that decided it
    std::uint64_t eventsRead = 0;

    const PlayerRecord& Player(Colour c) const { return players[c == Colour::Blue ? 0 : 1]; }
};

struct ReplayRefusal {
    std::uint64_t entry = 0;  // as given to Feed, else the event's position (0 first)
    std::int32_t sender = 0;
    std::uint8_t code = 0;
    std::string why;
    // "entry 57 (event 5 from actor 2): ..."
    std::string Describe() const;
};

class MatchReplay {
public:
    MatchReplay(std::int32_t firstActor, std::int32_t secondActor);

    // Reads the next event. False when it is refused, and for every event after a refusal.
    // Events after the match was decided change nothing (the losing device may still hand
    // over a turn it had begun). `entry` names the event in a refusal.
    bool Feed(std::int32_t sender, std::uint8_t code, const Ludo::Room::RoomValue& content,
              std::optional<std::uint64_t> entry = std::nullopt);

    const MatchState& State() const { return state_; }
    const std::optional<ReplayRefusal>& Refusal() const { return refusal_; }
    std::optional<Colour> SideOf(std::int32_t actor) const;

private:
    struct Context;
    bool Refuse(const Context& at, std::string why);
    bool ReadMatchEvent(const Context& at, const Ludo::Room::RoomValue& content);

    MatchState state_;
    std::optional<ReplayRefusal> refusal_;
};

}  // namespace Com::Zorvani::Pavrelo::Rules
