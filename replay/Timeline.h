#pragma once
// A recorded match laid out for watching: each event at its moment in the devices' game
// time, the match as the rules have it after any event, the events a player steps between,
// and where the result shows. The record's clock is the room server's; the devices' game
// clock may have run faster (a demo at eight times real time), which their presence beacons
// show (one every 0.5 s of game time): the match is shown in game time, so its animations
// fit between its events as they did on the devices.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/rules/MatchReplay.h"
#include "replay/RecordedMatch.h"

namespace Com::Zorvani::Pavrelo::Replay {

using Rules::Colour;

class Timeline {
public:
    // A silence in the record longer than this is shown this long: the absence allowance
    // (60 s) and its notice fit in it, a server clock gone astray does not stall the replay.
    static constexpr double LongestGapSeconds = 75;
    static constexpr double BeaconSeconds = 0.5;         // of game time, from each device in a match
    static constexpr double AbsenceNoticeSeconds = 2;    // silence before a device counts absence
    static constexpr double AbsenceAllowanceSeconds = 60;

    explicit Timeline(RecordedMatch match);

    const RecordedMatch& Match() const { return match_; }
    std::size_t Size() const { return match_.events.size(); }
    const RecordedEvent& At(std::size_t i) const { return match_.events[i]; }
    // Game seconds from the first event to event i.
    double Seconds(std::size_t i) const { return seconds_[i]; }
    // How many times faster than the server's clock the devices' game clock ran.
    double ClockFactor() const { return clockFactor_; }

    Colour SideOf(std::int32_t actor) const { return actor == match_.players[0].actor ? Colour::Blue : Colour::Green; }
    const Player& PlayerOf(Colour c) const { return match_.players[c == Colour::Blue ? 0 : 1]; }

    // The match after events [0, n), by the rules.
    Rules::MatchReplay ReplayTo(std::size_t n) const;
    // Feeds event i to a replay (the caller feeds them in order).
    bool Feed(Rules::MatchReplay& replay, std::size_t i) const;
    // The whole record replayed: the final state, or the first event the rules refuse.
    const Rules::MatchReplay& Whole() const { return whole_; }
    // The event the rules refuse, when one is: the replay stops before it.
    std::optional<std::size_t> RefusedAt() const { return refusedAt_; }
    // How many events can be shown: all, or those before the refused one.
    std::size_t Playable() const { return refusedAt_.value_or(Size()); }
    // The event at which the watched device's result panel opens: the first result event
    // (8, 9, 17) once the match is decided, else the deciding event; none when undecided.
    std::optional<std::size_t> ResultAt() const { return resultAt_; }

    // Events that change the match (rolls, moves, hand-overs, lives, results): the steps.
    bool IsStep(std::size_t i) const;
    // The next step at or after i, and the last step before i; none when there is none.
    std::optional<std::size_t> StepFrom(std::size_t i) const;
    std::optional<std::size_t> StepBefore(std::size_t i) const;
    // Where turns begin: the first match event, and each event after a hand-over.
    std::optional<std::size_t> TurnAfter(std::size_t i) const;   // the first turn start above i
    std::optional<std::size_t> TurnBefore(std::size_t i) const;  // the last turn start below i
    // The first event of the match (after the lobby's).
    std::size_t MatchStart() const { return matchStart_; }
    // The event at or after the record entry `seq`.
    std::size_t IndexOfSeq(std::uint64_t seq) const;

    // A player's presence before event n: when its last beacon came (game seconds; none
    // before the match), and how much of the absence allowance it had spent by then.
    struct Presence {
        std::optional<double> lastBeacon;
        double spent = 0;
    };
    Presence PresenceBefore(std::size_t n, Colour c) const;

private:
    RecordedMatch match_;
    std::vector<double> seconds_;
    double clockFactor_ = 1;
    Rules::MatchReplay whole_;
    std::optional<std::size_t> refusedAt_, resultAt_;
    std::vector<std::size_t> steps_, turns_;
    std::size_t matchStart_ = 0;
};

// The match as the player of colour `side` sees it: that player's tokens blue.
Rules::MatchState SeenFrom(const Rules::MatchState& s, Colour side);
Rules::Outcome SeenFrom(const Rules::Outcome& o, Colour side);

}  // namespace Com::Zorvani::Pavrelo::Replay
