// The leaderboards as players meet them: `ludo --headless --script` against the real
// reference backend, started by the test. Three guests earn points through the backend's
// test API; the boards show them in order, the closed boards pay them, the winner claims a
// prize once after the stand-in advertisement, and a signed-in player enters a friend's
// referral code once.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>
#include <set>

#include "tests/devbackend/BackendFixture.h"

namespace {

namespace fs = std::filesystem;
using BackendTest::Backend;
using BackendTest::CliResult;

// Path prefix used both in the scripts' print commands and in the lines expected back, so the two
// can't drift apart.
constexpr const char* kBoard = "HomeScene/Home/LeaderBoardPanel/";

// Gives the UTC time this many hours from now in ISO 8601 form, such as 2030-05-01T09:00:00Z. That
// is 20 characters and a terminator, well within the 32-byte buffer.
std::string UtcIn(std::chrono::hours ahead) {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + ahead);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    return text;
}

// Midsummer of last year: inside the all-time board that closed with the year.
std::string LastYear() {
    std::time_t t = std::time(nullptr);
    std::tm now = *std::gmtime(&t);
    return std::to_string(now.tm_year + 1900 - 1) + "-06-15T12:00:00Z";
}

class LeaderboardScenario : public ::testing::Test {
protected:
    // Prepares the config file that Play hands to the game. A failed ASSERT here stops the test
    // body from running at all, so no scenario starts with a missing or empty pin.
    void SetUp() override {
        // The script makes the certificates in the backend's folder and prints the pin among its
        // other output.
        const CliResult pin =
            BackendTest::RunProgram({"/bin/bash", LUDO_GEN_DEV_CERTS, (backend.folder / "certs").string()});
        ASSERT_EQ(pin.exitCode, 0);
        std::string pinned;
        std::istringstream lines(pin.out);
        // The pin is recognised by its shape: at least 64 characters, all of them lowercase hex
        // digits. Other output lines are passed over, and if several match, the last one wins.
        for (std::string line; std::getline(lines, line);)
            if (line.size() >= 64 && line.find_first_not_of("0123456789abcdef") == std::string::npos) pinned = line;
        ASSERT_FALSE(pinned.empty());
        const std::string root = "https://127.0.0.1:" + std::to_string(backend.port) + "/";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its permissions change and before the game reads it.
        std::ofstream(backend.folder / "ludo.toml")
            << "[backend]\napi_root = \"" << root << "\"\ntest_api_root = \"" << root << "test/\"\nclient_key = \""
            << backend.clientKey << "\"\npinned_key = \"" << pinned << "\"\n[ads]\nservice = \"stand-in\"\n";
        fs::permissions(backend.folder / "ludo.toml", fs::perms::owner_read | fs::perms::owner_write);
    }

    // A new guest with this many points: a third earned last year, a third yesterday and the
    // rest now, so the boards open now and those closed already rank the players alike.
    std::string PlayerWithXp(int xp) {
        std::string token = backend.SignIn();
        const std::pair<int, std::string> steps[] = {
            {xp / 3, "&earnedAt=" + LastYear()}, {2 * xp / 3, "&earnedAt=" + UtcIn(std::chrono::hours(-24))}, {xp, ""}};
        for (const auto& [total, when] : steps) {
            auto reply = backend.Raw("POST", "/test/api/reward/updateXp", {{"Authorization", token}},
                                     "userXp=" + std::to_string(total) + when, "application/x-www-form-urlencoded");
            EXPECT_EQ(reply.body["response_code"], 200) << reply.body;
        }
        return token;
    }
    nlohmann::json Profile(const std::string& token) { return backend.Get("/api/profile/fetch", token).body["data"]; }
    nlohmann::json Shown(const std::string& token) {
        const CliResult shown = backend.Cli({"user", "show", backend.UserId(token)});
        EXPECT_EQ(shown.exitCode, 0) << shown.out;
        return nlohmann::json::parse(shown.out);
    }

    // Runs the script on the home scene of a device signed in with `token` under `key`.
    CliResult Play(const std::string& name, const std::string& token, const std::string& script,
                   const std::string& key = "Guest_jwt") {
        // Each name gets its own device folder and script file, so runs within one test start from
        // separate local state. Reusing a name would overwrite the earlier run's files.
        const fs::path data = backend.folder / ("device-" + name);
        fs::create_directories(data);
        // Marks the tutorial as done in advance, so that the script meets the home screen and not
        // the tutorial.
        std::ofstream(data / "settings.json") << nlohmann::json{{"TutorialCompleted", "true"}}.dump();
        // The key under which the token is stored decides how the game treats the player:
        // Guest_jwt for a guest, Gmail_jwt for a signed-in one. The token itself comes from the
        // same SignIn call in both cases.
        std::ofstream(data / "secrets.json") << nlohmann::json{{key, token}}.dump();
        fs::permissions(data / "secrets.json", fs::perms::owner_read | fs::perms::owner_write);
        const fs::path file = backend.folder / (name + ".ludo");
        // The home screen is ready once the profile has arrived.
        std::ofstream(file) << "wait-for \"" << Profile(token)["name"].get<std::string>() << "\" 20\n" << script;
        return BackendTest::RunProgram({LUDO_EXE, "--headless", "--fast", "--scene", "HomeScene", "--data-dir",
                                        data.string(), "--config", (backend.folder / "ludo.toml").string(), "--script",
                                        file.string()});
    }
    // Snapshots stay in the test's working folder (the build's), to be looked at.
    static std::string Shot(const std::string& name) { return (fs::current_path() / ("leaderboard-" + name)).string(); }
    // Builds the full line that a print command writes. The closing newline matters: an expected
    // rank of "2" can't be satisfied by "20" or "21".
    static std::string Line(const std::string& path, const std::string& text) {
        return std::string(kBoard) + path + ": " + text + "\n";
    }

    // PlayerWithXp posts to a /test/api address, so the backend has to be started with its test
    // API on.
    Backend backend{{.testApi = true}};
};

TEST_F(LeaderboardScenario, TheBoardsRankThePlayersAndTheWinnerClaimsAPrizeOnce) {
    const std::string first = PlayerWithXp(500), second = PlayerWithXp(300), third = PlayerWithXp(100);
    const std::string names[] = {Profile(first)["name"], Profile(second)["name"], Profile(third)["name"]};
    for (int xp : {90, 80, 70}) PlayerWithXp(xp);  // below the podium, in the list

    // Every board, in order, with the player's own line.
    std::string script = "tap @LeaderBoard_Btn\nwait 2\n";
    for (const char* tab : {"Daily_Btn", "Weekly_Btn", "Monthly_Btn", "AllTime_Btn"}) {
        // The board opens on the daily tab.
        if (std::string(tab) != "Daily_Btn") script += std::string("tap @") + tab + "\n";
        script += "wait 1.5\n";
        for (int place = 1; place <= 3; ++place)
            script += std::string("print @") + kBoard + "Podium/Place" + std::to_string(place) + "/trophyName\n";
        script += std::string("print @") + kBoard + "MyRank/myRankText\n";
        if (std::string(tab) == "Daily_Btn") script += "snapshot " + Shot("daily.png") + "\n";
    }
    script += "tap @LeaderBoard_Info_Btn\nwait 2\nsnapshot " + Shot("rules.png") +
              "\ntap @RewardBtn\nwait 1\nsnapshot " + Shot("prize-table.png") + "\nquit\n";
    CliResult run = Play("boards", second, script);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::size_t at = 0;
    for (int board = 0; board < 4; ++board) {
        for (int place = 0; place < 3; ++place) {
            const std::string line = Line("Podium/Place" + std::to_string(place + 1) + "/trophyName", names[place]);
            at = run.out.find(line, at);
            ASSERT_NE(at, std::string::npos) << "board " << board << " place " << place + 1 << "\n" << run.out;
        }
        at = run.out.find(Line("MyRank/myRankText", "2"), at);
        ASSERT_NE(at, std::string::npos) << "board " << board << "\n" << run.out;
    }

    // Yesterday's and last year's boards have closed: they pay their ranks.
    ASSERT_EQ(backend.Cli({"leaderboard", "award", "daily"}).exitCode, 0);
    const CliResult year = backend.Cli({"leaderboard", "award", "allTime"});
    ASSERT_EQ(year.exitCode, 0) << year.out;
    EXPECT_NE(year.out.find("allTime board from the beginning to"), std::string::npos) << year.out;
    EXPECT_NE(year.out.find(": 6 prizes awarded"), std::string::npos) << year.out;
    // The first player's prizes: both boards' first prizes (and the week's or month's, when
    // yesterday lies in one that has closed too).
    const auto won = backend.Get("/api/reward/getRewards", first).body["data"];
    std::multiset<int> amounts;
    for (const auto& prize : won) amounts.insert(prize["gamerCash_ammount"].get<int>());
    EXPECT_EQ(amounts.count(100), 1u) << won;
    EXPECT_EQ(amounts.count(5000), 1u) << won;

    // The winner claims the first prize listed, after the advertisement.
    const int firstPrize = won[0]["gamerCash_ammount"];
    run = Play(
        "claim", first,
        "tap @LeaderBoard_Btn\nwait 1\ntap @Prizes_Btn\nwait-for \"Claim\" 10\n"
        "snapshot " +
            Shot("prizes.png") +
            "\n"
            "tap \"Claim\"\nwait-for \"Advertisement\" 5\nwait-for \"Congratulations!\" 15\n"
            "expect-text @Amt_Txt \"" +
            std::to_string(firstPrize) +
            " Dizud Eroz\"\ntap \"Done\"\nwait 1\n"
            "tap @PrizeClaimedBtn\nwait 2\nsnapshot " +
            Shot("claimed.png") +
            "\n"
            "print "
            "@HomeScene/Home/Gift_LeaderBoard/Card/PrizeClaimed_Panel/PrizeClaimed/Content/ClaimedItem/claimedAmount\n"
            "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("claimedAmount: " + std::to_string(firstPrize) + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(Shown(first)["gamerCash"], firstPrize);
    const auto left = backend.Get("/api/reward/getRewards", first).body["data"];
    ASSERT_EQ(left.size(), won.size() - 1) << left;
    // The claimed prize is paid once.
    const auto again = backend.Post("/api/reward/claimRewards", {{"rewardId", won[0]["_id"]}}, first);
    EXPECT_EQ(again.body["response_code"], 409) << again.body;
    EXPECT_EQ(Shown(first)["gamerCash"], firstPrize);
}

// The advertisement a claim waits for is drawn over the prize screen: its Skip can be tapped
// and pays nothing; while it shows, no other prize can be claimed, and the one it was for is
// paid once.
TEST_F(LeaderboardScenario, AClaimsAdvertisementIsOverThePrizeScreenAndHoldsTheOtherClaims) {
    const std::string winner = PlayerWithXp(600);
    PlayerWithXp(300);
    ASSERT_EQ(backend.Cli({"leaderboard", "award", "daily"}).exitCode, 0);
    ASSERT_EQ(backend.Cli({"leaderboard", "award", "allTime"}).exitCode, 0);
    const auto won = backend.Get("/api/reward/getRewards", winner).body["data"];
    ASSERT_GE(won.size(), 2u) << won;
    const std::string rows = std::string(kBoard).substr(0, std::string(kBoard).find("LeaderBoardPanel")) +
                             "Gift_LeaderBoard/Card/PrizeWon_Panel/PrizeWon/Content/";
    const CliResult run = Play(
        "ad", winner,
        "tap @LeaderBoard_Btn\nwait 1\ntap @Prizes_Btn\nwait-for \"Claim\" 10\nwait 1\n"
        "tap \"Claim\"\nwait-for \"Advertisement\" 5\n"
        "tap Skip\n"  // over the prize screen: it takes the tap
        "wait 1\n"
        "tap \"Claim\"\nwait-for \"Advertisement\" 5\n"
        "touch @" + rows + "RewardsItem/Claim_Btn\n"  // a Claim again, under the advertisement
        "wait-for \"Congratulations!\" 15\n"
        "tap \"Done\"\nwait 2\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto left = backend.Get("/api/reward/getRewards", winner).body["data"];
    EXPECT_EQ(left.size(), won.size() - 1) << "one prize paid, once\n" << left;
    EXPECT_EQ(backend.Get("/api/reward/getClaimedReward", winner).body["data"].size(), 1u);
}

// The player enters the owner's code, which pays both of them, and then the code of a third
// account, which must be refused. That third account afterwards plays the guest.
TEST_F(LeaderboardScenario, ASignedInPlayerEntersAFriendsCodeOnceAndAGuestIsAskedToSignIn) {
    const std::string owner = backend.SignIn(), player = backend.SignIn(), other = backend.SignIn();
    const std::string ownerCode = Profile(owner)["referralCode"], otherCode = Profile(other)["referralCode"];
    const std::string ownCode = Profile(player)["referralCode"];
    // Script steps that open the code entry, type a code and confirm it. They start from the
    // button that opens the entry, so the run has to go back to that screen before using them a
    // second time.
    auto enter = [&](const std::string& code) {
        return "tap @enterReferalButton\nwait 0.5\ntype @rafInputField " + code + "\ntap @confirmReferCodeButton\n";
    };

    CliResult run = Play("refer", player,
                         "tap @ReferAndEarn_Btn\nwait 1\nprint @rafCode\nsnapshot " + Shot("refer.png") + "\n" +
                             enter(ownerCode) + "wait-for \"1000 Coins\" 10\nsnapshot " + Shot("referred.png") +
                             "\nprint @HomeScene/Home/Header/Coins/Coins_Homescreen_Text\ntap @inviteBackButton\n"
                             "tap @enterReferalBackButton\n" +
                             enter(otherCode) + "wait-for \"INVALID RAF CODE\" 10\nquit\n",
                         "Gmail_jwt");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("rafCode: " + ownCode + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Coins_Homescreen_Text: 2000\n"), std::string::npos) << run.out;
    // The third account was paid nothing and holds 1000, which is what each account starts with.
    // The player therefore gained 1000 and the owner of the code 500.
    EXPECT_EQ(Shown(player)["coins"], 2000);
    EXPECT_EQ(Shown(owner)["coins"], 1500);
    EXPECT_EQ(Shown(other)["coins"], 1000) << "a second code pays nobody";

    // A guest sees only the sign-in prompt, whose buttons do nothing.
    run = Play("guest", other,
               "tap @ReferAndEarn_Btn\nwait 1\nwait-for @rafLoginPanel 2\ntap @gmailLoginButton\nwait 1\n"
               "wait-for @rafLoginPanel 1\nsnapshot " +
                   Shot("guest.png") +
                   "\nprint @SignInPrompt\n"
                   "wait-for @enterReferalButton 1\nquit\n");
    EXPECT_EQ(run.exitCode, 1) << "the code entry is not offered to a guest\n" << run.out;
    // An exit code of 1 could come from any step. The prompt is printed just before the final
    // wait, so finding it shows that the earlier steps went through.
    EXPECT_NE(run.out.find("SignInPrompt: Sign in"), std::string::npos) << "only the last step failed\n" << run.out;
}

TEST_F(LeaderboardScenario, TheScreenIsSharedAsAPictureInTheDataFolder) {
    const std::string token = PlayerWithXp(50);
    CliResult run = Play("snap", token, "tap @LeaderBoard_Btn\nwait 2\ntap @Screenshot_Btn\nwait 1\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const fs::path data = backend.folder / "device-snap";
    const fs::path picture = data / "GameOverScreenShot" / "DiedScreenShot.png";
    ASSERT_TRUE(fs::exists(picture));
    std::ifstream png(picture, std::ios::binary);
    // A PNG file starts with one non-text byte followed by the letters PNG, so the comparison
    // begins at the second byte. If the read falls short, the zeroed buffer makes it fail.
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // In headless play the share ends up in this file, which must hold both the picture's full
    // path and the text sent along with it.
    const std::string shared = BackendTest::Slurp(data / "shared.txt");
    EXPECT_NE(shared.find("picture " + picture.string()), std::string::npos) << shared;
    EXPECT_NE(shared.find("Text To shareTest Link\n"), std::string::npos) << shared;
}

}  // namespace
