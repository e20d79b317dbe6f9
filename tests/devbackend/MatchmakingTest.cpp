// The backend's own matchmaking against the real server: quick matches and friends rooms,
// the stakes the ledger holds for them, and the contests they become.
#include "BackendFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace BackendTest {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

struct Guest {
  std::string token;  // "Bearer ..."
  std::string id;
};

Guest NewGuest(const Backend& backend) {
  Guest g{backend.SignIn(), ""};
  g.id = backend.UserId(g.token);
  return g;
}

int Coins(const Backend& backend, const Guest& g) {
  return backend.Get("/api/profile/fetch", g.token).body["data"]["numOfCoins"];
}

Reply Quick(const Backend& backend, const Guest& g, int stake) {
  return backend.Post("/api/match/quick", {{"stake", std::to_string(stake)}}, g.token);
}
Reply Create(const Backend& backend, const Guest& g, int stake) {
  return backend.Post("/api/match/createRoom", {{"stake", std::to_string(stake)}}, g.token);
}
Reply Join(const Backend& backend, const Guest& g, const std::string& code) {
  return backend.Post("/api/match/joinRoom", {{"code", code}}, g.token);
}
Reply Look(const Backend& backend, const Guest& g, const nlohmann::json& seat) {
  return backend.Get("/api/match/seat?seatId=" + seat["data"]["seatId"].get<std::string>(), g.token);
}
Reply Leave(const Backend& backend, const Guest& g, const nlohmann::json& seat) {
  return backend.Post("/api/match/leave", {{"seatId", seat["data"]["seatId"].get<std::string>()}}, g.token);
}
// The server's sweep runs once a second.
template <class Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 30; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string State(const Reply& r) { return r.body["data"]["state"]; }
std::string ContestOf(const Reply& r) { return r.body["data"]["contestId"]; }

Reply Upload(const Backend& backend, const std::string& contest, const Guest& g, const std::string& result,
             const std::string& reason) {
  return backend.Post("/api/auth/uploadZVResult",
                      {{"userToken", g.token}, {"contestId", contest}, {"result", result}, {"reason", reason}},
                      g.token);
}

nlohmann::json Show(const Backend& backend, const std::string& contest) {
  CliResult shown = backend.Cli({"contest", "show", contest, "--json"});
  EXPECT_EQ(shown.exitCode, 0) << shown.out;
  return nlohmann::json::parse(shown.out);
}

Backend::Options WithMatchmaking(const std::string& table) {
  Backend::Options o;
  o.moreSettings = "\n[matchmaking]\n" + table;
  return o;
}

// Two quick matches at one stake become one contest: both stakes held from the pairing, the
// verification names it like a host's, and its verdict pays the winner once; a store-mode
// report for the contest's room pays nothing more. Nothing is created or lost in total.
TEST(Matchmaking, AQuickMatchPairsTwoPlayersIntoAContestItsVerdictPays) {
  Backend backend;
  Guest a = NewGuest(backend), b = NewGuest(backend);
  Reply waiting = Quick(backend, a, 500);
  ASSERT_EQ(waiting.status, 200) << waiting.body;
  EXPECT_EQ(State(waiting), "waiting");
  EXPECT_EQ(waiting.body["data"]["numOfCoins"], 500);  // the stake is held while the player waits
  EXPECT_EQ(waiting.body["data"]["secondsLeft"], 60);
  EXPECT_EQ(Quick(backend, a, 500).body["data"]["seatId"], waiting.body["data"]["seatId"]);  // a repeat: the same wait
  EXPECT_EQ(Coins(backend, a), 500);

  Reply paired = Quick(backend, b, 500);
  ASSERT_EQ(State(paired), "paired") << paired.body;
  const std::string contest = ContestOf(paired);
  Reply looked = Look(backend, a, waiting.body);
  EXPECT_EQ(State(looked), "paired");
  EXPECT_EQ(ContestOf(looked), contest);
  // Still in that match: asking again hands it back, holding nothing more.
  EXPECT_EQ(ContestOf(Quick(backend, a, 1000)), contest);
  EXPECT_EQ(Coins(backend, a), 500);

  Reply verify =
      backend.Post("/api/auth/verifyZVUser", {{"userToken", b.token}, {"contestId", contest}}, b.token);
  const auto& r = verify.body["response"];
  ASSERT_EQ(r["status"], true) << verify.body;
  EXPECT_EQ(r["contestInfo"]["entry_fees"], 500);
  EXPECT_EQ(r["contestInfo"]["winning_amount"], 1000);
  EXPECT_EQ(r["timer"], 60);
  EXPECT_FALSE(r["ticket"].get<std::string>().empty());
  const std::string room = r["contestInfo"]["room_id"];

  // One upload's verdict pays nothing yet: it is final once the other side agrees.
  EXPECT_EQ(Upload(backend, contest, a, "1", "3").body["response"]["contest_status"], 1);
  EXPECT_EQ(Coins(backend, a), 500);
  EXPECT_EQ(Upload(backend, contest, b, "2", "3").body["response"]["contest_status"], 2);
  EXPECT_EQ(Coins(backend, a), 1500);
  EXPECT_EQ(Coins(backend, b), 500);
  auto shown = Show(backend, contest);
  EXPECT_EQ(shown["decidedBy"], "uploads");
  EXPECT_EQ(shown["stakesHeld"], 1000);
  EXPECT_NE(shown["paidAt"], "");
  EXPECT_EQ(Upload(backend, contest, a, "1", "3").body["response"]["contest_status"], 1);  // a repeat pays nothing
  EXPECT_EQ(Coins(backend, a), 1500);

  // The store mode's reports for the contest's room are refused at the registration.
  Reply store = backend.Post("/api/game/gameDetails", {{"perPersonAmount", "500"}, {"roomCode", room}}, a.token);
  EXPECT_EQ(store.status, 400);
  EXPECT_THAT(store.body["message"].get<std::string>(), HasSubstr("contest"));
  EXPECT_EQ(Coins(backend, a) + Coins(backend, b), 2000);
  // A new quick match is a new wait once the player's contest is decided.
  EXPECT_EQ(State(Quick(backend, a, 500)), "waiting");
}

// What a player may ask: stakes inside the range and its steps, within the balance, one wait
// at a time. A refusal holds nothing.
TEST(Matchmaking, StakesAndWaitsAreBoundedByTheServer) {
  Backend backend;
  Guest a = NewGuest(backend), b = NewGuest(backend);
  const struct {
    int stake;
    int status;
    const char* message;
  } cases[] = {
      {0, 400, ""}, {499, 400, "between 500 and 50000"}, {750, 400, "steps of 500"},
      {50500, 400, "between 500 and 50000"}, {1500, 400, "Insufficient Balance"},
  };
  for (const auto& c : cases) {
    Reply reply = Quick(backend, a, c.stake);
    EXPECT_EQ(reply.status, c.status) << c.stake;
    EXPECT_THAT(reply.body["message"].get<std::string>(), HasSubstr(c.message)) << c.stake;
  }
  EXPECT_EQ(Coins(backend, a), 1000);
  ASSERT_EQ(State(Quick(backend, a, 500)), "waiting");
  Reply other = Create(backend, a, 500);
  EXPECT_EQ(other.status, 409);
  EXPECT_EQ(other.body["message"], "You are already waiting for a match.");
  EXPECT_EQ(Quick(backend, a, 1000).status, 409);
  // Different stakes never meet.
  EXPECT_EQ(State(Quick(backend, b, 1000)), "waiting");
  EXPECT_EQ(Coins(backend, a) + Coins(backend, b), 500);
  // Someone else's seat is nobody's business.
  Reply theirs = backend.Get("/api/match/seat?seatId=" + Quick(backend, b, 1000).body["data"]["seatId"].get<std::string>(),
                             a.token);
  EXPECT_EQ(theirs.status, 404);
}

// Leaving, or the wait running out, gives the stake back exactly once.
TEST(Matchmaking, LeavingOrAnEndedWaitReturnsTheStakeOnce) {
  Backend backend(WithMatchmaking("queue_seconds = 2\n"));
  Guest a = NewGuest(backend), b = NewGuest(backend);
  Reply seat = Quick(backend, a, 500);
  Reply left = Leave(backend, a, seat.body);
  EXPECT_EQ(State(left), "left");
  EXPECT_EQ(left.body["data"]["numOfCoins"], 1000);
  EXPECT_EQ(State(Leave(backend, a, seat.body)), "left");
  EXPECT_EQ(Coins(backend, a), 1000);
  // Nobody pairs with a seat that has left.
  EXPECT_EQ(State(Quick(backend, b, 500)), "waiting");

  // Nobody asks: the server's sweep ends the wait and returns the stake by itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  EXPECT_TRUE(Eventually([&] { return Coins(backend, b) == 1000; }));
  Reply ended = Look(backend, b, Quick(backend, b, 500).body);  // a new wait
  EXPECT_EQ(State(ended), "waiting");
  auto transactions = backend.Get("/api/game/listTransactions?filter=all&page=0&limit=20", b.token).body;
  int refunds = 0;
  for (const auto& t : transactions["data"]) refunds += t["transactionType"] == 12;
  EXPECT_EQ(refunds, 1) << transactions.dump(2);
}

// A friends room: its code joins the friend into a contest at the room's stake; a wrong
// code, an expired one, a full room and the player's own room are each refused with a
// message; wrong codes are limited per hour.
TEST(Matchmaking, AFriendsRoomIsJoinedByItsCodeOnce) {
  Backend backend(WithMatchmaking("friends_room_seconds = 2\nwrong_codes_per_hour = 3\n"));
  Guest a = NewGuest(backend), b = NewGuest(backend), c = NewGuest(backend), d = NewGuest(backend);
  Reply room = Create(backend, a, 1000);
  ASSERT_EQ(State(room), "waiting") << room.body;
  const std::string code = room.body["data"]["code"];
  EXPECT_THAT(code, MatchesRegex("[A-HJ-NP-Z2-9]{6}"));
  EXPECT_EQ(Coins(backend, a), 0);
  EXPECT_EQ(Join(backend, a, code).body["message"], "This is your own room: share its code with a friend.");

  std::string lower = code;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  Reply joined = Join(backend, b, lower);
  ASSERT_EQ(State(joined), "paired") << joined.body;
  EXPECT_EQ(joined.body["data"]["stake"], 1000);
  EXPECT_EQ(ContestOf(Look(backend, a, room.body)), ContestOf(joined));
  EXPECT_FALSE(joined.body["data"].contains("code") && !joined.body["data"]["code"].is_null());

  const struct {
    const char* what;
    std::string code;
    int status;
    const char* message;
  } refused[] = {
      {"a full room", code, 409, "This room is full."},
      {"a code nobody made", "ZZZZZ2", 404, "This room code does not exist."},
  };
  for (const auto& r : refused) {
    Reply reply = Join(backend, c, r.code);
    EXPECT_EQ(reply.status, r.status) << r.what;
    EXPECT_EQ(reply.body["message"], r.message) << r.what;
  }
  Reply late = Create(backend, d, 500);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  Reply expired = Join(backend, c, late.body["data"]["code"]);
  EXPECT_EQ(expired.status, 410);
  EXPECT_EQ(expired.body["message"], "This room code has expired.");
  EXPECT_TRUE(Eventually([&] { return Coins(backend, d) == 1000; }));  // the expired room's stake comes back
  EXPECT_EQ(Coins(backend, c), 1000);  // no refused join held anything

  // Guessing: a third wrong code this hour is the last.
  EXPECT_EQ(Join(backend, c, "ZZZZZ3").status, 404);
  EXPECT_EQ(Join(backend, c, "ZZZZZ4").status, 404);
  Reply limited = Join(backend, c, code);
  EXPECT_EQ(limited.status, 429);
  EXPECT_THAT(limited.body["message"].get<std::string>(), HasSubstr("Too many wrong room codes"));
}

// The held stakes go out by the verdict: both back when the contest is cancelled, the winning
// amount (less the house's share) to the winner, and nothing while one upload stands alone.
TEST(Matchmaking, TheVerdictPaysTheHeldStakesOutOnce) {
  Backend backend(WithMatchmaking("house_share_percent = 10\n"));
  const struct {
    const char* what;
    std::string aResult, aReason, bResult, bReason;
    int aCoins, bCoins;
  } cases[] = {
      {"won and lost", "1", "3", "2", "3", 1400, 500},  // 1000 less 10 % for the house
      {"both cancelled", "3", "6", "3", "6", 1000, 1000},
      {"lost on lives", "2", "5", "1", "5", 500, 1400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Guest a = NewGuest(backend), b = NewGuest(backend);
    Quick(backend, a, 500);
    const std::string contest = ContestOf(Quick(backend, b, 500));
    Upload(backend, contest, a, c.aResult, c.aReason);
    Upload(backend, contest, b, c.bResult, c.bReason);
    EXPECT_EQ(Coins(backend, a), c.aCoins);
    EXPECT_EQ(Coins(backend, b), c.bCoins);
  }
  // An admin's word pays one upload's verdict the other side never answered.
  Guest a = NewGuest(backend), b = NewGuest(backend);
  Quick(backend, a, 500);
  const std::string contest = ContestOf(Quick(backend, b, 500));
  Upload(backend, contest, b, "1", "3");
  EXPECT_EQ(Coins(backend, b), 500);
  ASSERT_EQ(backend.Cli({"contest", "settle", contest, "--winner", a.id}).exitCode, 0);
  EXPECT_EQ(Coins(backend, a), 1400);
  EXPECT_EQ(Coins(backend, b), 500);
  auto shown = Show(backend, contest);
  EXPECT_EQ(shown["winner"], a.id);
  EXPECT_NE(backend.Cli({"contest", "settle", contest, "--cancel"}).exitCode, 0);  // paid: final
}

// Two hundred players asking at once at four stakes end in pairs of one stake, nobody in two
// contests, and every coin where it should be.
TEST(Matchmaking, TwoHundredPlayersAskingAtOnceEndInPairsOfOneStake) {
  Backend backend;
  constexpr int Players = 200;
  std::vector<Guest> guests(Players);
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&, t] {
        for (int i = t; i < Players; i += 8) guests[i] = NewGuest(backend);
      });
    for (auto& t : threads) t.join();
  }
  const int stakes[] = {500, 1000, 500, 1000, 500, 1000, 500, 500, 1000, 500};  // some stakes odd in number
  std::vector<Reply> replies(Players);
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < 50; ++t)
      threads.emplace_back([&, t] {
        for (int i = t; i < Players; i += 50) replies[i] = Quick(backend, guests[i], stakes[i % 10]);
      });
    for (auto& t : threads) t.join();
  }
  std::map<std::string, std::vector<int>> byContest;
  std::map<int, int> waitingByStake;
  for (int i = 0; i < Players; ++i) {
    ASSERT_EQ(replies[i].status, 200) << replies[i].body;
    Reply now = Look(backend, guests[i], replies[i].body);  // a waiting seat may have been paired since
    if (State(now) == "paired") byContest[ContestOf(now)].push_back(i);
    else ++waitingByStake[stakes[i % 10]];
  }
  int paired = 0;
  for (const auto& [contest, players] : byContest) {
    ASSERT_EQ(players.size(), 2u) << contest;
    EXPECT_EQ(stakes[players[0] % 10], stakes[players[1] % 10]);
    auto shown = Show(backend, contest);
    EXPECT_EQ(shown["entryFee"], stakes[players[0] % 10]);
    std::set<std::string> ids{shown["players"][0]["userId"], shown["players"][1]["userId"]};
    EXPECT_EQ(ids, (std::set<std::string>{guests[players[0]].id, guests[players[1]].id}));
    paired += 2;
  }
  for (const auto& [stake, count] : waitingByStake) EXPECT_LE(count, 1) << "stake " << stake;
  EXPECT_EQ(paired + waitingByStake[500] + waitingByStake[1000], Players);
  // Every coin: each player holds its bonus less the one stake its seat or contest holds.
  for (int i = 0; i < Players; ++i) EXPECT_EQ(Coins(backend, guests[i]), 1000 - stakes[i % 10]) << i;
}

}  // namespace
}  // namespace BackendTest
