// The reward panels as a player meets them: `ludo --headless --script` against the real
// reference backend and the real room server, both started by the test, with the desktop's
// stand-in advertisements switched on. A stored guest token opens "HomeScene" directly.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>

#include "tests/devbackend/BackendFixture.h"
#include "tests/roomserver/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using BackendTest::Backend;
using BackendTest::CliResult;

class RewardsScenario : public ::testing::Test {
protected:
    void SetUp() override {
        token = backend.SignIn();
        id = backend.UserId(token);
        data = backend.folder / "player";
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << nlohmann::json{{"Guest_jwt", token}, {"TutorialCompleted", "true"}}.dump();
        backend.WriteClientConfig("[room]\napp_id = \"test\"\nserver = \"" + room.Address() + "\"\n" +
                                  "[ads]\nservice = \"stand-in\"\n");
    }

    CliResult Play(const std::string& name, const std::string& script) {
        const fs::path file = backend.folder / (name + ".ludo");
        std::ofstream(file) << script;
        return BackendTest::RunProgram({LUDO_EXE, "--headless", "--fast", "--scene", "HomeScene", "--data-dir",
                                        data.string(), "--config", (backend.folder / "ludo.toml").string(), "--script",
                                        file.string()});
    }
    // The account as the backend's own command shows it.
    nlohmann::json Account() const {
        const CliResult shown = backend.Cli({"user", "show", id});
        EXPECT_EQ(shown.exitCode, 0) << shown.out;
        return nlohmann::json::parse(shown.out);
    }
    // What the script printed for a node: "NAME: TEXT".
    static std::string Printed(const std::string& out, const std::string& name) {
        std::smatch m;
        const std::regex line("(^|\n)" + name + ": ([^\n]*)");
        return std::regex_search(out, m, line) ? m[2].str() : "";
    }
    void GiveCoins(int coins) {
        ASSERT_EQ(backend.Post("/test/api/reward/updateCoins", {{"numOfCoins", std::to_string(coins)}}, token).status, 200);
    }

    Backend backend{{.testApi = true}};
    Ludo::Room::Testing::ServerProcess room;
    std::string token, id;
    fs::path data;
};

// The whole road: a spin credits the coins the wheel shows, a conversion turns coins into
// Dizud Eroz, an order spends them, and the history lists all three; the balances on the
// screen are the backend's.
TEST_F(RewardsScenario, SpinConvertOrderAndFindAllThreeInTheHistory) {
    GiveCoins(6000);
    const std::string name = Account()["name"];
    const CliResult run = Play("road", "wait-for \"" + name + "\" 15\n"
        "wait-for \"6000\" 10\n"
        // The free spin, its prize shown and credited.
        "tap @Spin_Btn\n"
        "wait-for @SpinStart 10\n"
        "wait 1\n"
        "tap \"Spin\"\n"
        "wait-for \"Congratulations!\" 10\n"
        "print @WinCoinAmt\n"
        "wait 2\n"
        "print @HomeScene/Home/Header/Coins/Coins_Homescreen_Text\n"
        "tap \"Collect\"\n"
        "wait 1\n"
        // 5000 coins into 50 Dizud Eroz, after the stand-in advertisement.
        "tap @HomeScene/Home/Header/DizudEroz/ConvertCoins_Btn\n"
        "wait 1\n"
        "type @EnteredCoins 5000\n"
        "expect-text @EarnedGC 50\n"
        "tap \"Convert\"\n"
        "wait-for \"Advertisement\" 3\n"
        "wait 6\n"
        "wait-for \"50 Dizud Eroz\" 10\n"
        "tap \"Done\"\n"
        "wait 1\n"
        "tap @CoinsConvert_Back_Btn\n"
        "wait 1\n"
        // A Bookhaven voucher of 50.
        "tap @Rewards_Btn\n"
        "wait-for \"Bookhaven\" 10\n"
        "expect-text @GameCash \"Your Balance - 50\"\n"
        "tap \"Bookhaven\"\n"
        "wait 1\n"
        "tap @Plus_Btn\n"
        "tap \"Next\"\n"
        "wait 1\n"
        "type @Email_Input player@example.in\n"
        "type @Phone_Input 9876543210\n"
        "tap \"Redeem\"\n"
        "wait-for \"Voucher redeemed successfully and sent to your email.\" 10\n"
        "tap \"Done\"\n"
        "wait 1\n"
        "tap @RedeemBack_Btn\n"
        "wait 1\n"
        // All three in the history.
        "tap @Profile_Btn\n"
        "wait 1\n"
        "tap \"Transactions\"\n"
        "wait-for \"REDEEM\" 10\n"
        "wait-for \"GAMERCASH CONVERSION\" 2\n"
        "wait-for \"SPIN WHEEL\" 2\n"
        "snapshot " + (backend.folder / "history.png").string() + "\n"
        "print @HomeScene/Home/Header/Coins/Coins_Homescreen_Text\n"
        "print @HomeScene/Home/Header/DizudEroz/Gamercash_Homescreen_Text\n"
        "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const int prize = std::stoi(Printed(run.out, "WinCoinAmt"));
    EXPECT_NE(std::string("10 25 50 75 100 150 250 500 ").find(std::to_string(prize) + " "), std::string::npos);
    const nlohmann::json account = Account();
    EXPECT_EQ(account["coins"], 6000 + prize - 5000);
    EXPECT_EQ(account["gamerCash"], 0);
    // The last printed balances are the ones on screen at the end.
    const std::string out = run.out;
    const auto last = out.rfind("HomeScene/Home/Header/Coins/Coins_Homescreen_Text: ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(Printed(out.substr(last), "HomeScene/Home/Header/Coins/Coins_Homescreen_Text"), std::to_string(account["coins"].get<int>()));
    EXPECT_EQ(Printed(out, "HomeScene/Home/Header/DizudEroz/Gamercash_Homescreen_Text"), "0");
    const nlohmann::json redeemed =
        backend.Get("/api/game/listTransactions?filter=Redeem&page=0&limit=20", token).body["data"];
    ASSERT_EQ(redeemed.size(), 1u);
    EXPECT_EQ(redeemed[0]["ammount"], 50);
}

// With too little Dizud Eroz the voucher cannot be ordered on the screen, and the backend
// holds what it held; the panel that says so leads to the conversion, and the catalogue is
// whole when it opens again.
TEST_F(RewardsScenario, AnOrderLargerThanTheBalanceIsRefusedOnTheScreen) {
    ASSERT_EQ(backend.Post("/api/reward/changeCoinIntoGamerCash", {{"numOfCoins", "100"}}, token).status, 200);
    const std::string before = backend.Snapshot();
    const std::string name = Account()["name"];
    const CliResult run = Play("refused", "wait-for \"" + name + "\" 15\n"
        "tap @Rewards_Btn\n"
        "wait-for \"Quillmart\" 10\n"
        "expect-text @GameCash \"Your Balance - 1\"\n"
        "tap \"Quillmart\"\n"
        "wait-for \"Insufficient Balance\" 3\n"
        "tap @InsufficientBack_Btn\n"
        "wait 1\n"
        "wait-for \"Quillmart\" 2\n"
        "tap \"Quillmart\"\n"
        "wait-for \"Insufficient Balance\" 3\n"
        "tap @InsufficientConvert_Btn\n"
        "wait 1\n"
        "wait-for \"100 coins = 1 Dizud Eroz\" 3\n"
        "tap @CoinsConvert_Back_Btn\n"
        "wait 1\n"
        "tap @Rewards_Btn\n"
        "wait 1\n"
        "tap \"Quillmart\"\n"
        "wait-for \"Insufficient Balance\" 3\n"
        "print @HomeScene/Home/Header/Coins/Coins_Homescreen_Text\n"
        "print @HomeScene/Home/Header/DizudEroz/Gamercash_Homescreen_Text\n"
        "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(backend.Snapshot(), before);
    const nlohmann::json account = Account();
    EXPECT_EQ(account["gamerCash"], 1);
    EXPECT_EQ(Printed(run.out, "HomeScene/Home/Header/Coins/Coins_Homescreen_Text"), std::to_string(account["coins"].get<int>()));
    EXPECT_EQ(Printed(run.out, "HomeScene/Home/Header/DizudEroz/Gamercash_Homescreen_Text"), "1");
}

// A player's double tap on Redeem: the second tap lands while the result grows in over the
// form (a local backend answers within the first). One order is placed and paid.
TEST_F(RewardsScenario, ADoubleTapOnRedeemPlacesOneOrder) {
    GiveCoins(10000);
    ASSERT_EQ(backend.Post("/api/reward/changeCoinIntoGamerCash", {{"numOfCoins", "10000"}}, token).status, 200);
    const std::string name = Account()["name"];
    const CliResult run = Play("double-redeem", "wait-for \"" + name + "\" 15\n"
        "tap @Rewards_Btn\n"
        "wait-for \"Bookhaven\" 10\n"
        "tap \"Bookhaven\"\n"
        "wait 1\n"
        "tap @Plus_Btn\n"
        "tap \"Next\"\n"
        "wait 1\n"
        "type @Email_Input player@example.in\n"
        "type @Phone_Input 9876543210\n"
        "tap \"Redeem\"\n"
        "wait-for \"Voucher redeemed successfully and sent to your email.\" 10\n"
        "touch @Next_btn\n"
        "wait 0.1\n"
        "touch @Next_btn\n"
        "wait 3\n"
        "print @HomeScene/Home/Header/DizudEroz/Gamercash_Homescreen_Text\n"
        "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const nlohmann::json redeemed =
        backend.Get("/api/game/listTransactions?filter=Redeem&page=0&limit=20", token).body["data"];
    EXPECT_EQ(redeemed.size(), 1u) << redeemed;
    EXPECT_EQ(Account()["gamerCash"], 50);
    EXPECT_EQ(Printed(run.out, "HomeScene/Home/Header/DizudEroz/Gamercash_Homescreen_Text"), "50");
}

// The free spin, then the ad spin an advertisement unlocks, each tapped twice: the second
// tap lands while the prize pop-up grows in over the wheel. Each pays once, and the free
// spins left never read below zero.
TEST_F(RewardsScenario, ADoubleTapOnSpinSpinsOnce) {
    const std::string name = Account()["name"];
    const CliResult run = Play("double-spin", "wait-for \"" + name + "\" 15\n"
        "tap @Spin_Btn\n"
        "wait-for @SpinStart 10\n"
        "wait 1\n"
        "tap \"Spin\"\n"
        "wait-for \"Congratulations!\" 10\n"
        "touch @SpinStart\n"
        "wait 5\n"
        "expect-text @free_Spin_Count_txt 0\n"
        "tap \"Collect\"\n"
        "wait 1\n"
        // The free spin is used: the wheel asks for an advertisement.
        "tap @Spin_Btn\n"
        "wait-for @WatchAds_Btn 10\n"
        "wait 1\n"
        "tap @WatchAds_Btn\n"
        "wait-for \"Advertisement\" 3\n"
        "wait 6\n"
        "tap \"Spin\"\n"
        "wait-for \"Congratulations!\" 10\n"
        "touch @SpinStart\n"
        "wait 5\n"
        "quit\n");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const nlohmann::json spins =
        backend.Get("/api/game/listTransactions?filter=spinWheel&page=0&limit=20", token).body["data"];
    EXPECT_EQ(spins.size(), 2u) << "one free spin and one ad spin\n" << spins;
    EXPECT_EQ(run.out.find("No free spins"), std::string::npos) << run.out;
}

}  // namespace
