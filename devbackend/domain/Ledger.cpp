/*
 * Moves a balance and writes the matching transaction row, returning its generated id. The guard
 * against a negative balance is part of the UPDATE itself, so no separately read balance can be
 * outdated by the time of the change. Both statements rely on the caller's write transaction to
 * take effect together.
 */
#include "domain/Ledger.h"

#include "core/Random.h"

#include <cstdlib>

namespace DevBackend::Ledger {

std::string Post(Db& db, int64_t userKey, const LedgerEntry& entry, int64_t now) {
  auto update = entry.currency == Currency::Coins
                    ? db.Sql("UPDATE users SET coins = coins + ?1, updated_at = ?2, "
                             "version = version + 1 WHERE key = ?3 AND coins + ?1 >= 0")
                    : db.Sql("UPDATE users SET gamer_cash = gamer_cash + ?1, updated_at = ?2, "
                             "version = version + 1 WHERE key = ?3 AND gamer_cash + ?1 >= 0");
  update.Bind(entry.delta).Bind(now).Bind(userKey).Run();
  // With 100 coins a delta of -100 passes and -101 changes no row. An unknown user key also
  // changes no row and raises the same error.
  if (db.Changes() != 1)
    throw InsufficientBalance(entry.currency == Currency::Coins ? "Insufficient Coins"
                                                                : "Insufficient Dizud Eroz");
  std::string id = "TXN" + RandomHex(8);
  // The amount is stored without its sign, so a debit of -50 is listed as 50.
  db.Sql("INSERT INTO transactions (id, user_key, type, coin_type, amount, status, spin_counter, "
         "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(id)
      .Bind(userKey)
      .Bind(static_cast<int>(entry.type))
      .Bind(static_cast<int>(entry.currency))
      .Bind(entry.delta < 0 ? -entry.delta : entry.delta)
      .Bind(entry.status)
      .Bind(entry.spinCounter)
      .Bind(now)
      .Run();
  return id;
}

void SetStatus(Db& db, const std::string& transactionId, const std::string& status) {
  db.Sql("UPDATE transactions SET status = ? WHERE id = ?").Bind(status).Bind(transactionId).Run();
}

}  // namespace DevBackend::Ledger
