// Leaderboards and rank, prize pools and rules, prizes won and claimed, referrals.
#include "BackendFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <ctime>

namespace BackendTest {
namespace {

// Players whose experience points are set through the test API, earned now or at `earnedAt`.
std::vector<std::string> PlayersWithXp(const Backend& backend, const std::vector<int>& xp,
                                       const std::string& earnedAt = "") {
  std::vector<std::string> tokens;
  for (int points : xp) {
    tokens.push_back(backend.SignIn());
    Reply reply = backend.Raw("POST", "/test/api/reward/updateXp", {{"Authorization", tokens.back()}},
                              "userXp=" + std::to_string(points) + (earnedAt.empty() ? "" : "&earnedAt=" + earnedAt),
                              "application/x-www-form-urlencoded");
    EXPECT_EQ(reply.body["response_code"], 200) << reply.body;
  }
  return tokens;
}

// More points for a player made by PlayersWithXp: their total becomes `total`.
void RaiseXp(const Backend& backend, const std::string& token, int total, const std::string& earnedAt) {
  Reply reply = backend.Raw("POST", "/test/api/reward/updateXp", {{"Authorization", token}},
                            "userXp=" + std::to_string(total) + "&earnedAt=" + earnedAt,
                            "application/x-www-form-urlencoded");
  EXPECT_EQ(reply.body["response_code"], 200) << reply.body;
}

std::string UtcIn(std::chrono::hours ahead) {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + ahead);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
  return text;
}
std::string Tomorrow() { return UtcIn(std::chrono::hours(24)); }
std::string Yesterday() { return UtcIn(std::chrono::hours(-24)); }

// Midsummer of last year: inside the all-time board that closed with the year.
std::string LastYear() {
  std::time_t t = std::time(nullptr);
  return std::to_string(std::gmtime(&t)->tm_year + 1900 - 1) + "-06-15T12:00:00Z";
}

// Points given a moment ago count in each of the windows, so one set of expectations serves all
// the filters. The scores are 10 apart, which leaves no ties to make the order ambiguous.
TEST(Leaderboards, RankByExperienceWithOwnRankAndPaging) {
  Backend backend({.testApi = true});
  // 33 ranked players: the i-th has 1000 - 10 i points; one blocked; one without points.
  std::vector<int> xp;
  for (int i = 0; i < 33; ++i) xp.push_back(1000 - 10 * i);
  auto ranked = PlayersWithXp(backend, xp);
  // With 5000 points this player would be first if blocked accounts were ranked; the first row
  // below having 1000 points shows they are left out.
  auto blocked = PlayersWithXp(backend, {5000});
  ASSERT_EQ(backend.Cli({"user", "block", backend.UserId(blocked[0])}).exitCode, 0);
  std::string idle = backend.SignIn();

  // Both spellings of the all-time filter are tried, because the game sends the lower-case one
  // when it loads more rows.
  for (const char* filter : {"daily", "weekly", "monthly", "allTime", "alltime"}) {
    Reply first = backend.Get(std::string("/api/reward/listLeaderboard?filter=") + filter + "&page=0&limit=30", idle);
    ASSERT_EQ(first.body["response_code"], 200) << filter << first.body;
    const auto& rows = first.body["data"];
    ASSERT_EQ(rows.size(), 30u) << filter;
    EXPECT_EQ(rows[0]["userXp"], 1000);
    EXPECT_EQ(rows[0]["rank"], 1);
    EXPECT_EQ(rows[29]["rank"], 30);
    EXPECT_EQ(rows[1]["_id"], backend.UserId(ranked[1]));
    // ISO times in one fixed format sort as text in the same order as in time, so comparing the
    // strings is enough.
    EXPECT_LT(first.body["currentTime"].get<std::string>(), first.body["todayEndTime"].get<std::string>());
    // Load more continues after the first page of 30.
    Reply more = backend.Get(std::string("/api/reward/listLeaderboard?filter=") + filter + "&page=1&limit=50", idle);
    // Page 1 starts after row 30 although this request's limit is 50; an offset of page times
    // limit would skip to row 50 and return nothing. The rows left are 33 - 30 = 3, ranks 31 to
    // 33, and the last has 1000 - 10 * 32 = 680 points.
    ASSERT_EQ(more.body["data"].size(), 3u) << filter;
    EXPECT_EQ(more.body["data"][0]["rank"], 31);
    EXPECT_EQ(more.body["data"][2]["userXp"], 680);
  }
  Reply mine = backend.Get("/api/profile/myRank?filter=weekly", ranked[4]);
  // ranked[4] has 1000 - 40 = 960 points and four players above, hence rank 5.
  EXPECT_EQ(mine.body["data"][0]["rank"], 5);
  EXPECT_EQ(mine.body["data"][0]["userXp"], 960);
  Reply unranked = backend.Get("/api/profile/myRank?filter=daily", idle);
  // A player without points is placed after the 33 ranked ones, and the blocked player does not
  // push this rank to 35.
  EXPECT_EQ(unranked.body["data"][0]["rank"], 34);
  EXPECT_EQ(unranked.body["data"][0]["userXp"], 0);
  EXPECT_EQ(backend.Get("/api/reward/listLeaderboard?filter=yearly&page=0&limit=30", idle).body["response_code"], 400);
}

TEST(Leaderboards, PrizePoolsAndRules) {
  Backend backend;
  std::string token = backend.SignIn();
  for (const char* filter : {"daily", "weekly", "monthly", "allTime"}) {
    Reply pool = backend.Get(std::string("/api/profile/getPrizePool?filter=") + filter, token);
    ASSERT_EQ(pool.body["data"].size(), 4u) << filter;
    // The first band covers rank 1 alone and must pay more than the next one.
    EXPECT_EQ(pool.body["data"][0]["from"], 1);
    EXPECT_EQ(pool.body["data"][0]["to"], 1);
    EXPECT_GT(pool.body["data"][0]["gamerCash"], pool.body["data"][1]["gamerCash"]);
  }
  std::string rules = backend.Get("/api/profile/getLeaderboardRules", token).body["data"]["leaderboard_rules"];
  size_t pieces = 1;
  // The separator is the two characters slash and n, not a line break. Each find resumes two
  // characters on, past the separator just counted, so four separators make five pieces.
  for (size_t at = rules.find("/n"); at != std::string::npos; at = rules.find("/n", at + 2)) ++pieces;
  EXPECT_EQ(pieces, 5u);
  EXPECT_EQ(rules.find('\n'), std::string::npos);
}

// The amounts of the prizes a player has won and not claimed (asking pays any board that
// has closed since).
std::multiset<int> PrizesWon(const Backend& backend, const std::string& token) {
  std::multiset<int> amounts;
  const Reply won = backend.Get("/api/reward/getRewards", token);
  for (const auto& prize : won.body["data"])
    amounts.insert(prize["gamerCash_ammount"].get<int>());
  return amounts;
}

TEST(Prizes, AClosedBoardPaysItsRanksOnceAndEachPrizeIsClaimedOnce) {
  Backend backend({.testApi = true});
  // Points earned last year and more yesterday, in the same order: the all-time board closed
  // with the year, yesterday's board last midnight.
  auto players = PlayersWithXp(backend, {300, 200, 100}, LastYear());
  for (std::size_t i = 0; i < players.size(); ++i) RaiseXp(backend, players[i], 600 - 200 * int(i), Yesterday());
  // Today's board is still open; paying it now would mark it paid before its ranking is
  // final. (The awards below find the boards unpaid.)
  EXPECT_NE(backend.Cli({"leaderboard", "award", "daily", "--at", Tomorrow()}).exitCode, 0);
  EXPECT_NE(backend.Cli({"leaderboard", "award", "allTime", "--at", UtcIn(std::chrono::hours(24 * 400))}).exitCode, 0);
  // A time in the future for the points themselves is refused too.
  EXPECT_EQ(backend.Raw("POST", "/test/api/reward/updateXp", {{"Authorization", players[0]}},
                        "userXp=900&earnedAt=" + Tomorrow(), "application/x-www-form-urlencoded")
                .body["response_code"],
            400);

  for (const char* board : {"daily", "allTime"}) {
    SCOPED_TRACE(board);
    CliResult award = backend.Cli({"leaderboard", "award", board});
    ASSERT_EQ(award.exitCode, 0) << award.out;
    EXPECT_NE(award.out.find("3 prizes"), std::string::npos) << award.out;
    EXPECT_NE(backend.Cli({"leaderboard", "award", board}).out.find("already"), std::string::npos);
  }
  // Each player's prizes of both boards (asking may pay the week's or month's board too).
  const int allTime[3] = {5000, 2500, 1000}, daily[3] = {100, 50, 25};
  for (int i = 0; i < 3; ++i) {
    const std::multiset<int> won = PrizesWon(backend, players[i]);
    EXPECT_EQ(won.count(allTime[i]), 1u) << i;
    EXPECT_EQ(won.count(daily[i]), 1u) << i;
  }
  EXPECT_NE(backend.Cli({"leaderboard", "award", "yearly"}).exitCode, 0);

  std::string prize;
  const Reply second = backend.Get("/api/reward/getRewards", players[1]);
  for (const auto& p : second.body["data"])
    if (p["gamerCash_ammount"] == 50) prize = p["_id"];
  ASSERT_FALSE(prize.empty());
  EXPECT_EQ(backend.Post("/api/reward/claimRewards", {{"rewardId", prize}}, players[0]).body["response_code"], 404)
      << "someone else's prize";
  Reply claim = backend.Post("/api/reward/claimRewards", {{"rewardId", prize}}, players[1]);
  ASSERT_EQ(claim.body["response_code"], 200) << claim.body;
  EXPECT_EQ(claim.body["response"]["updated_gc"], 50);
  EXPECT_EQ(backend.Post("/api/reward/claimRewards", {{"rewardId", prize}}, players[1]).body["response_code"], 409);

  const std::multiset<int> left = PrizesWon(backend, players[1]);
  EXPECT_EQ(left.count(50), 0u);
  EXPECT_EQ(left.count(2500), 1u) << "the other prize is left";
  Reply claimed = backend.Get("/api/reward/getClaimedReward", players[1]);
  ASSERT_EQ(claimed.body["data"].size(), 1u);
  EXPECT_EQ(claimed.body["data"][0]["gamerCash"], "50");
  Reply history = backend.Get("/api/game/listTransactions?filter=leaderboardReward&page=0&limit=20", players[1]);
  ASSERT_EQ(history.body["data"].size(), 1u);
  EXPECT_EQ(history.body["data"][0]["cointType"], 1);
}

TEST(Prizes, APrizeClaimedTwiceAtOncePaysOnce) {
  Backend backend({.testApi = true});
  auto players = PlayersWithXp(backend, {300}, Yesterday());
  ASSERT_EQ(backend.Cli({"leaderboard", "award", "daily"}).exitCode, 0);
  const std::string prize = backend.Get("/api/reward/getRewards", players[0]).body["data"][0]["_id"];
  std::vector<std::thread> claims;
  std::vector<int> codes(8);
  for (std::size_t i = 0; i < codes.size(); ++i)
    claims.emplace_back([&, i] {
      codes[i] = backend.Post("/api/reward/claimRewards", {{"rewardId", prize}}, players[0]).body["response_code"];
    });
  for (auto& t : claims) t.join();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 200), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 409), 7);
  EXPECT_EQ(backend.Get("/api/profile/fetch", players[0]).body["data"]["gamerCash"], 100);
}

TEST(Referral, ACodeRewardsBothOnceAndEachAccountUsesOneCode) {
  Backend backend;
  std::string owner = backend.SignIn(), friendOne = backend.SignIn(), friendTwo = backend.SignIn();
  std::string code = backend.Get("/api/profile/fetch", owner).body["data"]["referralCode"];
  std::string otherCode = backend.Get("/api/profile/fetch", friendTwo).body["data"]["referralCode"];

  Reply used = backend.Post("/api/auth/verifyreferral", {{"referralCode", code}}, friendOne);
  ASSERT_EQ(used.body["response_code"], 200) << used.body;
  EXPECT_EQ(used.body["Status"], true);
  // The user of a code gets 1000 on top of the 1000 coins an account starts with, and the code's
  // owner gets 500. The message field carries the reward as text.
  EXPECT_EQ(used.body["updatedCoins"], 2000);
  EXPECT_EQ(used.body["message"], "1000");
  EXPECT_EQ(backend.Get("/api/profile/fetch", owner).body["data"]["numOfCoins"], 1500);

  // Taken after the accepted use, so the comparison further down covers the refusals alone.
  std::string before = backend.Snapshot();
  const struct {
    std::string code;
    const std::string* player;
    int expected;
  } refused[] = {
      {otherCode, &friendOne, 409},     // a second code for the same account
      {code, &owner, 400},              // one's own
      {code.substr(0, 9), &friendTwo, 400},
      {"ZZZZZZZZZZ", &friendTwo, 404},
  };
  // A code of nine characters is malformed and answers 400, whereas ten characters that belong to
  // nobody answer 404. friendOne's second code is valid and unused by that account, so its 409
  // comes from having used one already.
  for (const auto& r : refused) {
    Reply reply = backend.Post("/api/auth/verifyreferral", {{"referralCode", r.code}}, *r.player);
    EXPECT_EQ(reply.body["response_code"], r.expected) << r.code;
    EXPECT_EQ(reply.body["Status"], false);
  }
  EXPECT_EQ(backend.Snapshot(), before);
  // Codes are read without regard to letter case.
  std::string lower = code;
  // The cast matters because tolower is undefined for negative values, which a plain char can
  // hold.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // friendTwo can still use a code after two refusals, and the owner's code works for a second
  // account.
  EXPECT_EQ(backend.Post("/api/auth/verifyreferral", {{"referralCode", lower}}, friendTwo).body["response_code"], 200);
}

// Farming a code with fresh guests: one address makes so many guests a day (then 429, nothing
// made), and the code pays its owner for so many new players a day; past both, balances stay.
TEST(Referral, FreshGuestsFromOneAddressFarmNoMoreThanTheLimitsAllow) {
  Backend backend(Backend::Options{.guestSignupsPerDay = 5, .referralsPaidPerDay = 2});
  std::string owner = backend.SignIn();
  std::string code = backend.Get("/api/profile/fetch", owner).body["data"]["referralCode"];
  std::vector<std::string> guests;
  for (int i = 0; i < 4; ++i) guests.push_back(backend.SignIn());
  std::string before = backend.Snapshot();
  for (int i = 0; i < 3; ++i) {
    Reply refused = backend.Post("/api/auth/guest", {});
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body["response_code"], 429);
    EXPECT_THAT(refused.body["message"].get<std::string>(), ::testing::HasSubstr("Too many new guest accounts"));
  }
  EXPECT_EQ(backend.Snapshot(), before);

  for (const auto& guest : guests) {
    Reply used = backend.Post("/api/auth/verifyreferral", {{"referralCode", code}}, guest);
    EXPECT_EQ(used.body["response_code"], 200) << used.body;
    EXPECT_EQ(used.body["updatedCoins"], 2000);  // the new player's bonus stands
  }
  EXPECT_EQ(backend.Get("/api/profile/fetch", owner).body["data"]["numOfCoins"], 1000 + 2 * 500);
}

}  // namespace
}  // namespace BackendTest
