/*
 * Builds reply JSON from an Account the caller has already loaded; no database is touched here, so
 * the figures are as fresh as that load. Three builders lay out the same account under different
 * key sets, and a field added to one does not reach the others. Success gives only the envelope,
 * to which a caller attaches its record.
 */
#include "endpoints/Records.h"

#include "core/Clock.h"
#include "domain/Allowances.h"

namespace DevBackend::Records {

// Nearly everything is copied from the account, but adsLeft is worked out for the day that now
// falls in, which is why the settings and the time are needed. The referral count goes out under
// two keys.
nlohmann::json ProfileData(const Account& a, const Settings& settings, int64_t now) {
  nlohmann::json data = {
      {"numOfCoins", a.coins},
      {"totalWins", a.wins},
      {"totalLosses", a.losses},
      {"totalOpponentCaptured", a.captured},
      {"gamerCash", a.gamerCash},
      {"userXp", a.xp},
      {"referralCount", a.referralCount},
      {"successfullyReferedTo", a.referralCount},
      {"isActive", !a.blocked},
      {"isBlock", a.blocked},
      {"isAdmin", a.admin},
      {"app_version", settings.appVersion},
      {"spinCount", a.spinCount},
      {"adsCount", a.adsCount},
      {"_id", a.id},
      {"name", a.name},
      {"email", a.email},
      {"photo", a.photo},
      {"referralCode", a.referralCode},
      {"createdAt", IsoTime(a.createdAt)},
      {"updatedAt", IsoTime(a.updatedAt)},
      {"__v", a.version},
      {"adsLeft", TodayAllowances(a, now, settings.dayOffsetMinutes).giftAdsLeft},
  };
  // Dates that never happened are left out rather than sent as null.
  if (a.spinAt) data["spinDate"] = IsoTime(*a.spinAt);
  if (a.adsAt) data["adsDate"] = IsoTime(*a.adsAt);
  return data;
}

// The id goes out as both _id and userId, and the name as both userName and name; selfReferred is
// the number 1 or 0, not a boolean.
nlohmann::json ProfileUpdateData(const Account& a) {
  return {
      {"guestId", a.key},
      {"numOfCoins", a.coins},
      {"totalWins", a.wins},
      {"totalLosses", a.losses},
      {"totalOpponentCaptured", a.captured},
      {"gamerCash", a.gamerCash},
      {"userXp", a.xp},
      {"referralCount", a.referralCount},
      {"selfReferred", a.referredBy ? 1 : 0},
      {"isActive", !a.blocked},
      {"isAdmin", a.admin},
      {"_id", a.id},
      {"userName", a.name},
      {"name", a.name},
      {"userId", a.id},
      {"email", a.email},
      {"photo", a.photo},
      {"createdAt", IsoTime(a.createdAt)},
      {"updatedAt", IsoTime(a.updatedAt)},
      {"__v", a.version},
      {"gender", a.gender},
  };
}

// Has the keys of ProfileUpdateData except name, createdAt, updatedAt and __v, so the name is
// found under userName alone.
nlohmann::json DirectProfileData(const Account& a) {
  return {
      {"guestId", a.key},
      {"numOfCoins", a.coins},
      {"totalWins", a.wins},
      {"totalLosses", a.losses},
      {"totalOpponentCaptured", a.captured},
      {"gamerCash", a.gamerCash},
      {"userXp", a.xp},
      {"referralCount", a.referralCount},
      {"selfReferred", a.referredBy ? 1 : 0},
      {"isActive", !a.blocked},
      {"isAdmin", a.admin},
      {"_id", a.id},
      {"userName", a.name},
      {"userId", a.id},
      {"email", a.email},
      {"photo", a.photo},
      {"gender", a.gender},
  };
}

// Each inner pair starts with a string, so nlohmann::json makes an object of the list, not an
// array.
nlohmann::json Success(const std::string& message) {
  return {{"status", true}, {"response_code", 200}, {"message", message}};
}

}  // namespace DevBackend::Records
