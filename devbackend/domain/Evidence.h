#pragma once
// Verdicts from evidence: what the room server's record of a contest's room says about who won,
// when the players' uploads do not settle it by agreeing (a win by absence, a cancellation, a
// time-out, or two uploads that contradict). Pure: the records and uploads come in, a finding
// with the steps that led to it goes out.
//
// In order: a record that did not admit by ticket cannot say who was who (review); a player
// who never joined the room means no match (cancelled); two players who joined but never took
// part in a match likewise; a match the replay of the record's moves sees decided has that
// winner; an absence claim stands when the other player was gone longer than the allowance
// before the match ended; anything else is left for review.
#include "roomprotocol/record/RecordFormat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DevBackend::Evidence {

// The game's event codes the verdict reads.
constexpr int BeaconCode = 16;             // every 0.5 s of game time from each device in a match
constexpr double BeaconSeconds = 0.5;
constexpr double AbsenceAllowanceSeconds = 60;  // for the whole match
constexpr double AbsenceNoticeSeconds = 2;      // silence before the other device starts counting
constexpr double AbsenceToleranceSeconds = 2;   // beacons at the ends of a gap that fall either way

// An event the room server relayed, with the backend user id of its sender.
struct RecordedEvent {
  std::string user;
  std::int32_t actor = 0;
  int code = 0;
  std::string content;  // the content as relayed (msgpack)
  std::int64_t timeMs = 0;
  std::size_t record = 0;  // which record of the room (0 the oldest)
  std::uint64_t seq = 0;   // its entry in that record
};

struct MatchEvidence {
  bool byTicket = true;           // every record admitted only ticket holders
  std::vector<std::string> joined;  // user ids that entered the room, in order of arrival
  std::vector<RecordedEvent> events;  // every record's events, oldest record first
  std::size_t records = 0;
  std::string UserOf(std::size_t record, std::int32_t actor) const;
  std::vector<std::map<std::int32_t, std::string>> actors;  // per record: actor -> user id
};
// The records of one room (checked: intact, closed, signed), oldest first.
MatchEvidence Gather(const std::vector<Ludo::Record::Check>& records);

// Whether the code belongs to a match (the lobby's 10, 12 and 13 do not).
bool IsMatchCode(int code);

// The seconds `absent` was gone from the match, counted in the other player's beacons, up to
// the first event that ended the match (8, 9 or 17).
double AbsenceSeconds(const MatchEvidence& evidence, const std::string& absent, const std::string& present);

// A player's upload.
struct Claim {
  std::string user;
  int result = 0;  // 1 won, 2 lost, 3 cancelled
  std::string reason;
};

// The replay of the record's moves with the match rules.
struct ReplayOutcome {
  bool replayed = false;              // the rules could follow every move
  std::optional<std::string> winner;  // decided on the board (four tokens home, lives gone, a quit)
  std::optional<std::string> absenceClaimedBy;  // ended by a claim of the other's absence, which the rules cannot time
  std::string why;                    // for people: how it ended, or the first move refused and why
};
using Replay = std::function<ReplayOutcome(const MatchEvidence&)>;

struct Finding {
  enum class Kind { Cancel, Winner, Review } kind = Kind::Review;
  std::string winner;  // the user id, for Winner
  std::vector<std::string> steps;  // how it was reached, for people
};

// `players`: the contest's two user ids. `replay` may be empty (no rules at hand: not replayed).
Finding Decide(const std::array<std::string, 2>& players, const std::vector<Claim>& claims,
               const MatchEvidence& evidence, const Replay& replay);

}  // namespace DevBackend::Evidence
