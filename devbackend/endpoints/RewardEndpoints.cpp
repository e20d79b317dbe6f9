// Gift advertisements, coin conversion, and leaderboard prizes won and claimed.
#include "core/Random.h"
#include "domain/Allowances.h"
#include "domain/Leaderboards.h"
#include "domain/Ledger.h"
#include "endpoints/Endpoints.h"
#include "endpoints/Records.h"
#include "http/ApiError.h"

namespace DevBackend {

namespace {

// Checks the day's allowance, draws a prize, counts the advertisement and posts the coins in one
// write. The refusal comes before the first change, so a refused request uses nothing up.
nlohmann::json GiftAdCoins(Call& call) {
  int offset = call.settings.dayOffsetMinutes;
  struct Outcome {
    int64_t won, balance, left;
  };
  Outcome outcome = call.db.Write([&] {
    Account a = Accounts::Load(call.db, call.User().key);
    int64_t today = DayNumber(call.now, offset);
    if (TodayAllowances(a, call.now, offset).giftAdsLeft == 0)
      throw BadRequest("No gift advertisements are left today. Come back tomorrow!");
    int64_t won = Rules::GiftPrizes[RandomBelow(static_cast<uint32_t>(Rules::GiftPrizes.size()))];
    // SQL reads the old row on the right-hand sides, so the CASE still sees the previous `ads_day`
    // although the same statement replaces it. With `ads_day` 100 and today 101, `ads_used`
    // restarts at 1; a second advertisement on day 101 makes it 2. `ads_count` is never reset
    // here.
    call.db.Sql("UPDATE users SET ads_used = CASE WHEN ads_day = ?1 THEN ads_used + 1 ELSE 1 END, "
                "ads_day = ?1, ads_count = ads_count + 1, ads_at = ?2 WHERE key = ?3")
        .Bind(today)
        .Bind(call.now)
        .Bind(a.key)
        .Run();
    Ledger::Post(call.db, a.key, {RewardType::ADS, Currency::Coins, won}, call.now);
    // `a` was read before the update and the posting, so the balance and the remaining allowance
    // must come from a fresh load.
    Account after = Accounts::Load(call.db, a.key);
    return Outcome{won, after.coins, TodayAllowances(after, call.now, offset).giftAdsLeft};
  });
  GiftAdsModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.message = "You won " + std::to_string(outcome.won) + " coins";
  reply.response = GiftAdsModelData{Records::Int(outcome.won), Records::Int(outcome.balance),
                                    Records::Int(outcome.left)};
  return Records::WriteRecord(reply);
}

// Debits the coins and credits the GamerCash as two ledger postings inside one write, after
// checking the balance in that same write.
nlohmann::json ConvertCoins(Call& call) {
  // Sent exactly as typed: "0300" is 300.
  int64_t coins = call.Int("numOfCoins", 1, INT32_MAX);
  // Only whole multiples of the rate pass, so the division below leaves no remainder and no coins
  // vanish in rounding. If the rate were 100, 300 coins would give 3 and 250 would be refused.
  if (coins % Rules::CoinsPerGamerCash != 0) throw BadRequest("Enter Valid Amount");
  Account after = call.db.Write([&] {
    int64_t key = call.User().key;
    if (Accounts::Load(call.db, key).coins < coins) throw BadRequest("Insufficient Coins");
    // A negative amount is the debit. Both postings share one reward type and differ in currency
    // and sign.
    Ledger::Post(call.db, key, {RewardType::GAMERCASH_CONVERSION, Currency::Coins, -coins},
                 call.now);
    Ledger::Post(call.db, key,
                 {RewardType::GAMERCASH_CONVERSION, Currency::GamerCash,
                  coins / Rules::CoinsPerGamerCash},
                 call.now);
    return Accounts::Load(call.db, key);
  });
  CoinConversionModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.updatedCoins = Records::Int(after.coins);
  reply.updatedGamerCash = Records::Int(after.gamerCash);
  reply.message = "Coins converted";
  return Records::WriteRecord(reply);
}

nlohmann::json PrizesWon(Call& call) {
  // Periods that have closed are awarded on request, and this must run before the query so that
  // their prizes appear in the list.
  Leaderboards::AwardClosedPeriods(call.db, call.now, call.settings.dayOffsetMinutes);
  auto q = call.db.Sql("SELECT id, amount, awarded_at, reward_type FROM prizes "
                       "WHERE user_key = ? AND claimed_at IS NULL ORDER BY awarded_at, id");
  q.Bind(call.User().key);
  RewardsModel reply;
  reply.status = true;
  reply.response_code = 200;
  // Creates the list even when no row follows, so a player without prizes has an empty list set
  // rather than an unset field.
  reply.data.emplace();
  while (q.Next())
    reply.data->push_back({q.Text(0), Records::Int(q.Int(1)), Records::Time(q.Int(2)), Records::Int(q.Int(3))});
  reply.message = "Prizes won";
  return Records::WriteRecord(reply);
}

// Pays out one prize. The claimed check, the posting and the claim mark share one write, so a
// repeated request finds `claimed_at` set and gets a conflict instead of a second payment.
nlohmann::json ClaimPrize(Call& call) {
  std::string id = call.Text("rewardId", 64);
  int64_t gamerCash = call.db.Write([&] {
    int64_t key = call.User().key;
    int64_t amount = 0;
    {
      // Matching on the owner as well makes another player's prize answer like one that does not
      // exist. The inner block ends this query before the posting starts.
      auto prize = call.db.Sql("SELECT amount, claimed_at FROM prizes WHERE id = ? AND user_key = ?");
      prize.Bind(id).Bind(key);
      if (!prize.Next()) throw NotFound("No such prize");
      if (!prize.IsNull(1)) throw Conflict("This prize has already been claimed");
      amount = prize.Int(0);
    }
    // The posting comes first because the prize row stores the transaction id it returns.
    std::string transaction = Ledger::Post(
        call.db, key, {RewardType::LEADERBOARD_REWARD, Currency::GamerCash, amount}, call.now);
    call.db.Sql("UPDATE prizes SET claimed_at = ?, claim_transaction = ? WHERE id = ?")
        .Bind(call.now)
        .Bind(transaction)
        .Bind(id)
        .Run();
    // The reply carries the player's whole GamerCash balance, not the amount of this prize.
    return Accounts::Load(call.db, key).gamerCash;
  });
  ClaimRewardsModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.message = "Prize claimed";
  reply.response = ClaimRewardsResponse{Records::Int(gamerCash)};
  return Records::WriteRecord(reply);
}

nlohmann::json PrizesClaimed(Call& call) {
  // Latest claim first, with `id` settling ties. The columns are read by position below, and their
  // order differs from the query in `PrizesWon`; the amount goes out as text here.
  auto q = call.db.Sql("SELECT id, reward_type, claimed_at, amount FROM prizes "
                       "WHERE user_key = ? AND claimed_at IS NOT NULL ORDER BY claimed_at DESC, id");
  q.Bind(call.User().key);
  CliamedRewardsModel reply;
  reply.status = true;
  reply.response_code = 200;
  reply.data.emplace();
  while (q.Next())
    reply.data->push_back({q.Text(0), Records::Int(q.Int(1)), Records::Time(q.Int(2)), std::to_string(q.Int(3))});
  reply.message = "Prizes claimed";
  return Records::WriteRecord(reply);
}

}  // namespace

// Each route requires a signed-in player, because the handlers take the account key from
// `call.User()`.
void RegisterRewardEndpoints(Router& router) {
  router.Add({Method::Post, Root::Main, "api/reward/updateAdsCoins", Access::Required,
              ErrorShape::Envelope, GiftAdCoins});
  router.Add({Method::Post, Root::Main, "api/reward/changeCoinIntoGamerCash", Access::Required,
              ErrorShape::Envelope, ConvertCoins});
  router.Add({Method::Get, Root::Main, "api/reward/getRewards", Access::Required,
              ErrorShape::Envelope, PrizesWon});
  router.Add({Method::Post, Root::Main, "api/reward/claimRewards", Access::Required,
              ErrorShape::Envelope, ClaimPrize});
  router.Add({Method::Get, Root::Main, "api/reward/getClaimedReward", Access::Required,
              ErrorShape::Envelope, PrizesClaimed});
}

}  // namespace DevBackend
