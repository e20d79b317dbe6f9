// The home screen as a player meets it: `ludo --headless --script` against the real
// reference backend, started by the test with certificates of its own, and the room service. After the first
// sign-in, a stored guest token opens "HomeScene" directly, as a restart does.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

#include "tests/devbackend/BackendFixture.h"
#include "tests/roomserver/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using BackendTest::Backend;
using BackendTest::CliResult;

// The background colours of the ten avatars, as drawn.
constexpr unsigned kAvatarBackgrounds[10] = {0xe67e22, 0x9b59b6, 0x16a085, 0xc0392b, 0x2980b9,
                                             0xd35400, 0x27ae60, 0x8e44ad, 0xf39c12, 0x34495e};

class HomeScenario : public ::testing::Test {
protected:
    void SetUp() override {
        token = backend.SignIn();
        profile = backend.Get("/api/profile/fetch", token).body["data"];
        data = backend.folder / "player";
        fs::create_directories(data);
        backend.WriteClientConfig("[room]\napp_id = \"test\"\nserver = \"" + room.Address() + "\"\n");
    }

    void StoreSettings(const nlohmann::json& values) { std::ofstream(data / "settings.json") << values.dump(); }
    nlohmann::json Settings() const { return nlohmann::json::parse(BackendTest::Slurp(data / "settings.json")); }

    // Runs the script on the home scene; the exit code and what the script printed.
    CliResult Play(const std::string& name, const std::string& script, const std::string& scene = "HomeScene") {
        const fs::path file = backend.folder / (name + ".ludo");
        std::ofstream(file) << script;
        // In real time: the connection to the room service, which holds the busy overlay up
        // while it is made, takes real time too.
        return BackendTest::RunProgram({LUDO_EXE, "--headless", "--scene", scene, "--data-dir",
                                        data.string(), "--config", (backend.folder / "ludo.toml").string(), "--script",
                                        file.string()});
    }
    std::string Shot(const std::string& name) const { return (backend.folder / name).string(); }

    // Which avatar the home header shows in a snapshot: the nearest background colour at
    // the picture's upper left.
    static int AvatarIn(const std::string& png) {
        SDL_Surface* loaded = IMG_Load(png.c_str());
        if (!loaded) return 0;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        // The header's picture is centred at canvas (-400, 790) and 190 wide: 57 units up and
        // left of its centre lies plain background.
        const int x = 540 - 400 - 57, y = 960 - 790 - 57;
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        int best = 0;
        double bestDistance = 1e9;
        for (int i = 0; i < 10; ++i) {
            const unsigned c = kAvatarBackgrounds[i];
            // The background brightens a little towards the top, by about 14 % there.
            const double r = ((c >> 16) & 0xff) * 0.86 + 255 * 0.14, g = ((c >> 8) & 0xff) * 0.86 + 255 * 0.14,
                         b = (c & 0xff) * 0.86 + 255 * 0.14;
            const double d = std::hypot(std::hypot(p[0] - r, p[1] - g), p[2] - b);
            if (d < bestDistance) bestDistance = d, best = i + 1;
        }
        SDL_FreeSurface(rgba);
        return bestDistance < 40 ? best : 0;
    }

    Backend backend;
    Ludo::Room::Testing::ServerProcess room;  // the home connects to the room service as it opens
    std::string token;
    nlohmann::json profile;
    fs::path data;
};

TEST_F(HomeScenario, AfterGuestSignInTheHomeShowsNameBothBalancesAndAvatar) {
    // From the first start: past the update notice, the guest button, then the home screen.
    const CliResult run = Play("signin", "wait-for \"Later\" 20\ntap \"Later\"\n"
                                         "wait-for \"Play as Guest\" 20\ntap \"Play as Guest\"\n"
                                         "expect-scene HomeScene 15\n"
                                         "wait-for \"Skip\" 10\nwait 2\ntap \"Skip\"\nwait 1\n"
                                         "print @HomeScene/Home/Header/Name\n"
                                         "print @HomeScene/Home/Header/Coins/Coins_Homescreen_Text\n"
                                         "print @HomeScene/Home/Header/DizudEroz/Gamercash_Homescreen_Text\n"
                                         "snapshot " + Shot("home.png") + "\nquit\n",
                               "Login");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // The account the sign-in made is the one shown.
    const auto secrets = nlohmann::json::parse(BackendTest::Slurp(data / "secrets.json"));
    const nlohmann::json shown = backend.Get("/api/profile/fetch", secrets["Guest_jwt"].get<std::string>()).body["data"];
    ASSERT_NE(shown["_id"], profile["_id"]) << "a new guest";
    EXPECT_NE(run.out.find("HomeScene/Home/Header/Name: " + shown["name"].get<std::string>() + "\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Coins/Coins_Homescreen_Text: " + std::to_string(shown["numOfCoins"].get<int>()) + "\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("DizudEroz/Gamercash_Homescreen_Text: " + std::to_string(shown["gamerCash"].get<int>()) + "\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(AvatarIn(Shot("home.png")), std::stoi(shown["photo"].get<std::string>()));

    // Both balances follow the account: Dizud Eroz bought with coins show at the next start.
    const std::string token = secrets["Guest_jwt"];
    ASSERT_EQ(backend.Post("/api/reward/changeCoinIntoGamerCash", {{"numOfCoins", "100"}}, token).status, 200);
    const nlohmann::json after = backend.Get("/api/profile/fetch", token).body["data"];
    ASSERT_GT(after["gamerCash"].get<int>(), 0);
    const CliResult again = Play("again", "wait-for \"" + after["name"].get<std::string>() + "\" 20\n"
                                          "expect-text @HomeScene/Home/Header/Coins/Coins_Homescreen_Text " +
                                              std::to_string(after["numOfCoins"].get<int>()) + "\n"
                                          "expect-text @HomeScene/Home/Header/DizudEroz/Gamercash_Homescreen_Text " +
                                              std::to_string(after["gamerCash"].get<int>()) + "\nquit\n");
    ASSERT_EQ(again.exitCode, 0) << again.out;
}

TEST_F(HomeScenario, AChangedAvatarAndNameSurviveARestart) {
    const std::string name = profile["name"];
    const int avatar = profile["photo"] == "7" ? 4 : 7;
    StoreSettings({{"Guest_jwt", token}, {"TutorialCompleted", "true"}});
    CliResult run = Play("change", "wait-for \"" + name + "\" 15\nwait 2\n"
                                   "tap @HomeScene/Home/Header/EditName_Btn\n"
                                   "type @HomeScene/Home/Header/NameInput Nova Star\n"
                                   "tap \"Save\"\n"
                                   "wait-for \"Nova Star\" 10\n"
                                   "tap @HomeScene/Home/Header/Avatar\n"
                                   "wait 1\n"
                                   "tap \"Change avatar\"\n"
                                   "wait 0.2\n"
                                   "tap @A" + std::to_string(avatar) + "\n"
                                   "tap \"Save\"\n"
                                   "wait 2\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    profile = backend.Get("/api/profile/fetch", token).body["data"];
    EXPECT_EQ(profile["name"], "Nova Star");
    EXPECT_EQ(profile["photo"], std::to_string(avatar));

    run = Play("restart", "wait-for \"Nova Star\" 15\n"
                          "expect-text @HomeScene/Home/Header/Name Nova Star\n"
                          "snapshot " + Shot("restart.png") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(AvatarIn(Shot("restart.png")), avatar);
}

TEST_F(HomeScenario, ABlockedAccountShowsTheBlockedPanel) {
    const CliResult blocked = backend.Cli({"user", "block", profile["_id"].get<std::string>()});
    ASSERT_EQ(blocked.exitCode, 0) << blocked.out;
    StoreSettings({{"Guest_jwt", token}, {"TutorialCompleted", "true"}});
    const CliResult run = Play("blocked", "wait-for \"Account blocked\" 15\n"
                                          "wait-for @BlockUserQuit 2\n"
                                          "snapshot " + Shot("blocked.png") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // The name never arrived: a blocked profile fills nothing in.
    const CliResult name = Play("name", "wait 2\nprint @HomeScene/Home/Header/Name\nquit\n");
    EXPECT_NE(name.out.find("HomeScene/Home/Header/Name: Player"), std::string::npos) << name.out;
}

TEST_F(HomeScenario, TheTutorialRunsOnceThenNeverAgain) {
    const std::string name = profile["name"];
    StoreSettings({{"Guest_jwt", token}});
    CliResult run = Play("first", "wait-for \"Welcome to Ludo Quorra\" 15\n"
                                  "wait 2\nsnapshot " + Shot("tutorial.png") + "\n"
                                  "tap \"Next\"\ntap \"Next\"\nwait-for \"Roll the dice\" 2\n"
                                  "tap \"Skip\"\n"
                                  "wait-for \"" + name + "\" 15\n"
                                  "tap \"Play Online\"\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(Settings()["TutorialCompleted"], "true");
    // The next start goes straight to the home screen: its buttons are not covered.
    run = Play("second", "wait-for \"" + name + "\" 15\nwait 2\ntap \"Play Online\"\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    run = Play("third", "wait-for \"" + name + "\" 15\nwait-for \"Welcome to Ludo Quorra\" 1\nquit\n");
    EXPECT_EQ(run.exitCode, 1) << "no tutorial page is shown";
}

}  // namespace
