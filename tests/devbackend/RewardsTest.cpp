// Spin wheel credits, gift advertisements, coin conversion and store-mode matches.
#include "BackendFixture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <thread>

namespace BackendTest {
namespace {

// Builds the form of a spin credit. The flags go out as the words "true" and "false", the spelling
// the endpoint reads as a flag; a value such as "yes" is answered with 400.
Fields Credit(int64_t coins, bool isAds, bool isSeenAds) {
  return {{"numOfCoins", std::to_string(coins)},
          {"isAds", isAds ? "true" : "false"},
          {"isSeenAds", isSeenAds ? "true" : "false"}};
}

// Reads the balance back through the profile endpoint instead of trusting the reply of the call
// under test, so a comparison with it covers what was stored. A reply without a number there makes
// get throw, which fails the test.
int64_t Coins(const Backend& backend, const std::string& token) {
  return backend.Get("/api/profile/fetch", token).body["data"]["numOfCoins"].get<int64_t>();
}

// Follows one account, starting at 1000 coins, through all its spins of a day. With a prize P the
// balance goes to 1000 + P (free spin), 1000 + 2P (doubling) and 1000 + 3P (first advertisement
// spin); two redrawn advertisement spins follow, and then the wheel is closed.
TEST(SpinWheel, CreditsOnlyTheDrawnPrizeAndDoublesAFreeSpinOnce) {
  Backend backend;
  std::string token = backend.SignIn();
  Reply wheel = backend.Get("/api/auth/getSpinWheel", token);
  ASSERT_EQ(wheel.body["response_code"], 200) << wheel.body;
  const auto& state = wheel.body["response"];
  ASSERT_EQ(state["spin"].size(), 8u);
  EXPECT_EQ(state["free_spin_left"], 1);
  EXPECT_EQ(state["ads_spin_left"], 3);
  EXPECT_EQ(state["showSpin"], true);
  int winning = state["winningNumber"];
  // ASSERT and not EXPECT, because the number is used as an index just below and a value out of
  // range would read a segment that does not exist.
  ASSERT_GE(winning, 1);
  ASSERT_LE(winning, 8);
  // winningNumber counts from 1 while the array counts from 0, so number 3 is spin[2].
  int64_t prize = state["spin"][winning - 1];
  // The segment after the winning one, wrapping at the end: number 3 gives spin[3], number 8 gives
  // spin[0]. The refusal below needs neighbouring segments to hold different prizes, or this would
  // be the drawn amount itself.
  int64_t other = state["spin"][winning % 8];

  // Anything but the drawn prize is refused and changes nothing.
  std::string before = backend.Snapshot();
  // Four ways to be wrong: one coin too many, the neighbour's prize, both flags set at once, and a
  // doubling before there has been a free spin to double.
  for (const Fields& wrong : {Credit(prize + 1, false, false), Credit(other, false, false),
                              Credit(prize, true, true), Credit(prize, false, true)})
    EXPECT_EQ(backend.Post("/api/reward/updateSpinCoins", wrong, token).body["response_code"], 400)
        << EncodeForm(wrong);
  // Comparing whole snapshots also catches a refused credit that leaves the balance alone but uses
  // up a spin or writes a transaction row.
  EXPECT_EQ(backend.Snapshot(), before);

  // The same fields that are accepted here are refused on the next call, so that refusal can only
  // come from the spent free spin and not from the amount.
  Reply free = backend.Post("/api/reward/updateSpinCoins", Credit(prize, false, false), token);
  ASSERT_EQ(free.body["response_code"], 200) << free.body;
  EXPECT_EQ(free.body["updatedCoins"], 1000 + prize);
  EXPECT_EQ(backend.Post("/api/reward/updateSpinCoins", Credit(prize, false, false), token).body["response_code"], 400)
      << "only one free spin a day";

  // Doubling: the same prize once more, once.
  EXPECT_EQ(backend.Post("/api/reward/updateSpinCoins", Credit(prize * 2, false, true), token).body["response_code"], 400);
  // A doubling sends the single prize with isSeenAds set, not the doubled sum: for a prize of 50
  // the form says 50 and the balance goes from 1050 to 1100.
  EXPECT_EQ(backend.Post("/api/reward/updateSpinCoins", Credit(prize, false, true), token).body["updatedCoins"],
            1000 + 2 * prize);
  EXPECT_EQ(backend.Post("/api/reward/updateSpinCoins", Credit(prize, false, true), token).body["response_code"], 400);

  // The wheel lands every spin of one opening on the segment it opened with.
  Reply ad = backend.Post("/api/reward/updateSpinCoins", Credit(prize, true, false), token);
  // Spends the first of the three advertisement spins without opening the wheel again, so the
  // prize drawn at the start still holds.
  EXPECT_EQ(ad.body["updatedCoins"], 1000 + 3 * prize);
  EXPECT_EQ(backend.Post("/api/reward/updateSpinCoins", Credit(prize, false, true), token).body["response_code"], 400)
      << "an advertisement spin cannot be doubled";

  // Reopening draws again; the remaining advertisement spins run out.
  for (int left = 2; left >= 1; --left) {
    // Each pass reads the count before spending, so it starts at 2 (three less the one spent
    // above) and the second pass sees 1. Both spins must be accepted for the wheel to be closed
    // afterwards.
    Reply again = backend.Get("/api/auth/getSpinWheel", token);
    EXPECT_EQ(again.body["response"]["free_spin_left"], 0);
    EXPECT_EQ(again.body["response"]["ads_spin_left"], left);
    // The new opening has its own winning number, so the amount has to come from this reply; the
    // earlier prize may no longer be the drawn one.
    int n = again.body["response"]["winningNumber"];
    EXPECT_EQ(backend.Post("/api/reward/updateSpinCoins",
                           Credit(again.body["response"]["spin"][n - 1], true, false), token)
                  .body["response_code"],
              200);
  }
  // A wheel that is closed still names a winning number. Sending exactly that prize makes the
  // refusal below one for lack of spins, not for a wrong amount.
  Reply done = backend.Get("/api/auth/getSpinWheel", token);
  EXPECT_EQ(done.body["response"]["showSpin"], false);
  int n = done.body["response"]["winningNumber"];
  EXPECT_EQ(backend.Post("/api/reward/updateSpinCoins", Credit(done.body["response"]["spin"][n - 1], true, false), token)
                .body["response_code"],
            400);
  // Five accepted credits give five rows, although more requests than that were sent: the refused
  // ones leave no trace in the history.
  Reply spins = backend.Get("/api/game/listTransactions?filter=spinWheel&page=0&limit=20", token);
  EXPECT_EQ(spins.body["data"].size(), 5u);  // free, doubling, three advertisement spins
}

// Requests sent together, as a player tapping twice or a retry sends them: each spin and
// doubling pays once, and conversions and orders never take more than the balance holds.
TEST(RewardRules, RequestsSentTogetherPayOnceAndStayWithinTheBalance) {
  // The test API is switched on because the balances further down are set through
  // /test/api/reward/updateCoins, which answers 403 without it.
  Backend backend({.testApi = true});
  std::string token = backend.SignIn();
  // Sends n requests from n threads and returns how many were answered with 200. The callable and
  // the counter are captured by reference, which holds because all threads are joined before the
  // lambda returns. An exception inside send, for instance from a reply without a code, would end
  // the whole test program, since it leaves a thread.
  auto together = [](int n, const std::function<int()>& send) {
    std::vector<std::thread> threads;
    std::atomic<int> accepted{0};
    for (int i = 0; i < n; ++i)
      threads.emplace_back([&] {
        if (send() == 200) ++accepted;
      });
    for (auto& t : threads) t.join();
    return accepted.load();
  };
  Reply wheel = backend.Get("/api/auth/getSpinWheel", token);
  int64_t prize = wheel.body["response"]["spin"][wheel.body["response"]["winningNumber"].get<int>() - 1];
  // Returns a callable for together. The flag is captured by value because the parameter is gone
  // by the time the threads run, while prize, token and backend outlive them.
  auto credit = [&](bool isSeenAds) {
    return [&, isSeenAds] {
      return backend.Post("/api/reward/updateSpinCoins", Credit(prize, false, isSeenAds), token).body["response_code"]
          .get<int>();
    };
  };
  // together returns after its last reply, so the free spin has been paid before the doublings
  // start; sent in one batch, a doubling could arrive with nothing to double.
  EXPECT_EQ(together(8, credit(false)), 1) << "one free spin";
  EXPECT_EQ(together(8, credit(true)), 1) << "one doubling";
  EXPECT_EQ(Coins(backend, token), 1000 + 2 * prize);

  // Sets the balance to 1000 instead of adding to it, whatever the prize was; the counts below
  // depend on that.
  ASSERT_EQ(backend.Post("/test/api/reward/updateCoins", {{"numOfCoins", "1000"}}, token).status, 200);
  // 1000 coins cover five conversions of 200, so seven of the twelve must be refused. Five
  // accepted ones leave 0 coins and 5 x 2 = 10 gamerCash, at 100 coins to one.
  EXPECT_EQ(together(12, [&] {
              return backend.Post("/api/reward/changeCoinIntoGamerCash", {{"numOfCoins", "200"}}, token)
                  .body["response_code"].get<int>();
            }),
            5);
  Reply profile = backend.Get("/api/profile/fetch", token);
  EXPECT_EQ(profile.body["data"]["numOfCoins"], 0);
  EXPECT_EQ(profile.body["data"]["gamerCash"], 10);

  // 9000 coins become 90 gamerCash, which with the 10 from before makes 100: enough for two orders
  // at 50 and not for a third.
  ASSERT_EQ(backend.Post("/test/api/reward/updateCoins", {{"numOfCoins", "9000"}}, token).status, 200);
  ASSERT_EQ(backend.Post("/api/reward/changeCoinIntoGamerCash", {{"numOfCoins", "9000"}}, token).status, 200);
  const Fields order = {{"email", "player@example.in"}, {"mobile", "9876543210"}, {"sku", "BOOKH-GV"},
                        {"price", "50"}, {"qty", "1"}};
  // This endpoint writes its response_code as text, so it is parsed to a number before together
  // compares it with 200.
  EXPECT_EQ(together(8, [&] {
              return std::stoi(backend.Post("/api/qwikcilver/createorder", order, token)
                                   .body["response_code"].get<std::string>());
            }),
            2);
  EXPECT_EQ(backend.Get("/api/profile/fetch", token).body["data"]["gamerCash"], 0);
  // Every change of a balance has its row: the spin and its doubling, six conversions (two
  // rows each), the two direct updates, two orders and the joining bonus.
  Reply all = backend.Get("/api/game/listTransactions?filter=all&page=0&limit=100", token);
  EXPECT_EQ(all.body["data"].size(), 2u + 12u + 2u + 2u + 1u);
}

// The request carries no amount, so the coins are the server's choice, and the test keeps its own
// running balance from what each reply says was won.
TEST(GiftAds, FiveADayWithServerChosenCoins) {
  Backend backend;
  std::string token = backend.SignIn();
  int64_t balance = 1000;
  // left is what the reply should report after the advertisement has been counted: 4 after the
  // first, 0 after the fifth. The call after the loop is the sixth and is refused.
  for (int left = 4; left >= 0; --left) {
    Reply gift = backend.Post("/api/reward/updateAdsCoins", {}, token);
    ASSERT_EQ(gift.body["response_code"], 200) << gift.body;
    int64_t won = gift.body["response"]["youWon"];
    // Accepts 10, 20, 30, 40 and 50. The draw differs from run to run, so the range and the step
    // are checked instead of one value.
    EXPECT_TRUE(won >= 10 && won <= 50 && won % 10 == 0) << won;
    balance += won;
    EXPECT_EQ(gift.body["response"]["updatedCoins"], balance);
    EXPECT_EQ(gift.body["response"]["adsLeft"], left);
  }
  EXPECT_EQ(backend.Post("/api/reward/updateAdsCoins", {}, token).body["response_code"], 400);
  // The profile must agree with the last accepted reply, which also shows that the refused sixth
  // call paid nothing.
  Reply profile = backend.Get("/api/profile/fetch", token);
  EXPECT_EQ(profile.body["data"]["adsLeft"], 0);
  EXPECT_EQ(profile.body["data"]["numOfCoins"], balance);
}

// 100 coins buy one gamerCash. The rows run in order on one account, so the expected values of a
// row depend on the accepted rows before it.
TEST(Conversion, WholeHundredsWithinTheBalance) {
  Backend backend;
  std::string token = backend.SignIn();  // 1000 coins
  const struct {
    const char* typed;
    int code;
    // Not read for refused rows, where the snapshot is compared instead.
    int64_t coins, gamerCash;  // after, when accepted
  } cases[] = {
      {"0", 400, 0, 0},      {"-100", 400, 0, 0}, {"250", 400, 0, 0}, {"99", 400, 0, 0},
      {"1100", 400, 0, 0},   {"abc", 400, 0, 0},  {"", 400, 0, 0},    {"0300", 200, 700, 3},
      {"700", 200, 0, 10},   {"100", 400, 0, 0},
  };
  // "1100" is a whole hundred but more than the 1000 held. "0300" is read as decimal 300 and
  // leaves 700 coins and 3 gamerCash; "700" then leaves 0 and 10. The last "100" is well formed
  // and fails because the balance is empty by then.
  for (const auto& c : cases) {
    std::string before = backend.Snapshot();
    Reply reply = backend.Post("/api/reward/changeCoinIntoGamerCash", {{"numOfCoins", c.typed}}, token);
    // Stops at the first wrong outcome, since a conversion wrongly accepted or refused would shift
    // the balances expected by the later rows.
    ASSERT_EQ(reply.body["response_code"], c.code) << c.typed << ": " << reply.body;
    if (c.code == 200) {
      EXPECT_EQ(reply.body["updatedCoins"], c.coins) << c.typed;
      EXPECT_EQ(reply.body["updatedGamerCash"], c.gamerCash) << c.typed;
    } else {
      EXPECT_EQ(backend.Snapshot(), before) << c.typed;
    }
  }
  // The newest rows come first, so the first two belong to the conversion of 700: 7 gamerCash
  // under cointType 1 and the 700 coins it cost under cointType 0.
  Reply history = backend.Get("/api/game/listTransactions?filter=all&page=0&limit=2", token);
  EXPECT_EQ(history.body["data"][0]["transactionType"], 13);  // GAMERCASH_CONVERSION
  EXPECT_EQ(history.body["data"][0]["cointType"], 1);
  EXPECT_EQ(history.body["data"][0]["ammount"], 7);
  EXPECT_EQ(history.body["data"][1]["cointType"], 0);
  EXPECT_EQ(history.body["data"][1]["ammount"], 700);
}

// Two players register the same room and stake: the stake is debited, the pair's one win pays
// both stakes, and every match settles once.
TEST(StoreMatch, StakeIsDebitedAndThePairsWinPaidOnce) {
  Backend backend;
  std::string winner = backend.SignIn(), loser = backend.SignIn();
  // Both players use the same default room, which is what pairs them, yet each gets a match id of
  // its own in data._id and settles under that id.
  auto join = [&](const std::string& token, int stake, const std::string& room = "R1") {
    return backend.Post("/api/game/gameDetails", {{"perPersonAmount", std::to_string(stake)}, {"roomCode", room}},
                        token);
  };
  // tokenCaptured is fixed at 2 so that the winner's total at the end of the test shows how many
  // of its reports were counted.
  auto report = [&](const std::string& token, const char* path, int coins, const std::string& roomId) {
    return backend.Post(path, {{"numOfCoins", std::to_string(coins)}, {"tokenCaptured", "2"}, {"roomId", roomId}},
                        token);
  };
  Reply first = join(winner, 500);
  ASSERT_EQ(first.body["response_code"], 200) << first.body;
  EXPECT_EQ(first.body["data"]["numOfCoins"], 500);
  std::string won = first.body["data"]["_id"];
  std::string lost = join(loser, 500).body["data"]["_id"];

  // The refused amount must not settle the match: the correct report right after it, for the same
  // id, is still accepted.
  EXPECT_EQ(report(winner, "/api/reward/updateWins", 5000, won).body["response_code"], 400);  // not 2 x stake
  // Pays both stakes: 500 left after the debit plus 2 x 500 gives 1500.
  Reply win = report(winner, "/api/reward/updateWins", 1000, won);
  ASSERT_EQ(win.body["response_code"], 200) << win.body;
  EXPECT_EQ(win.body["data"]["numOfCoins"], 1500);
  EXPECT_EQ(win.body["data"]["totalWins"], 1);
  EXPECT_EQ(win.body["data"]["userXp"], 50);
  // 409 stands for a match already settled, 404 for an id that is not known.
  EXPECT_EQ(report(winner, "/api/reward/updateWins", 1000, won).body["response_code"], 409);
  EXPECT_EQ(report(winner, "/api/reward/updateLoss", 500, "MCHnothing").body["response_code"], 404);
  // The other side of the pair: its win pays nothing, nor its cancellation; its loss counts.
  EXPECT_EQ(report(loser, "/api/reward/updateWins", 1000, lost).body["response_code"], 409);
  // A refund here would hand out a stake already paid to the winner. As it is, 1500 and 500 add up
  // to the 2000 coins the two began with.
  EXPECT_EQ(backend.Post("/api/game/cancelGame", {{"roomId", lost}}, loser).body["response_code"], 409);
  Reply loss = report(loser, "/api/reward/updateLoss", 500, lost);
  // The stake was taken on joining, so reporting the loss leaves the balance at 500.
  EXPECT_EQ(loss.body["data"]["numOfCoins"], 500);
  EXPECT_EQ(loss.body["data"]["totalLosses"], 1);
  EXPECT_EQ(loss.body["data"]["userXp"], 10);

  std::string third = join(winner, 300).body["data"]["_id"];
  EXPECT_EQ(backend.Post("/api/game/cancelGame", {{"roomId", third}}, winner).body["response_code"], 200);
  // A second cancellation must not refund again; the balance check below would otherwise see 1800.
  EXPECT_EQ(backend.Post("/api/game/cancelGame", {{"roomId", third}}, winner).body["response_code"], 409);
  EXPECT_EQ(Coins(backend, winner), 1500);  // refunded
  EXPECT_EQ(join(winner, 5000).body["response_code"], 400);  // beyond the balance
  // Of the winner's reports only the accepted win added its 2 tokens; the ones answered with 400,
  // 409 and 404 added none.
  EXPECT_EQ(backend.Get("/api/profile/fetch", winner).body["data"]["totalOpponentCaptured"], 2);
}

// Minting: a win reported for a match nobody else registered, or registered with another
// stake, or by one player twice, pays nothing; a stake whose double does not fit 32 bits is
// refused. The attacker ends with the balance it began with.
TEST(StoreMatch, AWinWithoutAnOpponentsStakePaysNothing) {
  Backend backend;
  std::string attacker = backend.SignIn(), other = backend.SignIn();
  auto join = [&](const std::string& token, const std::string& stake, const std::string& room) {
    return backend.Post("/api/game/gameDetails", {{"perPersonAmount", stake}, {"roomCode", room}}, token);
  };
  // Twice 1073741824 is 2147483648, one more than a signed 32-bit number can hold.
  EXPECT_EQ(join(attacker, "1073741824", "big").body["response_code"], 400);
  EXPECT_EQ(join(attacker, "2147483647", "big").body["response_code"], 400);

  const struct {
    const char* what;
    std::string otherStake;  // what the other player stakes in the same room ("" for nothing)
    bool twice;              // the attacker registers the room a second time
  } attacks[] = {
      {"no opponent", "", false},
      {"an opponent with another stake", "400", false},
      {"the attacker twice", "", true},
  };
  // Each case plays in a room of its own, so no registration can pair with one left by another
  // case. The two accounts are shared, which works because every stake is taken back at the end of
  // a pass.
  for (const auto& a : attacks) {
    const std::string room = std::string("mint-") + a.what;
    std::vector<std::pair<std::string, std::string>> registered;  // token, match
    registered.emplace_back(attacker, join(attacker, "500", room).body["data"]["_id"]);
    // Two stakes of 500 use up the whole 1000, so this case also needs the previous one to have
    // been refunded in full.
    if (a.twice) registered.emplace_back(attacker, join(attacker, "500", room).body["data"]["_id"]);
    if (!a.otherStake.empty()) registered.emplace_back(other, join(other, a.otherStake, room).body["data"]["_id"]);
    // Repeats the report to show that a refusal neither wears off nor settles the match; it must
    // still be open for the cancellation below.
    for (int round = 0; round < 3; ++round) {
      Reply win = backend.Post("/api/reward/updateWins",
                               {{"numOfCoins", "1000"}, {"tokenCaptured", "0"}, {"roomId", registered[0].second}},
                               attacker);
      EXPECT_EQ(win.body["response_code"], 400) << a.what << ": " << win.body;
      // A wrong amount is answered with 400 as well, so the message is checked to make sure the
      // missing counterpart stake was the reason.
      EXPECT_THAT(win.body["message"].get<std::string>(), ::testing::HasSubstr("pays nothing")) << a.what;
    }
    for (const auto& [token, match] : registered)  // each takes its stake back
      EXPECT_EQ(backend.Post("/api/game/cancelGame", {{"roomId", match}}, token).body["response_code"], 200) << a.what;
  }
  EXPECT_EQ(Coins(backend, attacker), 1000);
  EXPECT_EQ(Coins(backend, other), 1000);
  EXPECT_EQ(backend.Get("/api/profile/fetch", attacker).body["data"]["totalWins"], 0);
}

// Covers endpoints with differing record shapes: coinDeductUpdate puts the bare new balance in
// data, and updateTokenCaptured puts its total at the top level.
TEST(OtherEndpoints, AnswerWithTheirRecords) {
  Backend backend;
  std::string token = backend.SignIn();
  Reply deducted = backend.Post("/api/game/coinDeductUpdate", {{"numOfCoins", "100"}}, token);
  EXPECT_EQ(deducted.body["data"], 900) << deducted.body;
  // One coin more than the 900 left, the smallest deduction that has to be refused.
  EXPECT_EQ(backend.Post("/api/game/coinDeductUpdate", {{"numOfCoins", "901"}}, token).body["response_code"], 400);

  // Sent without any field, each call counts one captured token.
  EXPECT_EQ(backend.Post("/api/reward/updateTokenCaptured", {}, token).body["totalOpponentCaptured"], 1);
  EXPECT_EQ(backend.Post("/api/reward/updateTokenCaptured", {}, token).body["totalOpponentCaptured"], 2);

  for (const char* deviceToken : {"first", "second"})  // a device registers again with a new token
    EXPECT_EQ(backend.Post("/api/auth/updateTokens",
                           {{"deviceType", "Android"}, {"deviceToken", deviceToken}, {"deviceId", "d1"}}, token)
                  .body["response_code"],
              200);
  EXPECT_EQ(backend.Post("/api/auth/updateTokens", {{"deviceToken", "x"}}, token).body["response_code"], 400);

  Reply rules = backend.Get("/api/game/gameRules?filter=daily", token);
  EXPECT_EQ(rules.body["response_code"], 200);
  EXPECT_TRUE(rules.body["data"].is_array());
  EXPECT_TRUE(rules.body["todayEndTime"].is_string());
}

}  // namespace
}  // namespace BackendTest
