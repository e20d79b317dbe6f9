/*
 * Works out what an account has left today by comparing the day stored beside its counters with
 * the current day number, so no job has to reset them at midnight.
 */
#pragma once
// What a player may still do today: free and advertisement spins, gift advertisements.
#include "domain/Accounts.h"
#include "domain/Periods.h"
#include "domain/Rules.h"

#include <algorithm>

namespace DevBackend {

struct Allowances {
  int64_t freeSpinsLeft;
  int64_t adSpinsLeft;
  int64_t giftAdsLeft;
};

inline Allowances TodayAllowances(const Account& account, int64_t now, int offsetMinutes) {
  int64_t today = DayNumber(now, offsetMinutes);
  bool spinsToday = account.spinDay == today;
  bool adsToday = account.adsDay == today;
  // Counters of another day count as 0 used; a counter above its limit gives 0, not a negative
  // number.
  return {
      std::max<int64_t>(0, Rules::FreeSpinsPerDay - (spinsToday ? account.freeSpinsUsed : 0)),
      std::max<int64_t>(0, Rules::AdSpinsPerDay - (spinsToday ? account.adSpinsUsed : 0)),
      std::max<int64_t>(0, Rules::GiftAdsPerDay - (adsToday ? account.adsUsed : 0)),
  };
}

}  // namespace DevBackend
