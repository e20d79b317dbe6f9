#pragma once
// Player accounts: one row each, read whole; changes are targeted updates.
#include "storage/Db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DevBackend {

struct Account {
  int64_t key = 0;   // the guest number; internal references use it
  std::string id;    // `_id` of the replies
  std::string name;
  std::string email;
  std::string photo;
  std::string gender;
  int64_t coins = 0;
  int64_t gamerCash = 0;
  int64_t wins = 0;
  int64_t losses = 0;
  int64_t captured = 0;
  int64_t xp = 0;
  std::string referralCode;
  std::optional<int64_t> referredBy;
  int64_t referralCount = 0;
  bool blocked = false;
  bool admin = false;
  int64_t spinDay = -1;
  int64_t freeSpinsUsed = 0;
  int64_t adSpinsUsed = 0;
  int64_t spinCount = 0;
  std::optional<int64_t> spinAt;
  std::optional<int64_t> spinSegment;
  bool spinSegmentUsed = false;
  int64_t doublePrize = 0;
  int64_t adsDay = -1;
  int64_t adsUsed = 0;
  int64_t adsCount = 0;
  std::optional<int64_t> adsAt;
  int64_t createdAt = 0;
  int64_t updatedAt = 0;
  int64_t version = 0;
};

namespace Accounts {

std::optional<Account> FindById(Db& db, std::string_view id);
std::optional<Account> FindByKey(Db& db, int64_t key);
std::optional<Account> FindByReferralCode(Db& db, std::string_view code);
// For keys known to exist (inside a write after authentication).
Account Load(Db& db, int64_t key);

// A new guest with a fresh id and referral code and the joining bonus (inside a write).
Account CreateGuest(Db& db, int64_t now);

// Experience points: the total and a dated event for the period boards.
void AddXp(Db& db, int64_t key, int64_t amount, int64_t now);

void SetBlocked(Db& db, int64_t key, bool blocked, int64_t now);

}  // namespace Accounts
}  // namespace DevBackend
