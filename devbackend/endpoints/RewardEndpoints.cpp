// Gift advertisements, coin conversion, and leaderboard prizes won and claimed.
#include "core/Clock.h"
#include "core/Random.h"
#include "domain/Allowances.h"
#include "domain/Leaderboards.h"
#include "domain/Ledger.h"
#include "endpoints/Endpoints.h"
#include "http/ApiError.h"

namespace DevBackend {

namespace {

// Checks the day's allowance, draws a prize, counts the advertisement and posts the coins, all in
// one Write. The handler takes no amount from the request.
nlohmann::json GiftAdCoins(Call& call) {
  int offset = call.settings.dayOffsetMinutes;
  struct Outcome {
    int64_t won, balance, left;
  };
  Outcome outcome = call.db.Write([&] {
    // The allowance is judged on an account loaded inside the write, not on the one that came with
    // the call.
    Account a = Accounts::Load(call.db, call.User().key);
    int64_t today = DayNumber(call.now, offset);
    if (TodayAllowances(a, call.now, offset).giftAdsLeft == 0)
      throw BadRequest("No gift advertisements are left today. Come back tomorrow!");
    int64_t won = Rules::GiftPrizes[RandomBelow(static_cast<uint32_t>(Rules::GiftPrizes.size()))];
    // The right-hand sides of an SQL UPDATE see the row's old values, so the CASE compares with
    // the previous ads_day although the same statement sets it. With ads_day 100 and ads_used 3,
    // an advertisement on day 100 gives 4 and one on day 101 gives 1. The numbered parameters let
    // today be bound once and used twice; ads_count runs on across days.
    call.db.Sql("UPDATE users SET ads_used = CASE WHEN ads_day = ?1 THEN ads_used + 1 ELSE 1 END, "
                "ads_day = ?1, ads_count = ads_count + 1, ads_at = ?2 WHERE key = ?3")
        .Bind(today)
        .Bind(call.now)
        .Bind(a.key)
        .Run();
    Ledger::Post(call.db, a.key, {RewardType::ADS, Currency::Coins, won}, call.now);
    // Loaded again because the first copy predates both the count and the credit.
    Account after = Accounts::Load(call.db, a.key);
    return Outcome{won, after.coins, TodayAllowances(after, call.now, offset).giftAdsLeft};
  });
  return {{"status", true},
          {"response_code", 200},
          {"message", "You won " + std::to_string(outcome.won) + " coins"},
          {"response",
           {{"youWon", outcome.won}, {"updatedCoins", outcome.balance}, {"adsLeft", outcome.left}}}};
}

nlohmann::json ConvertCoins(Call& call) {
  // Sent exactly as typed: "0300" is 300.
  int64_t coins = call.Int("numOfCoins", 1, INT32_MAX);
  // Refusing a remainder keeps the division below exact, so no coins are lost to rounding: at a
  // rate of 100, 300 coins would become 3 and 350 would be refused.
  if (coins % Rules::CoinsPerGamerCash != 0) throw BadRequest("Enter Valid Amount");
  Account after = call.db.Write([&] {
    int64_t key = call.User().key;
    // The balance is checked before either posting, so a refusal comes before the ledger is
    // touched.
    if (Accounts::Load(call.db, key).coins < coins) throw BadRequest("Insufficient Coins");
    // A conversion is two ledger entries of the same type, a negative one in coins and a positive
    // one in the other currency; one without the other would change the player's total worth.
    Ledger::Post(call.db, key, {RewardType::GAMERCASH_CONVERSION, Currency::Coins, -coins},
                 call.now);
    Ledger::Post(call.db, key,
                 {RewardType::GAMERCASH_CONVERSION, Currency::GamerCash,
                  coins / Rules::CoinsPerGamerCash},
                 call.now);
    return Accounts::Load(call.db, key);
  });
  return {{"status", true},
          {"response_code", 200},
          {"updatedCoins", after.coins},
          {"updatedGamerCash", after.gamerCash},
          {"message", "Coins converted"}};
}

nlohmann::json PrizesWon(Call& call) {
  // This has to come before the SELECT, so that prizes it enters for periods now closed appear in
  // this same reply. It also means that a GET request can write.
  Leaderboards::AwardClosedPeriods(call.db, call.now, call.settings.dayOffsetMinutes);
  auto q = call.db.Sql("SELECT id, amount, awarded_at, reward_type FROM prizes "
                       "WHERE user_key = ? AND claimed_at IS NULL ORDER BY awarded_at, id");
  q.Bind(call.User().key);
  nlohmann::json data = nlohmann::json::array();
  while (q.Next())
    data.push_back({{"_id", q.Text(0)},
                    {"gamerCash_ammount", q.Int(1)},
                    {"rewardDate", IsoTime(q.Int(2))},
                    {"rewardType", q.Int(3)}});
  return {{"status", true}, {"response_code", 200}, {"data", data}, {"message", "Prizes won"}};
}

// Pays one prize and marks it claimed within a single Write; claimed_at is what moves it from the
// PrizesWon list to the PrizesClaimed list.
nlohmann::json ClaimPrize(Call& call) {
  std::string id = call.Text("rewardId", 64);
  int64_t gamerCash = call.db.Write([&] {
    int64_t key = call.User().key;
    int64_t amount = 0;
    {
      // Matching user_key as well makes another player's prize look the same as an unknown id. The
      // enclosing braces end this query before the writes below start, and only the amount
      // outlives it.
      auto prize = call.db.Sql("SELECT amount, claimed_at FROM prizes WHERE id = ? AND user_key = ?");
      prize.Bind(id).Bind(key);
      if (!prize.Next()) throw NotFound("No such prize");
      // A set claimed_at stops a repeated claim before anything is posted.
      if (!prize.IsNull(1)) throw Conflict("This prize has already been claimed");
      amount = prize.Int(0);
    }
    // The posting comes first because the UPDATE stores the transaction id it returns.
    std::string transaction = Ledger::Post(
        call.db, key, {RewardType::LEADERBOARD_REWARD, Currency::GamerCash, amount}, call.now);
    call.db.Sql("UPDATE prizes SET claimed_at = ?, claim_transaction = ? WHERE id = ?")
        .Bind(call.now)
        .Bind(transaction)
        .Bind(id)
        .Run();
    return Accounts::Load(call.db, key).gamerCash;
  });
  return {{"status", true},
          {"response_code", 200},
          {"message", "Prize claimed"},
          {"response", {{"updated_gc", gamerCash}}}};
}

// Sends the amount as a string, whereas PrizesWon sends it as a number.
nlohmann::json PrizesClaimed(Call& call) {
  auto q = call.db.Sql("SELECT id, reward_type, claimed_at, amount FROM prizes "
                       "WHERE user_key = ? AND claimed_at IS NOT NULL ORDER BY claimed_at DESC, id");
  q.Bind(call.User().key);
  nlohmann::json data = nlohmann::json::array();
  while (q.Next())
    data.push_back({{"_id", q.Text(0)},
                    {"rewardType", q.Int(1)},
                    {"transactionDate", IsoTime(q.Int(2))},
                    {"gamerCash", std::to_string(q.Int(3))}});
  return {{"status", true}, {"response_code", 200}, {"data", data}, {"message", "Prizes claimed"}};
}

}  // namespace

// Each route requires a signed-in user, because every handler here reads call.User().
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
