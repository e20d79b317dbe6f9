// The voucher catalogue, orders and their validation, and the transaction history.
#include "BackendFixture.h"

#include <httplib.h>

namespace BackendTest {
namespace {

// A player with `gamerCash` Dizud Eroz, bought the ordinary way (test API for the coins).
std::string PlayerWithGamerCash(const Backend& backend, int gamerCash) {
  std::string token = backend.SignIn();
  // A hundred coins buy one gamerCash, so a player with 1000 needs 100,000 coins, far more than
  // the joining bonus.
  int coins = gamerCash * 100;
  // This route belongs to the test API, so a caller must have started its backend with testApi set
  // to true. The reply is not looked at here.
  backend.Raw("POST", "/test/api/reward/updateCoins", {{"Authorization", token}},
              "numOfCoins=" + std::to_string(coins), "application/x-www-form-urlencoded");
  Reply convert = backend.Post("/api/reward/changeCoinIntoGamerCash", {{"numOfCoins", std::to_string(coins)}}, token);
  // An ASSERT cannot be used in a function that returns a value, so a failed conversion is
  // recorded here and the test carries on.
  EXPECT_EQ(convert.body["updatedGamerCash"], gamerCash) << convert.body;
  return token;
}

// All five arguments are strings, price and quantity too, so that malformed values can be sent as
// they are. The compiler will not notice two of them swapped.
Fields Order(const std::string& email, const std::string& mobile, const std::string& sku,
             const std::string& price, const std::string& qty) {
  return {{"email", email}, {"mobile", mobile}, {"sku", sku}, {"price", price}, {"qty", qty}};
}

TEST(Vouchers, CatalogueListsSeededProductsWithLogos) {
  Backend backend;
  std::string token = backend.SignIn();
  Reply catalogue = backend.Get("/api/qwikcilver/fetch-products", token);
  ASSERT_EQ(catalogue.body["status"], true) << catalogue.body;
  // The count is asserted before the loop, since an empty list would otherwise pass without a
  // single product being checked.
  ASSERT_EQ(catalogue.body["response"].size(), 4u);
  for (const auto& product : catalogue.body["response"]) {
    EXPECT_FALSE(product["price"]["denominations"].empty());
    for (const auto& d : product["price"]["denominations"]) EXPECT_TRUE(d.is_string());
    std::string logo = product["images"]["base"];
    // Each logo address must point back at this backend on the port it was given. The prefix
    // includes the final slash, which is why the fetch below puts one back in front of the
    // remaining path.
    std::string prefix = "https://127.0.0.1:" + std::to_string(backend.port) + "/";
    ASSERT_EQ(logo.rfind(prefix, 0), 0u) << logo;
    httplib::SSLClient client("127.0.0.1", backend.port);
    client.enable_server_certificate_verification(false);
    auto picture = client.Get(("/" + logo.substr(prefix.size())).c_str());
    // The result holds no response if the request itself failed, so it has to be tested before
    // status and body are read through it.
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    // A PNG file starts with one non-text byte and then the letters PNG, so the comparison skips
    // the first byte.
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");
  }
}

TEST(Vouchers, OrdersCheckContactDenominationAndBalance) {
  Backend backend({.testApi = true});
  std::string token = PlayerWithGamerCash(backend, 1000);
  // Each row departs from a good order in one respect, so its code can be put down to that: two
  // bad addresses, a mobile number of nine digits and one with a letter, an unknown product (404),
  // a price that is not offered, quantities 0 and 11, and a total above the balance. The codes are
  // text because this route answers with text.
  const struct {
    Fields form;
    const char* code;
  } refused[] = {
      {Order("not-an-address", "9876543210", "BOOKH-GV", "50", "1"), "400"},
      {Order("a@b", "9876543210", "BOOKH-GV", "50", "1"), "400"},
      {Order("pat@mail.example.in", "987654321", "BOOKH-GV", "50", "1"), "400"},
      {Order("pat@mail.example.in", "98765432a0", "BOOKH-GV", "50", "1"), "400"},
      {Order("pat@mail.example.in", "9876543210", "NOPE", "50", "1"), "404"},
      {Order("pat@mail.example.in", "9876543210", "BOOKH-GV", "60", "1"), "400"},
      {Order("pat@mail.example.in", "9876543210", "BOOKH-GV", "50", "0"), "400"},
      {Order("pat@mail.example.in", "9876543210", "BOOKH-GV", "50", "11"), "400"},
      {Order("pat@mail.example.in", "9876543210", "QMART-GV", "500", "3"), "400"},  // 1500 > 1000
  };
  std::string before = backend.Snapshot();
  for (const auto& r : refused) {
    Reply reply = backend.Post("/api/qwikcilver/createorder", r.form, token);
    EXPECT_EQ(reply.body["response_code"], r.code) << EncodeForm(r.form) << ": " << reply.body;
  }
  // Besides leaving the balance alone, a refused order must leave no record of itself, which the
  // history count of three further down also depends on.
  EXPECT_EQ(backend.Snapshot(), before);

  Reply placed = backend.Post("/api/qwikcilver/createorder",
                              Order("pat@mail.example.in", "9876543210", "BOOKH-GV", "50", "2"), token);
  ASSERT_EQ(placed.body["response_code"], "200") << placed.body;
  // Two vouchers at 50 cost 100, which takes the balance from 1000 to 900.
  EXPECT_EQ(placed.body["response"]["updated_gamerCash"], 900);
  EXPECT_EQ(placed.body["response"]["status"], "Success");

  // A product fulfilled by hand stays pending; failing it refunds.
  Reply pending = backend.Post("/api/qwikcilver/createorder",
                               Order("pat@mail.example.in", "9876543210", "FUELP-GV", "200", "1"), token);
  // A pending order has its own code, 6200, but the price is taken at once: 900 less 200 leaves
  // 700.
  ASSERT_EQ(pending.body["response_code"], "6200") << pending.body;
  EXPECT_EQ(pending.body["response"]["updated_gamerCash"], 700);
  std::string order = pending.body["response"]["orderId"];
  // Failing the order gives the 200 back, from 700 to 900. The balance is read only after the
  // second settlement attempt, so it also shows that the refused attempt changed nothing.
  ASSERT_EQ(backend.Cli({"voucher", "settle", order, "--fail"}).exitCode, 0);
  EXPECT_NE(backend.Cli({"voucher", "settle", order, "--success"}).exitCode, 0);  // settled already
  EXPECT_EQ(backend.Get("/api/profile/fetch", token).body["data"]["gamerCash"], 900);

  Reply redeemed = backend.Get("/api/game/listTransactions?filter=Redeem&page=0&limit=20", token);
  // Newest first, the entries are the refund, the failed order and the successful order. The
  // refund is an entry of its own, and the failed order stays in the list with its status changed.
  ASSERT_EQ(redeemed.body["data"].size(), 3u) << redeemed.body;
  EXPECT_EQ(redeemed.body["data"][0]["transactionType"], 14);  // VOUCHER_REFUND
  EXPECT_EQ(redeemed.body["data"][1]["status"], "Failed");
  EXPECT_EQ(redeemed.body["data"][2]["status"], "Success");
  // The amount is the whole charge, 2 x 50, not the price of one voucher.
  EXPECT_EQ(redeemed.body["data"][2]["ammount"], 100);
}

TEST(Transactions, FiltersAndPagesNewestFirst) {
  Backend backend({.testApi = true});
  std::string token = backend.SignIn();
  backend.Raw("POST", "/test/api/reward/updateCoins", {{"Authorization", token}}, "numOfCoins=1200",
              "application/x-www-form-urlencoded");
  for (int i = 0; i < 12; ++i)
    ASSERT_EQ(backend.Post("/api/reward/changeCoinIntoGamerCash", {{"numOfCoins", "100"}}, token).body["response_code"], 200);
  // 1 bonus + 1 adjustment + 12 x 2 conversion entries = 26.
  auto page = [&](const std::string& filter, int n, int limit) {
    return backend.Get("/api/game/listTransactions?filter=" + filter + "&page=" + std::to_string(n) +
                           "&limit=" + std::to_string(limit),
                       token);
  };
  // With 20 to a page, the 26 entries split into 20, 6 and none.
  Reply first = page("all", 0, 20), second = page("all", 1, 20), third = page("all", 2, 20);
  ASSERT_EQ(first.body["data"].size(), 20u);
  ASSERT_EQ(second.body["data"].size(), 6u);
  // A page past the end is an empty array, not null and not an error.
  EXPECT_TRUE(third.body["data"].is_array());
  EXPECT_TRUE(third.body["data"].empty());
  // SNo numbers the whole filtered list and does not restart on each page, so page 1 begins at 1 x
  // 20 + 1 = 21.
  EXPECT_EQ(first.body["data"][0]["SNo"], 1);
  EXPECT_EQ(second.body["data"][0]["SNo"], 21);
  EXPECT_EQ(second.body["data"][5]["transactionType"], 5);  // the oldest: the joining bonus
  // The dates are compared as text, which works only while their format sorts in time order. Equal
  // values are allowed because the entries are made in quick succession.
  EXPECT_GE(first.body["data"][0]["transactionDate"].get<std::string>(),
            second.body["data"][5]["transactionDate"].get<std::string>());

  // These filters are valid but match nothing this player has done, so they give an empty list.
  // The unknown filter in the next loop gives 400 instead.
  for (const char* filter : {"spinWheel", "leaderboardReward", "Redeem"})
    EXPECT_TRUE(page(filter, 0, 20).body["data"].empty()) << filter;
  // The refused queries are an unknown filter, a negative page, limits of 0 and 101, and a query
  // with the page left out, so a missing page is not read as page 0.
  for (const char* query : {"filter=everything&page=0&limit=20", "filter=all&page=-1&limit=20",
                                   "filter=all&page=0&limit=0", "filter=all&page=0&limit=101",
                                   "filter=all&limit=20"})
    EXPECT_EQ(backend.Get(std::string("/api/game/listTransactions?") + query, token).body["response_code"], 400) << query;
}

}  // namespace
}  // namespace BackendTest
