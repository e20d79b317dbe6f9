// Guest sign-in, profile fetch and update, blocking, and the version configuration.
#include "BackendFixture.h"

#include <gmock/gmock.h>

namespace BackendTest {
namespace {

using ::testing::MatchesRegex;

TEST(SignIn, GuestGetsAnAccountWithJoiningBonusAndToken) {
  Backend backend;
  Reply signIn = backend.Post("/api/auth/guest", {});
  ASSERT_EQ(signIn.status, 200) << signIn.body;
  EXPECT_EQ(signIn.body["status"], true);
  EXPECT_EQ(signIn.body["isPreviousLogin"], "false");  // text, not a boolean
  // Sign-in sends the balance as the text "1000", while the profile fetched below gives the same
  // balance as the number 1000.
  EXPECT_EQ(signIn.body["numOfCoins"], "1000");
  // The jwt in the reply is bare, so the "Bearer " prefix is put on here before it is used as a
  // token.
  std::string token = "Bearer " + signIn.body["jwt"].get<std::string>();

  Reply profile = backend.Get("/api/profile/fetch", token);
  ASSERT_EQ(profile.body["response_code"], 200) << profile.body;
  const auto& data = profile.body["data"];
  EXPECT_EQ(data["numOfCoins"], 1000);
  EXPECT_EQ(data["gamerCash"], 0);
  EXPECT_EQ(data["adsLeft"], 5);
  EXPECT_EQ(data["name"], signIn.body["name"]);
  // MatchesRegex must match the whole string, so the id is exactly 24 lowercase hex digits, and
  // the photo pattern takes "1" to "10" but not "11" or an empty text.
  EXPECT_THAT(data["_id"].get<std::string>(), MatchesRegex("[0-9a-f]{24}"));
  EXPECT_THAT(data["referralCode"].get<std::string>(), MatchesRegex("[A-Z0-9]{10}"));
  EXPECT_THAT(data["photo"].get<std::string>(), MatchesRegex("[1-9]|10"));
  EXPECT_FALSE(data.contains("spinDate"));  // never spun: left out, not null

  // Pages count from 0. The single entry shows that the opening balance of 1000 is itself booked
  // as a transaction.
  Reply history = backend.Get("/api/game/listTransactions?filter=all&page=0&limit=20", token);
  ASSERT_EQ(history.body["data"].size(), 1u);
  EXPECT_EQ(history.body["data"][0]["transactionType"], 5);  // LOGIN_BONUS
  EXPECT_EQ(history.body["data"][0]["ammount"], 1000);

  EXPECT_NE(backend.UserId(backend.SignIn()), data["_id"]);  // every guest sign-in is a new account
}

TEST(Profile, UpdateChangesNameAndPhotoButNotExperience) {
  Backend backend;
  std::string token = backend.SignIn();
  // The form tries three things at once: a name with spaces around it, which must come back
  // trimmed, an avatar number, and an experience figure that must be ignored.
  Reply update = backend.Post("/api/profile/update", {{"name", "  Asha  "}, {"photo", "7"}, {"userXp", "5000"}}, token);
  ASSERT_EQ(update.body["response_code"], 200) << update.body;
  EXPECT_EQ(update.body["data"]["name"], "Asha");
  EXPECT_EQ(update.body["data"]["photo"], "7");
  EXPECT_EQ(update.body["data"]["userXp"], 0);  // the device's figure is not taken

  // An avatar change alone keeps the name (the game sends photo and userXp only).
  update = backend.Post("/api/profile/update", {{"photo", "https://pics.example/a.png"}, {"userXp", "0"}}, token);
  EXPECT_EQ(update.body["data"]["name"], "Asha");
  EXPECT_EQ(backend.Get("/api/profile/fetch", token).body["data"]["photo"], "https://pics.example/a.png");
}

TEST(Profile, MalformedFieldsAreRefusedAndChangeNothing) {
  Backend backend;
  std::string token = backend.SignIn();
  // Each form has one wrong field: an avatar number above 10, a picture address that is http
  // instead of https, a name of 31 characters, a name with a tab in it, and experience that is not
  // a number. The last also carries a good name, so an update that stored the name before checking
  // userXp would show up in the snapshot.
  const Fields bad[] = {
      {{"photo", "11"}},
      {{"photo", "http://plain.example/a.png"}},
      {{"name", std::string(31, 'x')}},
      {{"name", "tab\there"}},
      {{"name", "Asha"}, {"userXp", "lots"}},
  };
  // Taken after sign-in, so that the new account is in both snapshots and only the refused updates
  // could make them differ.
  std::string before = backend.Snapshot();
  for (const Fields& form : bad) {
    Reply reply = backend.Post("/api/profile/update", form, token);
    // The refusal shows both in the HTTP status and in the body's response_code, unlike the
    // blocked account below, where only the body's code is checked.
    EXPECT_EQ(reply.status, 400) << EncodeForm(form);
    EXPECT_EQ(reply.body["response_code"], 400);
    EXPECT_FALSE(reply.body["message"].get<std::string>().empty());
  }
  EXPECT_EQ(backend.Snapshot(), before);
}

TEST(Profile, BlockedAccountIsAnswered805UntilUnblocked) {
  Backend backend;
  std::string token = backend.SignIn();
  std::string id = backend.UserId(token);
  // The block is made from the command line while the backend is running and after the token was
  // issued, so it must take effect on a session that already exists.
  ASSERT_EQ(backend.Cli({"user", "block", id}).exitCode, 0);
  Reply profile = backend.Get("/api/profile/fetch", token);
  EXPECT_EQ(profile.body["response_code"], 805);
  // A second, unrelated route shows that the block is not particular to the profile.
  EXPECT_EQ(backend.Get("/api/auth/getSpinWheel", token).body["response_code"], 805);
  ASSERT_EQ(backend.Cli({"user", "unblock", id}).exitCode, 0);
  // The token from before the block works again, with no new sign-in.
  EXPECT_EQ(backend.Get("/api/profile/fetch", token).body["response_code"], 200);
}

TEST(VersionConfiguration, AnsweredBeforeSignInButABadTokenIsRefused) {
  Backend backend;
  Reply config = backend.Get("/api/profile/getLatestConfiguration");
  ASSERT_EQ(config.body["response_code"], 200) << config.body;
  EXPECT_EQ(config.body["data"]["app_version"], "1.2.0");
  EXPECT_EQ(config.body["data"]["force_update"], false);
  // The text searched for is a slash followed by the letter n, two ordinary characters, not a line
  // break.
  EXPECT_NE(config.body["data"]["leaderboard_rules"].get<std::string>().find("/n"), std::string::npos);

  // The route answers without a token, but one that is sent is still checked: nonsense gives 803
  // instead of being ignored.
  EXPECT_EQ(backend.Get("/api/profile/getLatestConfiguration", "Bearer nonsense").body["response_code"], 803);
  EXPECT_EQ(backend.Get("/api/profile/getLatestConfiguration", backend.SignIn()).body["response_code"], 200);
}

TEST(SignIn, ProvidersWithoutConfigurationAreRefused) {
  Backend backend;
  // The exact refusal code is left open. What is fixed is that status is false and the code is not
  // 200.
  for (const char* path : {"/api/auth/gmail", "/api/auth/fb"}) {
    Reply reply = backend.Post(path, {{"idToken", "abc"}});
    EXPECT_EQ(reply.body["status"], false) << path;
    EXPECT_NE(reply.body["response_code"], 200);
  }
}

}  // namespace
}  // namespace BackendTest
