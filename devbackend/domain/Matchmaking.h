#pragma once
// The backend's own matchmaking: standalone players wait in seats, and two seats of the same
// stake become a contest the way a host's contest is played (verification, ticket, room,
// uploads, verdict).
//
// A seat is a quick match's place in the queue of its stake, or a friends room reached by its
// six-character code. The stake leaves the player's balance when the seat is taken and is
// held for it: a pairing moves both held stakes into the new contest (Contests.h pays them
// out by its verdict), and a seat that ends unpaired (left, or expired) gives its stake back,
// once. A player has at most one waiting seat, a seat is paired once, and a player still in
// an open contest of its own (no upload yet, its ticket still good) is handed that contest
// instead of a new seat. Every function runs inside the caller's write.
#include "storage/Db.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace DevBackend {

struct Settings;

struct MatchmakingRules {
  int64_t minStake = 500, maxStake = 50000, stakeStep = 500;
  int64_t queueMs = 60000;     // a quick match's wait
  int64_t friendsMs = 600000;  // a friends code's wait
  int64_t lockSeconds = 60;    // the contest's exit lock
  int houseSharePercent = 0;   // of the two stakes
  int wrongCodesPerHour = 20;  // 0: no limit
  int64_t contestHoldMs = 3600000;  // how long an open contest without the player's upload keeps it
};
MatchmakingRules MatchmakingRulesFor(const Settings& settings);

struct Seat {
  std::string id;
  int64_t userKey = 0;
  std::string kind;   // quick, friends
  int64_t stake = 0;
  std::optional<std::string> code;
  std::string state;  // waiting, paired, left, expired
  std::optional<std::string> contestId;
  int64_t createdAt = 0;
  int64_t expiresAt = 0;
};

// Why a seat was refused; the endpoints answer each with its message.
class SeatRefused : public std::runtime_error {
 public:
  enum class Why { BadStake, Insufficient, AlreadyWaiting, NoSuchCode, CodeExpired, RoomFull, OwnRoom, TooManyWrongCodes, NoSuchSeat };
  SeatRefused(Why why, const std::string& message) : std::runtime_error(message), why(why) {}
  Why why;
};

namespace Matchmaking {

constexpr size_t CodeLength = 6;

// A quick match at `stake`: paired at once with the oldest seat waiting at that stake, or
// waiting itself.
Seat Queue(Db& db, int64_t userKey, int64_t stake, int64_t now, const MatchmakingRules& rules);
// A friends room at `stake`: a waiting seat with a fresh code.
Seat CreateRoom(Db& db, int64_t userKey, int64_t stake, int64_t now, const MatchmakingRules& rules);
// Joins the friends room of `code` (letter case ignored) at its stake: paired at once.
Seat JoinRoom(Db& db, int64_t userKey, const std::string& code, int64_t now, const MatchmakingRules& rules);
// A code that named no room, counted against the player's wrong codes of the hour (a write of
// its own: the refused join's write is undone).
void RecordMiss(Db& db, int64_t userKey, int64_t now);
// The player's seat as it stands now (an expired wait ends here).
Seat Look(Db& db, int64_t userKey, const std::string& seatId, int64_t now);
// Leaves a waiting seat (its stake comes back); a seat already paired or ended stays as it is.
Seat Leave(Db& db, int64_t userKey, const std::string& seatId, int64_t now);
// Ends every wait that is over, giving back its stake; returns how many ended.
int Sweep(Db& db, int64_t now, int limit = 200);

}  // namespace Matchmaking
}  // namespace DevBackend
