// Three backend processes on one database: the rules hold when requests for
// the same account, match or contest reach different processes at once.
#include "BackendFixture.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace BackendTest {
namespace {

// Runs `request(i)` for i in [0, n) all at once, each on its own thread.
void AllAtOnce(int n, const std::function<void(int)>& request) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      request(i);
    });
  go = true;
  for (auto& t : threads) t.join();
}

int64_t Coins(const Backend& backend, const std::string& token) {
  return backend.Get("/api/profile/fetch", token).body["data"]["numOfCoins"].get<int64_t>();
}

size_t RowsOf(const std::string& snapshot, const std::string& table) {
  auto from = snapshot.find(table + ":\n");
  if (from == std::string::npos) return 0;
  from += table.size() + 2;
  size_t rows = 0;
  for (size_t at = from; at < snapshot.size() && snapshot.find(':', at) != at; ++rows) {
    auto end = snapshot.find('\n', at);
    if (end == std::string::npos || snapshot.substr(at, end - at).find('|') == std::string::npos) break;
    at = end + 1;
  }
  return rows;
}

TEST(SharedStorage, StakesPayoutsAndUploadsHoldAcrossThreeProcesses) {
  Backend first;
  Backend second(first, Backend::SameStorage{}), third(first, Backend::SameStorage{});
  const Backend* servers[] = {&first, &second, &third};
  std::string token = first.SignIn();
  ASSERT_EQ(Coins(first, token), 1000);

  // Nine stakes of 300 on a balance of 1000: three are taken, never more.
  std::mutex lock;
  std::vector<std::string> matches, rooms;
  AllAtOnce(9, [&](int i) {
    Reply r = servers[i % 3]->Post("/api/game/gameDetails",
                                   {{"perPersonAmount", "300"}, {"roomCode", "R" + std::to_string(i)}}, token);
    std::lock_guard guard(lock);
    if (r.body["response_code"] == 200) {
      matches.push_back(r.body["data"]["_id"]);
      rooms.push_back("R" + std::to_string(i));
    }
  });
  EXPECT_EQ(matches.size(), 3u);
  EXPECT_EQ(Coins(second, token), 100);

  // An opponent stakes three times at once in the first room, through three processes: one
  // registration pairs with that match, and only the pair's win pays.
  std::string opponent = first.SignIn();
  std::vector<std::string> theirs;
  AllAtOnce(3, [&](int i) {
    Reply r = servers[i]->Post("/api/game/gameDetails", {{"perPersonAmount", "300"}, {"roomCode", rooms.at(0)}},
                               opponent);
    std::lock_guard guard(lock);
    if (r.body["response_code"] == 200) theirs.push_back(r.body["data"]["_id"]);
  });
  ASSERT_EQ(theirs.size(), 3u);
  EXPECT_EQ(Coins(first, opponent), 100);

  // Each of the opponent's registrations reported won three times, all at once: paid once.
  std::atomic<int> paid{0};
  AllAtOnce(9, [&](int i) {
    Reply r = servers[i % 3]->Post("/api/reward/updateWins",
                                   {{"numOfCoins", "600"}, {"tokenCaptured", "1"}, {"roomId", theirs.at(i / 3)}},
                                   opponent);
    if (r.body["response_code"] == 200) ++paid;
  });
  EXPECT_EQ(paid.load(), 1);
  EXPECT_EQ(Coins(third, opponent), 700);
  // The other side of that pair: its win pays nothing now, however often it is sent.
  AllAtOnce(3, [&](int i) {
    Reply r = servers[i]->Post("/api/reward/updateWins",
                               {{"numOfCoins", "600"}, {"tokenCaptured", "1"}, {"roomId", matches.at(0)}}, token);
    if (r.body["response_code"] == 200) ++paid;
  });
  EXPECT_EQ(paid.load(), 1);
  EXPECT_EQ(Coins(second, token), 100);

  // Both players of a hosted contest upload three times each, at once: one
  // upload each is recorded and every answer to a player is the same.
  CliResult created = first.Cli({"contest", "create", "--entry-fee", "500", "--winning-amount", "900",
                                 "--lock-seconds", "45", "--json"});
  ASSERT_EQ(created.exitCode, 0) << created.out;
  auto record = nlohmann::json::parse(created.out);
  std::string contest = record["contestId"];
  std::string tokens[2];
  for (int p = 0; p < 2; ++p) {
    std::string message = record["players"][p]["hostMessage"];
    tokens[p] = message.substr(0, message.find(':'));
  }
  std::vector<nlohmann::json> answers[2];
  AllAtOnce(6, [&](int i) {
    int player = i % 2;
    Reply r = servers[i % 3]->Post("/api/auth/uploadZVResult",
                                   {{"userToken", tokens[player]}, {"contestId", contest},
                                    {"result", player == 0 ? "1" : "2"}, {"reason", "3"}},
                                   tokens[player]);
    std::lock_guard guard(lock);
    answers[player].push_back(r.body);
  });
  for (auto& a : answers) {
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], a[1]);
    EXPECT_EQ(a[0], a[2]);
  }
  EXPECT_EQ(RowsOf(first.Snapshot(), "contest_uploads"), 2u);
}

}  // namespace
}  // namespace BackendTest
