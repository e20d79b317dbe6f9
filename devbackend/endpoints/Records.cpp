/*
 * Builds reply records from an `Account` that the caller has already loaded. Stored figures pass
 * through `Int` and stored times through `Time`, so a single figure outside the 32-bit range makes
 * the whole record fail. The builders query nothing, which means a reply is only as fresh as its
 * account: after a write, load it again before filling the record.
 */
#include "endpoints/Records.h"

#include "domain/Allowances.h"

#include <limits>
#include <stdexcept>

namespace DevBackend::Records {

int Int(int64_t value) {
  // The comparison is made in 64 bits, before the cast: 2147483647 passes, 2147483648 throws.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw std::overflow_error("the figure " + std::to_string(value) + " does not fit a reply record");
  return static_cast<int>(value);
}

DateTime Time(int64_t ms) { return DateTime::FromUnixMilliseconds(ms); }

UserProfileModelData ProfileData(const Account& a, const Settings& settings, int64_t now) {
  UserProfileModelData data;
  data.numOfCoins = Int(a.coins);
  data.totalWins = Int(a.wins);
  data.totalLosses = Int(a.losses);
  data.totalOpponentCaptured = Int(a.captured);
  data.gamerCash = Int(a.gamerCash);
  data.userXp = Int(a.xp);
  data.referralCount = Int(a.referralCount);
  // Both referral fields are fed from the same stored count.
  data.successfullyReferedTo = Int(a.referralCount);
  data.isActive = !a.blocked;
  data.isBlock = a.blocked;
  data.isAdmin = a.admin;
  data.app_version = settings.appVersion;
  // Dates that never happened are left out rather than sent as null.
  if (a.spinAt) data.spinDate = Time(*a.spinAt);
  data.spinCount = Int(a.spinCount);
  if (a.adsAt) data.adsDate = Time(*a.adsAt);
  data.adsCount = Int(a.adsCount);
  data._id = a.id;
  data.name = a.name;
  data.email = a.email;
  data.photo = a.photo;
  data.referralCode = a.referralCode;
  data.createdAt = Time(a.createdAt);
  data.updatedAt = Time(a.updatedAt);
  data.__v = Int(a.version);
  // Worked out for the day that contains `now` under the configured offset, by the same function
  // that guards the gift advertisement endpoint, so the two agree.
  data.adsLeft = Int(TodayAllowances(a, now, settings.dayOffsetMinutes).giftAdsLeft);
  return data;
}

UserProfileUpdateModelData ProfileUpdateData(const Account& a) {
  UserProfileUpdateModelData data;
  // The numeric row key goes out here, while `_id` and `userId` carry the account's `id`.
  data.guestId = Int(a.key);
  data.numOfCoins = Int(a.coins);
  data.totalWins = Int(a.wins);
  data.totalLosses = Int(a.losses);
  data.totalOpponentCaptured = Int(a.captured);
  data.gamerCash = Int(a.gamerCash);
  data.userXp = Int(a.xp);
  data.referralCount = Int(a.referralCount);
  // Tells only whether a referrer is set, not who it is.
  data.selfReferred = a.referredBy ? 1 : 0;
  data.isActive = !a.blocked;
  data.isAdmin = a.admin;
  data._id = a.id;
  data.userName = a.name;
  data.name = a.name;
  data.userId = a.id;
  data.email = a.email;
  data.photo = a.photo;
  data.createdAt = Time(a.createdAt);
  data.updatedAt = Time(a.updatedAt);
  data.__v = Int(a.version);
  data.gender = a.gender;
  return data;
}

::UserProfileData DirectProfileData(const Account& a) {
  ::UserProfileData data;
  data.guestId = Int(a.key);
  data.numOfCoins = Int(a.coins);
  data.totalWins = Int(a.wins);
  data.totalLosses = Int(a.losses);
  data.totalOpponentCaptured = Int(a.captured);
  data.gamerCash = Int(a.gamerCash);
  data.userXp = Int(a.xp);
  data.referralCount = Int(a.referralCount);
  data.selfReferred = a.referredBy ? 1 : 0;
  data.isActive = !a.blocked;
  data.isAdmin = a.admin;
  data._id = a.id;
  data.userName = a.name;
  data.userId = a.id;
  data.email = a.email;
  data.photo = a.photo;
  data.gender = a.gender;
  return data;
}

nlohmann::json Success(const std::string& message) {
  // Pairs that each begin with a string make nlohmann::json build an object here, not an array of
  // arrays.
  return {{"status", true}, {"response_code", 200}, {"message", message}};
}

}  // namespace DevBackend::Records
