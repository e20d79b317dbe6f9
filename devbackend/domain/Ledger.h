#pragma once
// Every change of a balance goes through Post: it moves the balance and records
// the transaction in one step, inside the caller's write transaction.
#include "storage/Db.h"
#include "wirerecords/RewardType.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace DevBackend {

// The reasons of balance changes, with the values the game shows by name.
using Com::Zorvani::Pavrelo::RewardType;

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
