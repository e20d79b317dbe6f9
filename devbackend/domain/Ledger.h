#pragma once
// Every change of a balance goes through Post: it moves the balance and records
// the transaction in one step, inside the caller's write transaction.
#include "storage/Db.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace DevBackend {

// The reasons of balance changes, with the values the game shows by name.
enum class RewardType : int {
  None = 0,
  SPIN_WHEEL = 1,
  ADS = 2,
  WIN_CREDIT = 3,
  GAME_FEE_DEBIT = 4,
  LOGIN_BONUS = 5,
  REFERED_BY_SOMEONE = 6,
  REFERING_TO_OTHERS = 7,
  LEADERBOARD_REWARD = 8,
  DEBIT = 9,
  GAMERCASH_DEBIT = 10,
  REDEEM = 11,
  GAME_CANCELLATION_REFUND = 12,
  GAMERCASH_CONVERSION = 13,
  VOUCHER_REFUND = 14,
};

enum class Currency : int { Coins = 0, GamerCash = 1 };

class InsufficientBalance : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LedgerEntry {
  LedgerEntry(RewardType type, Currency currency, int64_t delta, std::string status = "Success",
              std::optional<int64_t> spinCounter = std::nullopt)
      : type(type), currency(currency), delta(delta), status(std::move(status)),
        spinCounter(spinCounter) {}

  RewardType type;
  Currency currency;
  int64_t delta;  // positive credits, negative debits; the listing shows the size
  std::string status;
  std::optional<int64_t> spinCounter;
};

namespace Ledger {

// Returns the transaction id. Throws InsufficientBalance when a debit would
// take the balance below zero (nothing is changed then).
std::string Post(Db& db, int64_t userKey, const LedgerEntry& entry, int64_t now);

void SetStatus(Db& db, const std::string& transactionId, const std::string& status);

}  // namespace Ledger
}  // namespace DevBackend
