// The front answers short reads on its event loops and everything else on the request
// threads, both from one set of storage connections: with a single connection shared by
// loops and the request thread, concurrent players' fetches and updates are all answered,
// and each fetch sees the update its player made just before.
#include "BackendFixture.h"

#include <string>
#include <thread>
#include <vector>

namespace BackendTest {
namespace {

TEST(Front, ReadsOnTheLoopsAndWritesOnTheRequestThreadShareOneStorageConnection) {
  Backend::Options options;
  options.threads = 1;
  Backend backend(options);
  constexpr int Players = 6, Rounds = 25;
  std::vector<std::string> tokens;
  for (int p = 0; p < Players; ++p) tokens.push_back(backend.SignIn());
  std::vector<std::string> faults(Players);
  std::vector<std::thread> players;
  for (int p = 0; p < Players; ++p)
    players.emplace_back([&, p] {
      for (int round = 0; round < Rounds && faults[p].empty(); ++round) {
        std::string name = "Player" + std::to_string(p) + "x" + std::to_string(round);
        Reply update = backend.Post("/api/profile/update", {{"name", name}, {"userXp", "0"}}, tokens[p]);
        Reply fetch = backend.Get("/api/profile/fetch", tokens[p]);
        Reply configuration = backend.Get("/api/profile/getLatestConfiguration", tokens[p]);
        if (update.body["response_code"] != 200) faults[p] = "update: " + update.body.dump();
        else if (fetch.body["response_code"] != 200 || fetch.body["data"]["name"] != name)
          faults[p] = "fetch after " + name + ": " + fetch.body.dump();
        else if (configuration.body["response_code"] != 200) faults[p] = "configuration: " + configuration.body.dump();
      }
    });
  for (auto& player : players) player.join();
  for (int p = 0; p < Players; ++p) EXPECT_EQ(faults[p], "") << "player " << p;
}

}  // namespace
}  // namespace BackendTest
