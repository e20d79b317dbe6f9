// Refusals: client key, bearer tokens, malformed input, oversized bodies. Each
// is a JSON error the game can read, and none changes the database.
#include "BackendFixture.h"

#include <jwt.h>

#include <chrono>
#include <cstdlib>

namespace BackendTest {
namespace {

std::string Forge(const std::string& secret, const std::string& subject, long expiresIn,
                  jwt_alg_t alg = JWT_ALG_HS256, const char* issuer = "ludo-backend") {
  jwt_t* jwt = nullptr;
  jwt_new(&jwt);
  long now = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
  jwt_add_grant(jwt, "sub", subject.c_str());
  jwt_add_grant(jwt, "iss", issuer);
  jwt_add_grant_int(jwt, "iat", now - 10);
  jwt_add_grant_int(jwt, "exp", now + expiresIn);
  if (alg != JWT_ALG_NONE)
    jwt_set_alg(jwt, alg, reinterpret_cast<const unsigned char*>(secret.data()),
                static_cast<int>(secret.size()));
  char* text = jwt_encode_str(jwt);
  std::string token = text;
  free(text);
  jwt_free(jwt);
  return "Bearer " + token;
}

struct BadRequest {
  const char* what;
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType;
  int httpStatus;
  int code;
};

TEST(Security, BadRequestsGetAJsonErrorAndChangeNothing) {
  Backend backend;
  std::string token = backend.SignIn();
  std::string id = backend.UserId(token);
  const std::string form = "application/x-www-form-urlencoded";
  auto with = [&](const std::string& authorization) {
    return std::vector<std::pair<std::string, std::string>>{{"secureKey", backend.clientKey},
                                                            {"authorization", authorization}};
  };
  const std::vector<BadRequest> cases = {
      {"no client key", "POST", "/api/profile/update", {{"authorization", token}}, "name=Eve", form, 401, 401},
      {"wrong client key", "POST", "/api/profile/update",
       {{"secureKey", std::string(64, 'a')}, {"authorization", token}}, "name=Eve", form, 401, 401},
      {"no token", "POST", "/api/profile/update", with(""), "name=Eve", form, 401, 803},
      {"token without Bearer", "POST", "/api/profile/update", with(token.substr(7)), "name=Eve", form, 401, 803},
      {"foreign secret", "POST", "/api/profile/update", with(Forge(std::string(40, 'z'), id, 3600)),
       "name=Eve", form, 401, 803},
      {"expired token", "POST", "/api/profile/update", with(Forge(backend.tokenSecret, id, -5)),
       "name=Eve", form, 401, 803},
      {"alg none", "POST", "/api/profile/update", with(Forge("", id, 3600, JWT_ALG_NONE)), "name=Eve",
       form, 401, 803},
      {"HS512 with the right secret", "POST", "/api/profile/update",
       with(Forge(backend.tokenSecret, id, 3600, JWT_ALG_HS512)), "name=Eve", form, 401, 803},
      {"other issuer", "POST", "/api/profile/update",
       with(Forge(backend.tokenSecret, id, 3600, JWT_ALG_HS256, "elsewhere")), "name=Eve", form, 401, 803},
      {"unknown account", "POST", "/api/profile/update",
       with(Forge(backend.tokenSecret, std::string(24, 'f'), 3600)), "name=Eve", form, 401, 803},
      {"bad escape", "POST", "/api/profile/update", with(token), "name=%zz", form, 400, 400},
      {"repeated field", "POST", "/api/profile/update", with(token), "name=Eve&name=Mallory", form, 400, 400},
      {"not UTF-8", "POST", "/api/profile/update", with(token), "name=%C3%28", form, 400, 400},
      {"number expected", "POST", "/api/reward/changeCoinIntoGamerCash", with(token), "numOfCoins=1e3",
       form, 400, 400},
      {"flag expected", "POST", "/api/reward/updateSpinCoins", with(token),
       "numOfCoins=10&isAds=yes&isSeenAds=false", form, 400, 400},
      {"JSON body", "POST", "/api/profile/update", with(token), R"({"name":"Eve"})", "application/json",
       415, 415},
      {"oversized body", "POST", "/api/profile/update", with(token), "name=" + std::string(5000, 'x'),
       form, 413, 413},
      {"unknown path", "GET", "/api/profile/everything", with(token), "", "", 404, 404},
      {"wrong method", "GET", "/api/profile/update", with(token), "", "", 405, 405},
      {"PUT", "PUT", "/api/profile/update", with(token), "name=Eve", "", 405, 405},
  };
  std::string before = backend.Snapshot();
  for (const BadRequest& c : cases) {
    Reply reply = backend.Raw(c.method, c.path, c.headers, c.body, c.contentType);
    EXPECT_EQ(reply.status, c.httpStatus) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.body["status"], false) << c.what;
    EXPECT_EQ(reply.body["response_code"], c.code) << c.what;
    EXPECT_TRUE(reply.body["message"].is_string()) << c.what;
  }
  EXPECT_EQ(backend.Snapshot(), before);
}

TEST(Security, HostedAndVoucherRefusalsKeepTheirRecordsReadable) {
  Backend backend;
  Reply verify = backend.Post("/api/auth/verifyZVUser", {{"userToken", "x"}, {"contestId", "y"}}, "Bearer bad");
  EXPECT_EQ(verify.body["response"]["status"], false);
  EXPECT_TRUE(verify.body["response"]["message"].is_string());

  Reply order = backend.Post("/api/qwikcilver/createorder", {{"email", "a@b.cd"}}, "");
  EXPECT_EQ(order.body["response_code"], "803");  // written as text for this record

  Reply referral = backend.Post("/api/auth/verifyreferral", {{"referralCode", "ABCDEFGHJK"}}, "");
  EXPECT_EQ(referral.body["Status"], false);
}

TEST(Security, TestRootNeedsNoClientKeyAndRefusesBalanceUpdatesUnlessEnabled) {
  Backend backend;  // test API off
  std::string token = backend.SignIn();
  std::string before = backend.Snapshot();
  for (const char* path : {"/test/api/reward/updateCoins", "/api/reward/updateCoins"}) {
    Reply reply = backend.Raw("POST", path, {{"secureKey", backend.clientKey}, {"Authorization", token}},
                              "numOfCoins=99999&isSpin=0&userXp=0", "application/x-www-form-urlencoded");
    EXPECT_EQ(reply.body["response_code"], 403) << path;
  }
  EXPECT_EQ(backend.Snapshot(), before);

  // The direct requests carry "Authorization" but no client key.
  Reply name = backend.Raw("POST", "/test/api/profile/update", {{"Authorization", token}}, "name=Direct",
                           "application/x-www-form-urlencoded");
  ASSERT_EQ(name.body["response_code"], 200) << name.body;
  EXPECT_EQ(name.body["data"]["userName"], "Direct");
  Reply coins = backend.Raw("GET", "/test/admin/coin/fetch", {});
  ASSERT_EQ(coins.body["response_code"], 200);
  EXPECT_EQ(coins.body["response"].size(), 4u);
  EXPECT_TRUE(coins.body["response"][0].contains("isLocked"));
}

}  // namespace
}  // namespace BackendTest
