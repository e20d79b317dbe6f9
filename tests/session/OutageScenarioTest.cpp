// What a player sees when a service is away, as they meet it through `ludo --script`: the
// real reference backend and the real room server, started by the test, one of them out of
// reach or lost on the way, and the device's network switched off and on by the script.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "tests/devbackend/BackendFixture.h"
#include "tests/roomserver/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using BackendTest::Backend;
using BackendTest::CliResult;

class OutageScenario : public ::testing::Test {
protected:
    void SetUp() override {
        token = backend.SignIn();
        name = backend.Get("/api/profile/fetch", token).body["data"]["name"];
        data = backend.folder / "player";
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << nlohmann::json{{"Guest_jwt", token}, {"TutorialCompleted", "true"}}.dump();
        config = backend.WriteClientConfig("[room]\napp_id = \"test\"\nserver = \"" + room.Address() + "\"\n");
    }

    // A settings file like the player's with one address changed.
    fs::path ConfigWith(const std::string& from, const std::string& to, const std::string& file) const {
        std::string text = BackendTest::Slurp(config);
        text.replace(text.find(from), from.size(), to);
        const fs::path path = backend.folder / file;
        std::ofstream(path) << text;
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        return path;
    }
    std::string BackendRoot() const { return "https://127.0.0.1:" + std::to_string(backend.port) + "/"; }

    // Runs the script on the home scene in real time (the room connection takes real time
    // too), with the given settings and further arguments.
    CliResult Play(const std::string& script, const fs::path& settings, std::vector<std::string> more = {}) {
        const fs::path file = backend.folder / ("run" + std::to_string(++runs) + ".ludo");
        std::ofstream(file) << script;
        std::vector<std::string> args = {LUDO_EXE, "--headless", "--scene", "HomeScene", "--data-dir", data.string(), "--config",
                                         settings.string(), "--script", file.string()};
        args.insert(args.end(), more.begin(), more.end());
        // Standard error with the rest: a script's failed step is reported there.
        args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
        return BackendTest::RunProgram(args);
    }

    Backend backend;
    Ludo::Room::Testing::ServerProcess room;
    std::string token, name;
    fs::path data, config;
    int runs = 0;
};

// The network goes, comes back and goes again: the disconnection panel shows both times.
TEST_F(OutageScenario, EveryNetworkLossShowsTheDisconnectionPanel) {
    const CliResult run = Play("wait-for \"" + name + "\" 20\n"
                               "network off\n"
                               "wait-for @NetworkErrorPanel 3\n"
                               "network on\n"
                               "wait 2\n"
                               "network off\n"
                               "wait-for @NetworkErrorPanel 3\n"
                               "wait 1\n"
                               "tap Retry\n"  // no network yet: the panel stays
                               "wait-for @NetworkErrorPanel 1\n"
                               "network on\n"
                               "wait 2\n"
                               "tap \"Play Online\"\n"  // the panel has gone
                               "quit\n",
                               config, {"--fast"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
}

// A signed-in player whose backend does not answer: the home screen shows the profile it
// last had from it, and says it is offline; the notice asks again when tapped.
TEST_F(OutageScenario, WithTheBackendAwayHomeShowsTheLastKnownProfileAndSaysSo) {
    ASSERT_EQ(backend.Post("/test/api/reward/updateCoins", {{"numOfCoins", "4321"}}, token).status, 403)
        << "no test API: the coins are the joining bonus";
    const std::string coins = std::to_string(backend.Get("/api/profile/fetch", token).body["data"]["numOfCoins"].get<int>());
    CliResult run = Play("wait-for \"" + name + "\" 20\nwait-for \"" + coins + "\" 5\nquit\n", config, {"--fast"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const fs::path away = ConfigWith(BackendRoot(), "https://127.0.0.1:1/", "backend-away.toml");
    run = Play("wait-for @OfflineNotice 20\n"
               "expect-text @HomeScene/Home/Header/Name \"" + name + "\"\n"
               "expect-text @HomeScene/Home/Header/Coins/Coins_Homescreen_Text " + coins + "\n"
               "tap @OfflineNotice\n"
               "wait 3\n"
               "wait-for @OfflineNotice 5\n"
               "quit\n",
               away, {"--fast"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
}

// The room server is lost while the player is on the home screen: the disconnection panel
// offers Retry beside Close; tried while the server is still gone, it shows again.
TEST_F(OutageScenario, ARoomServerLostOnTheHomeScreenOffersRetry) {
    auto killed = std::async(std::launch::async, [&] {
        // Once the home screen has its profile (kept in the settings file), the server goes.
        for (int i = 0; i < 300; ++i) {
            if (BackendTest::Slurp(data / "settings.json").find("LastProfile") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        room.Kill();
    });
    const CliResult run = Play("wait-for \"" + name + "\" 20\n"
                               "wait-for @NetworkErrorPanel 15\n"
                               "wait 1\n"
                               "tap Retry\n"
                               "wait-for @NetworkErrorPanel 5\n"
                               "wait 1\n"
                               "tap \"Close app\"\n",
                               config);
    killed.get();
    EXPECT_EQ(run.exitCode, 0) << run.out;
}

// A hosted contest whose room service cannot be reached: the lobby says so instead of
// waiting in silence, and its Leave opens the way back to the host app.
TEST_F(OutageScenario, TheLobbySaysWhenTheRoomServiceCannotBeReached) {
    const CliResult created = backend.Cli({"contest", "create", "--entry-fee", "10", "--winning-amount", "18",
                                           "--lock-seconds", "30", "--json"});
    ASSERT_EQ(created.exitCode, 0) << created.out;
    const nlohmann::json contest = nlohmann::json::parse(created.out);
    const std::string message = contest["players"][0]["hostMessage"];
    const fs::path away = ConfigWith(room.Address(), "ws://127.0.0.1:1", "room-away.toml");
    const CliResult run = Play("wait-for \"The game service cannot be reached. Trying again...\" 20\n"
                               "expect-text @betAmountCoins -\n"
                               "expect-text @playerName You\n"
                               "tap Retry\n"
                               "wait-for \"The game service cannot be reached. Trying again...\" 10\n"
                               "tap Leave\n"
                               "wait 1\n"
                               "tap Yes\n"
                               "wait 20\n",  // the app closes before this ends
                               away, {"--fast", "--host-message", message});
    EXPECT_NE(run.out.find("line 9: wait 20: the game quit"), std::string::npos) << run.out;
}

}  // namespace
