// The test API root with the test API enabled: each direct update sets one figure.
#include "BackendFixture.h"

namespace BackendTest {
namespace {

TEST(DirectRequests, EachUpdateSetsItsFigure) {
  Backend backend({.testApi = true});
  std::string token = backend.SignIn();
  const struct {
    const char* path;
    const char* field;
    const char* figure;  // in the reply's data
  } updates[] = {
      {"/test/api/reward/updateCoins", "numOfCoins", "numOfCoins"},
      {"/test/api/reward/updateXp", "userXp", "userXp"},
      {"/test/api/reward/updateWins", "wins", "totalWins"},
      {"/test/api/reward/updateLoss", "loss", "totalLosses"},
      {"/test/api/reward/updateTokenCaptured", "tokenCaptured", "totalOpponentCaptured"},
  };
  int value = 40;
  for (const auto& u : updates) {
    ++value;
    Reply reply = backend.Raw("POST", u.path, {{"Authorization", token}},
                              std::string(u.field) + "=" + std::to_string(value),
                              "application/x-www-form-urlencoded");
    ASSERT_EQ(reply.body["response_code"], 200) << u.path << ": " << reply.body;
    EXPECT_EQ(reply.body["data"][u.figure], value) << u.path;
    EXPECT_TRUE(reply.body["response"].is_array());
  }
  // The coin change went through the ledger like any other.
  Reply history = backend.Get("/api/game/listTransactions?filter=all&page=0&limit=20", token);
  EXPECT_EQ(history.body["data"][0]["ammount"], 1000 - 41);
  EXPECT_EQ(history.body["data"][0]["transactionType"], 9);  // DEBIT

  Reply negative = backend.Raw("POST", "/test/api/reward/updateCoins", {{"Authorization", token}},
                               "numOfCoins=-5", "application/x-www-form-urlencoded");
  EXPECT_EQ(negative.body["response_code"], 400);
}

}  // namespace
}  // namespace BackendTest
