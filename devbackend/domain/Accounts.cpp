/*
 * Reads rows of the users table as whole Account values and makes the targeted changes to them.
 * The lookups share one column list and hand the found row to one reader. A new guest is inserted
 * first, then named after the generated key, paid the joining bonus through the ledger and loaded
 * again. Experience goes to the account's total, to a dated event and to the leaderboard totals,
 * in that order. No function here opens a transaction, so callers must wrap the multi-step ones in
 * a write.
 */
#include "domain/Accounts.h"

#include "core/Random.h"
#include "domain/Leaderboards.h"
#include "domain/Ledger.h"
#include "domain/Rules.h"

// Read takes the columns by position in exactly this order. A column added or moved here must be
// added or moved there too, or the later fields take the wrong values.
#define ACCOUNT_COLUMNS                                                                         \
  "key, id, name, email, photo, gender, coins, gamer_cash, wins, losses, captured, xp, "       \
  "referral_code, referred_by, referral_count, is_blocked, is_admin, spin_day, "               \
  "free_spins_used, ad_spins_used, spin_count, spin_at, spin_segment, spin_segment_used, "     \
  "double_prize, ads_day, ads_used, ads_count, ads_at, created_at, updated_at, version"

namespace DevBackend::Accounts {

namespace {

Account Read(const Query& q) {
  Account a;
  int c = 0;
  a.key = q.Int(c++);
  a.id = q.Text(c++);
  a.name = q.Text(c++);
  a.email = q.Text(c++);
  a.photo = q.Text(c++);
  a.gender = q.Text(c++);
  a.coins = q.Int(c++);
  a.gamerCash = q.Int(c++);
  a.wins = q.Int(c++);
  a.losses = q.Int(c++);
  a.captured = q.Int(c++);
  a.xp = q.Int(c++);
  a.referralCode = q.Text(c++);
  a.referredBy = q.OptionalInt(c++);
  a.referralCount = q.Int(c++);
  a.blocked = q.Int(c++) != 0;
  a.admin = q.Int(c++) != 0;
  a.spinDay = q.Int(c++);
  a.freeSpinsUsed = q.Int(c++);
  a.adSpinsUsed = q.Int(c++);
  a.spinCount = q.Int(c++);
  a.spinAt = q.OptionalInt(c++);
  a.spinSegment = q.OptionalInt(c++);
  a.spinSegmentUsed = q.Int(c++) != 0;
  a.doublePrize = q.Int(c++);
  a.adsDay = q.Int(c++);
  a.adsUsed = q.Int(c++);
  a.adsCount = q.Int(c++);
  a.adsAt = q.OptionalInt(c++);
  a.createdAt = q.Int(c++);
  a.updatedAt = q.Int(c++);
  a.version = q.Int(c++);
  return a;
}

}  // namespace

std::optional<Account> FindById(Db& db, std::string_view id) {
  auto q = db.Sql("SELECT " ACCOUNT_COLUMNS " FROM users WHERE id = ?");
  q.Bind(id);
  if (!q.Next()) return std::nullopt;
  return Read(q);
}

std::optional<Account> FindByKey(Db& db, int64_t key) {
  auto q = db.Sql("SELECT " ACCOUNT_COLUMNS " FROM users WHERE key = ?");
  q.Bind(key);
  if (!q.Next()) return std::nullopt;
  return Read(q);
}

std::optional<Account> FindByReferralCode(Db& db, std::string_view code) {
  auto q = db.Sql("SELECT " ACCOUNT_COLUMNS " FROM users WHERE referral_code = ?");
  q.Bind(code);
  if (!q.Next()) return std::nullopt;
  return Read(q);
}

// A missing row is thrown as an error here, while the Find functions return an empty optional.
Account Load(Db& db, int64_t key) {
  auto account = FindByKey(db, key);
  if (!account) throw DbError("account " + std::to_string(key) + " vanished");
  return *account;
}

Account CreateGuest(Db& db, int64_t now) {
  // Codes come from a 32-letter alphabet: a clash is rare, but retry if one happens.
  std::string code;
  do {
    code = RandomCode(Rules::ReferralCodeLength);
  } while (FindByReferralCode(db, code));
  std::string id = RandomHex(12);
  // The name stays empty until the key is known, because it is built from the key.
  db.Sql("INSERT INTO users (id, name, referral_code, created_at, updated_at) "
         "VALUES (?, '', ?, ?, ?)")
      .Bind(id)
      .Bind(code)
      .Bind(now)
      .Bind(now)
      .Run();
  // Read right after the insert, before another statement can change the last row id.
  int64_t key = db.LastRowId();
  // Key 57 gives "Guest 57" and photo "8" (57 % 10 + 1); the photo number runs from 1 to 10.
  db.Sql("UPDATE users SET name = ?, photo = ? WHERE key = ?")
      .Bind("Guest " + std::to_string(key))
      .Bind(std::to_string(key % 10 + 1))
      .Bind(key)
      .Run();
  Ledger::Post(db, key, {RewardType::LOGIN_BONUS, Currency::Coins, Rules::JoiningBonus}, now);
  // Loaded again because the bonus has changed the coins and the version since the insert.
  return Load(db, key);
}

// The amount may be negative: a disputed contest takes its points back this way.
void AddXp(Db& db, int64_t key, int64_t amount, int64_t now) {
  if (amount == 0) return;
  db.Sql("UPDATE users SET xp = xp + ?, updated_at = ?, version = version + 1 WHERE key = ?")
      .Bind(amount)
      .Bind(now)
      .Bind(key)
      .Run();
  // The leaderboard totals can be rebuilt from these events, so each change of xp needs its event
  // with the same amount and time.
  db.Sql("INSERT INTO xp_events (user_key, amount, at) VALUES (?, ?, ?)")
      .Bind(key)
      .Bind(amount)
      .Bind(now)
      .Run();
  Leaderboards::AddToTotals(db, key, amount, now);
}

void SetBlocked(Db& db, int64_t key, bool blocked, int64_t now) {
  db.Sql("UPDATE users SET is_blocked = ?, updated_at = ?, version = version + 1 WHERE key = ?")
      .Bind(blocked)
      .Bind(now)
      .Bind(key)
      .Run();
}

}  // namespace DevBackend::Accounts
