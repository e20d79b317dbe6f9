// The spin wheel: the server draws the segment of the next spin and accepts a
// credit only for that segment's prize, or once for doubling a free spin's prize.
#include "core/Clock.h"
#include "core/Random.h"
#include "domain/Allowances.h"
#include "domain/Ledger.h"
#include "endpoints/Endpoints.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

#include <numeric>

namespace DevBackend {

namespace {

// Draws a segment number, counted from 1, with a chance proportional to its weight. With weights
// 5, 3 and 2 the total is 10; a draw of 6 is not below 5, becomes 1, is below 3 and gives segment
// 2.
int64_t DrawSegment() {
  uint32_t total = std::accumulate(Rules::SpinWeights.begin(), Rules::SpinWeights.end(), 0u);
  uint32_t draw = RandomBelow(total);
  for (size_t i = 0; i < Rules::SpinWeights.size(); ++i) {
    if (draw < Rules::SpinWeights[i]) return static_cast<int64_t>(i) + 1;
    draw -= Rules::SpinWeights[i];
  }
  // A draw below the total has already returned inside the loop, so this is only a fallback.
  return 1;
}

// Starts today's counts afresh when the day changed (inside a write).
void RollSpinDay(Db& db, const Account& account, int64_t today) {
  // The caller's `account` keeps its old counts after the update; load it again before judging
  // allowances.
  if (account.spinDay == today) return;
  db.Sql("UPDATE users SET spin_day = ?, free_spins_used = 0, ad_spins_used = 0 WHERE key = ?")
      .Bind(today)
      .Bind(account.key)
      .Run();
}

// Opens the wheel. Although it is a GET it writes: it may reset the day's counts and store a newly
// drawn segment, which `SpinCredit` later checks the claimed prize against.
nlohmann::json SpinWheelState(Call& call) {
  int offset = call.settings.dayOffsetMinutes;
  Account account = call.db.Write([&] {
    Account a = Accounts::Load(call.db, call.User().key);
    RollSpinDay(call.db, a, DayNumber(call.now, offset));
    // A drawn segment stays until a spin uses it: the wheel lands every spin of
    // one opening on the segment it was given when it opened.
    if (!a.spinSegment || a.spinSegmentUsed)
      call.db.Sql("UPDATE users SET spin_segment = ?, spin_segment_used = 0 WHERE key = ?")
          .Bind(DrawSegment())
          .Bind(a.key)
          .Run();
    // The fresh load holds the rolled counts and a segment that is now surely set, which the
    // dereference for `winningNumber` relies on.
    return Accounts::Load(call.db, a.key);
  });
  Allowances left = TodayAllowances(account, call.now, offset);
  SpinValues wheel;
  wheel.spin.emplace();
  for (int64_t prize : Rules::SpinSegments) wheel.spin->push_back(Records::Int(prize));
  wheel.showSpin = left.freeSpinsLeft + left.adSpinsLeft > 0;
  wheel.winningNumber = Records::Int(*account.spinSegment);
  wheel.free_spin_left = Records::Int(left.freeSpinsLeft);
  wheel.ads_spin_left = Records::Int(left.adSpinsLeft);
  wheel.currentTime = Records::Time(call.now);
  wheel.todayEndTime = Records::Time(DayEndMs(call.now, offset));
  SpinWheelModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.message = "Spin wheel";
  reply.response = std::move(wheel);
  return Records::WriteRecord(reply);
}

// Credits either a new spin or the doubling of the last free one. The client names the coins, but
// the sum must equal what the server has stored or drawn, otherwise the request is refused.
nlohmann::json SpinCredit(Call& call) {
  int64_t coins = call.Int("numOfCoins", 0, INT32_MAX);
  bool isAds = call.Flag("isAds");
  bool isSeenAds = call.Flag("isSeenAds");
  if (isAds && isSeenAds) throw BadRequest("An advertisement spin's prize cannot be doubled");
  int offset = call.settings.dayOffsetMinutes;
  int64_t balance = call.db.Write([&] {
    Account a = Accounts::Load(call.db, call.User().key);
    // Doubling returns before the day is rolled and before allowances are checked, so it uses up
    // no spin.
    if (isSeenAds) {
      // Doubling: the last free spin's prize once more.
      if (a.doublePrize == 0) throw BadRequest("There is no spin prize to double");
      if (coins != a.doublePrize) throw BadRequest("This is not the prize of your last free spin");
      // Clearing the prize in the same write makes a second doubling request fail the zero check
      // above.
      call.db.Sql("UPDATE users SET double_prize = 0 WHERE key = ?").Bind(a.key).Run();
      // Carries the number of the spin being doubled: if that spin raised the count from 4 to 5,
      // both postings say 5.
      Ledger::Post(call.db, a.key,
                   {RewardType::SPIN_WHEEL, Currency::Coins, coins, "Success", a.spinCount},
                   call.now);
      return Accounts::Load(call.db, a.key).coins;
    }
    int64_t today = DayNumber(call.now, offset);
    RollSpinDay(call.db, a, today);
    // Without this load, the counts of an earlier day would still be in `a` when the allowance is
    // judged.
    a = Accounts::Load(call.db, a.key);
    Allowances left = TodayAllowances(a, call.now, offset);
    if (isAds ? left.adSpinsLeft == 0 : left.freeSpinsLeft == 0)
      throw BadRequest(isAds ? "No advertisement spins are left today" : "No free spins are left today");
    if (!a.spinSegment) throw BadRequest("Open the spin wheel first");
    // Segments are stored from 1 and the prize table is indexed from 0, so segment 3 reads index
    // 2.
    int64_t prize = Rules::SpinSegments[static_cast<size_t>(*a.spinSegment - 1)];
    if (coins != prize) throw BadRequest("This is not the prize the wheel landed on");
    // A free spin's prize may be doubled once; an advertisement spin's may not.
    if (isAds)
      call.db.Sql("UPDATE users SET ad_spins_used = ad_spins_used + 1, spin_count = spin_count + 1, "
                  "spin_at = ?, spin_segment_used = 1, double_prize = 0 WHERE key = ?")
          .Bind(call.now)
          .Bind(a.key)
          .Run();
    else
      call.db.Sql("UPDATE users SET free_spins_used = free_spins_used + 1, spin_count = "
                  "spin_count + 1, spin_at = ?, spin_segment_used = 1, double_prize = ? "
                  "WHERE key = ?")
          .Bind(call.now)
          .Bind(prize)
          .Bind(a.key)
          .Run();
    // `a` was loaded before the update raised `spin_count`, so adding 1 gives this spin's own
    // number.
    Ledger::Post(call.db, a.key,
                 {RewardType::SPIN_WHEEL, Currency::Coins, prize, "Success", a.spinCount + 1},
                 call.now);
    return Accounts::Load(call.db, a.key).coins;
  });
  UpdateSpinWheelModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.message = "Coins credited";
  reply.updatedCoins = Records::Int(balance);
  return Records::WriteRecord(reply);
}

}  // namespace

// The wheel has to be fetched before the first credit, since a spin without a stored segment is
// refused.
void RegisterSpinEndpoints(Router& router) {
  router.Add({Method::Get, Root::Main, "api/auth/getSpinWheel", Access::Required,
              ErrorShape::Envelope, SpinWheelState});
  router.Add({Method::Post, Root::Main, "api/reward/updateSpinCoins", Access::Required,
              ErrorShape::Envelope, SpinCredit});
}

}  // namespace DevBackend
