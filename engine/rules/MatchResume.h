#pragma once
// A match taken up again by a device whose app stopped in the middle of it and that rejoined
// its room. The device keeps nothing of the match but its journal: every event that changed
// the match as it met them (its own and the other player's). The other device answers with
// its own such record; the answer is outside input, taken only when it agrees with the
// journal and the rules accept every event in it. The match then goes on from where the
// answer leaves it, on both devices.
//
// Agreeing means, sender by sender (the room relays each sender's events in the order they
// were sent, so each sender's are in the same order on both devices):
//  - the other player's events in the journal are the first of its events in the answer (it
//    may have gone on while this device was away, and those events never reached it);
//  - this device's events in the answer are the first of its events in the journal. The ones
//    the answer lacks must all have been sent after the last event this device met from the
//    other player: only those can have been lost with the app, before they left the device.
// So the other device cannot rewrite what this device did or saw; it can only have played
// on by the rules, with its own dice, as it always may. This device's lost events are played
// after the answer, by the rules too, and sent again: a roll lost with the app stands, it is
// not rolled again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/RoomEvents.h"
#include "engine/rules/MatchReplay.h"

namespace Com::Zorvani::Pavrelo::Rules {

struct ResumedMatch {
    MatchState state;  // where the answer and the lost events leave the match: blue is the first player
    Colour side = Colour::Blue;  // this device's colour in it
    std::vector<LoggedEvent> lost;  // this device's events the answer lacks, to be sent again
};

struct ResumeOutcome {
    std::optional<ResumedMatch> match;
    std::string refusal;  // why the answer was not taken, when it was not
};

// `self` and `other` are the two actor numbers, `firstActor` the player the answer says took
// the first turn, `journalFirst` the one the journal says (none when the journal is empty).
ResumeOutcome ResumeMatch(std::int32_t self, std::int32_t other, std::int32_t firstActor,
                          std::optional<std::int32_t> journalFirst, const std::vector<LoggedEvent>& journal,
                          const std::vector<LoggedEvent>& answer);

// The same position seen from the other side of the board: each colour's tokens as the other
// colour's at the same path indexes, each square's tokens in the same order. A device shows
// its own tokens blue, so one device's board is the other's mirrored.
BoardState Mirrored(const BoardState& b);

}  // namespace Com::Zorvani::Pavrelo::Rules
