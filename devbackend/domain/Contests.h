#pragma once
// Hosted contests between two accounts, and the reconciliation of the two
// devices' result uploads into one verdict.
//
// States: open -> decided (one side's win or loss, or both agreeing) -> disputed
// (the other side contradicts it) -> decided or cancelled from the room's record,
// or by an admin. An upload that would decide alone without the other side's word
// (a win by absence, a cancellation, a time-out) makes the contest disputed at
// once. A disputed contest waits for the room server's record of its room for a
// while after the last upload (evidenceUntil); without one in time it stays
// disputed until an admin decides. Each player's first upload is stored with its
// reply; a repeat gets that same reply.
//
// A contest of the backend's own matchmaking holds both players' stakes in the ledger
// (stakesHeld). They are paid out once, when the verdict is final: the winning amount to the
// winner, or each stake back to its player when the contest is cancelled. A verdict that
// rests on one upload alone is not final until the other side agrees, the room's record
// confirms it, or an admin decides, so no payout is ever taken back.
#include "domain/Evidence.h"
#include "storage/Db.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DevBackend {

struct Contest {
  std::string id;
  std::string roomName;
  int64_t entryFee = 0;
  int64_t winningAmount = 0;
  int64_t lockSeconds = 0;
  int64_t playerA = 0;
  int64_t playerB = 0;
  std::string state;  // open, decided, disputed, cancelled
  std::optional<int64_t> winner;
  std::optional<std::string> decidedBy;  // upload or admin
  int64_t createdAt = 0;
  std::optional<int64_t> decidedAt;
  std::optional<int64_t> evidenceUntil;  // disputed: the room's record decides if it comes by then
  std::string verdictNote;              // how the verdict from the record was reached (or why not)
  int64_t stakesHeld = 0;               // coins the ledger holds for it (matchmaking); 0 for a host's
  std::optional<int64_t> paidAt;        // when the held coins were paid out

  bool AwaitingEvidence() const { return state == "disputed" && evidenceUntil.has_value(); }
  bool HasPlayer(int64_t key) const { return key == playerA || key == playerB; }
  int64_t OpponentOf(int64_t key) const { return key == playerA ? playerB : playerA; }
};

struct ContestUpload {
  int64_t userKey = 0;
  int result = 0;  // 1 won, 2 lost, 3 cancelled
  std::string reason;
  std::string reply;  // the JSON "response" record answered to it
  int64_t createdAt = 0;
};

// The uploaded result values.
constexpr int ResultWon = 1;
constexpr int ResultLost = 2;
constexpr int ResultCancelled = 3;

// Codes of the upload reply (`contest_status` when accepted, `status_code` when not).
constexpr int ContestStatusWon = 1;
constexpr int ContestStatusLost = 2;
constexpr int ContestStatusCancelled = 3;
constexpr int StatusCodeDisputed = 309;

// The game-status answer for one player.
constexpr int GameStatusLost = 1;
constexpr int GameStatusWon = 2;
constexpr int GameStatusUndecided = 3;
constexpr int GameStatusAbandoned = 4;

// What a verdict from evidence needs: how long it waits for the room's record after the last
// upload, and the replay of the record's moves (empty: not replayed).
struct VerdictRules {
  int64_t evidenceMs = 300000;
  Evidence::Replay replay;
};

namespace Contests {

// Inside a write. Room names are unique ("ZV-" and random hex). `stakesHeld`: the coins the
// ledger already holds for it (both entry fees of a matchmade contest), paid out by its verdict.
Contest Create(Db& db, int64_t entryFee, int64_t winningAmount, int64_t lockSeconds,
               int64_t playerA, int64_t playerB, int64_t now, int64_t stakesHeld = 0);

std::optional<Contest> Find(Db& db, const std::string& id);
std::vector<ContestUpload> Uploads(Db& db, const std::string& id);

// Records the player's upload and answers with the "response" record of the
// reply. Inside a write; the player must be one of the contest's two.
nlohmann::json Upload(Db& db, const std::string& contestId, int64_t userKey, int result,
                      const std::string& reason, int64_t now, const VerdictRules& rules);

// Whether the upload would decide alone without the other side's word: it waits for agreement
// or the room's record.
bool NeedsEvidence(int result, const std::string& reason);

// Decides a contest waiting for evidence from the records kept of its room, if they settle it
// (not inside a write: it makes its own). A contest whose wait is over is left for an admin.
void SettleFromEvidence(Db& db, const std::string& contestId, int64_t now, const VerdictRules& rules);

// What the room's records say about the contest, as things stand (for the dispute command).
Evidence::Finding Examine(Db& db, const Contest& contest, const VerdictRules& rules);

int GameStatusFor(const Contest& contest, int64_t userKey);

// An admin decision of an open or disputed contest (or of one decided by a single upload whose
// held stakes are not paid yet): a winner, or cancellation (winner nullopt). Inside a write;
// throws std::invalid_argument if not allowed.
void Settle(Db& db, const std::string& contestId, std::optional<int64_t> winner, int64_t now);

// A device reported that its connection to the contest timed out.
void RecordClientTimeout(Db& db, const std::string& contestId, int64_t userKey, int64_t now);

}  // namespace Contests
}  // namespace DevBackend
