#pragma once
// Hosted contests between two accounts, and the reconciliation of the two
// devices' result uploads into one verdict.
//
// States: open -> decided (one side's win or loss) -> disputed (the other side
// contradicts it) -> decided again by an admin; open -> cancelled (a
// cancellation before any decision, or an admin). Each player's first upload
// is stored with its reply; a repeat gets that same reply.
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

namespace Contests {

// Inside a write. Room names are unique ("ZV-" and random hex).
Contest Create(Db& db, int64_t entryFee, int64_t winningAmount, int64_t lockSeconds,
               int64_t playerA, int64_t playerB, int64_t now);

std::optional<Contest> Find(Db& db, const std::string& id);
std::vector<ContestUpload> Uploads(Db& db, const std::string& id);

// Records the player's upload and answers with the "response" record of the
// reply. Inside a write; the player must be one of the contest's two.
nlohmann::json Upload(Db& db, const std::string& contestId, int64_t userKey, int result,
                      const std::string& reason, int64_t now);

int GameStatusFor(const Contest& contest, int64_t userKey);

// An admin decision of an open or disputed contest: a winner, or cancellation
// (winner nullopt). Inside a write; throws std::invalid_argument if not allowed.
void Settle(Db& db, const std::string& contestId, std::optional<int64_t> winner, int64_t now);

// A device reported that its connection to the contest timed out.
void RecordClientTimeout(Db& db, const std::string& contestId, int64_t userKey, int64_t now);

}  // namespace Contests
}  // namespace DevBackend
