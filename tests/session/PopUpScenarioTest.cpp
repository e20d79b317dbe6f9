// The app's pop-ups over the panels that raise them, as a player meets them through `ludo
// --script` against the real reference backend and room server: what a pop-up says must be
// readable and its button tappable, whatever panel is open below.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/devbackend/BackendFixture.h"
#include "tests/roomserver/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using BackendTest::Backend;
using BackendTest::CliResult;

class PopUpScenario : public ::testing::Test {
protected:
    // Tokens that live a few seconds: one runs out while the quick match is open.
    static constexpr int TokenSeconds = 10;

    void SetUp() override {
        data = backend.folder / "player";
        fs::create_directories(data);
        backend.WriteClientConfig("[room]\napp_id = \"test\"\nserver = \"" + room.Address() + "\"\n");
    }
    void SignIn() {
        token = backend.SignIn();
        name = backend.Get("/api/profile/fetch", token).body["data"]["name"];
        std::ofstream(data / "settings.json") << nlohmann::json{{"Guest_jwt", token}, {"TutorialCompleted", "true"}}.dump();
    }
    CliResult Play(const std::string& script, std::vector<std::string> more = {}) {
        const fs::path file = backend.folder / ("run" + std::to_string(++runs) + ".ludo");
        std::ofstream(file) << script;
        std::vector<std::string> args = {LUDO_EXE, "--headless", "--scene", "HomeScene", "--data-dir", data.string(),
                                         "--config", (backend.folder / "ludo.toml").string(), "--script", file.string()};
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
        return BackendTest::RunProgram(args);
    }

    Backend backend{{.securityTable = "token_ttl_seconds = " + std::to_string(TokenSeconds) + "\n"}};
    Ludo::Room::Testing::ServerProcess room;
    std::string token, name;
    fs::path data;
    int runs = 0;
};

// A host message naming a contest the backend does not know: the refusal shows over the
// waiting lobby, and its OK closes it.
TEST_F(PopUpScenario, TheVerificationsRefusalIsOverTheLobby) {
    SignIn();
    const CliResult run = Play("wait-for \"Verify User\" 20\n"
                               "wait 1\n"
                               "tap OK\n"
                               "wait 1\n"
                               "wait-for @PlayersWaitingPanel 1\n"
                               "quit\n",
                               {"--fast", "--host-message", token + ":no-such-contest"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
}

// The sign-in runs out while the quick match is open: the session-expired panel shows over
// it, and its button signs the player out to the sign-in view.
TEST_F(PopUpScenario, TheSessionExpiredPanelIsOverTheQuickMatch) {
    SignIn();
    const auto signedIn = std::chrono::steady_clock::now();
    const CliResult run = Play("wait-for \"" + name + "\" 20\n"
                               "tap \"Play Online\"\n"
                               "wait 1\n"
                               "tap Next\n"
                               "wait " + std::to_string(TokenSeconds + 1) + "\n"  // real time: the token runs out
                               "tap Play\n"
                               "wait-for @logOutPanel 10\n"
                               "wait 1\n"
                               "tap OK\n"
                               "expect-scene Login 10\n"
                               "quit\n");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_GT(std::chrono::steady_clock::now() - signedIn, std::chrono::seconds(TokenSeconds));
}

}  // namespace
