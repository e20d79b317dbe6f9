// Coin conversion (the input rules, the advertisement, the reply), the free-coins gift and
// the leaderboard prize claim.
#include <gtest/gtest.h>

#include "rewards/CoinConvertScript.h"
#include "rewards/Gift.h"
#include "tests/rewards/RewardsFixture.h"

namespace RewardsTesting {
namespace {

// Drives three ways of earning on the home screen (coin conversion, the free gift, a prize claim)
// through taps and typed text, and reads the results back from the screen's texts. A reward runs
// from a tap to an advertisement that the test ends by hand, then to a request answered with a
// prepared reply, then to the balances and pop-ups. The advertisements are attached and the reply
// set before the tap that needs them. The balance in GameConstants is shared with the panels, so a
// test can set it directly. The table of input rules needs no scene.
std::string Conversion(const std::string& part) { return "HomeScene/Home/CoinConvertPanel/" + part; }

class ConversionTest : public RewardsTest {
protected:
    // Sets the balance after the load and before the tap, so the panel opens with it. The value
    // goes straight into the shared constants, which leaves the header at the 2500 it shows after
    // loading. The function must return void because ASSERT_TRUE leaves by a plain return.
    void Open(int coins) {
        LoadHome();
        GameConstants::Current().totalCoins = coins;
        ASSERT_TRUE(Tap(At("Header/DizudEroz/ConvertCoins_Btn")));
        Frames(0.7f);
    }
    // Types without ending the edit, as the player sees it while typing.
    static void TypeAmount(const std::string& text) {
        // Emptying the field first keeps a second call in the same test from adding to the earlier
        // amount. It is also what makes an empty string clear the field, since there is then
        // nothing to type.
        auto* field = Runtime::Driver::Find(Conversion("EnteredCoins"))->GetComponent<Runtime::InputField>();
        field->SetText("");
        field->TypeText(text);
    }
    // Reads the button's flag instead of tapping, so asking doesn't start a conversion.
    static bool ConfirmUsable() {
        return Runtime::Driver::Find(Conversion("CC_Confirm_Btn"))->GetComponent<Runtime::Button>()->interactable;
    }
};

TEST(ConversionRules, WholeHundredsWithinTheBalance) {
    const struct {
        std::string typed;
        int balance;
        // No value means nothing can be converted. When the error is empty too, the field is
        // merely blank, which is not reported as a mistake.
        std::optional<int> earned;
        std::string error;
    } cases[] = {
        {"300", 1000, 3, ""},
        {"0300", 1000, 3, ""},
        {"250", 1000, std::nullopt, "Enter Valid Amount"},
        {"0", 1000, std::nullopt, "Enter Valid Amount"},
        {"000", 1000, std::nullopt, "Enter Valid Amount"},
        {"1100", 1000, std::nullopt, "Insufficient Coins"},
        {"1000", 1000, 10, ""},
        {"2147483647", 1000, std::nullopt, "Insufficient Coins"},
        {"99999999999", 1000, std::nullopt, "Insufficient Coins"},  // longer than a 32-bit amount
        {"000000000000100", 1000, 1, ""},
        {"", 1000, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // The last argument is the coins per Dizud Eroz: 300 / 100 earns 3. An amount above the
        // balance is reported first, so 2147483647 is "Insufficient Coins" although it is no whole
        // hundred, while 250 fits the balance and fails on the hundreds. Leading zeros don't count
        // towards the size: fifteen characters ending in 100 still earn 1.
        const auto verdict = CoinConvertScript::Judge(c.typed, c.balance, 100);
        EXPECT_EQ(verdict.earned, c.earned) << c.typed;
        EXPECT_EQ(verdict.error, c.error) << c.typed;
    }
}

// The steps share one open panel, so each state must also clear what the one before left: the
// error goes when a valid amount follows, and the earned amount goes when the field is emptied.
TEST_F(ConversionTest, TypingShowsTheDizudErozOrTheError) {
    Open(1000);
    EXPECT_FALSE(ConfirmUsable()) << "a valid amount comes first";
    TypeAmount("250");
    EXPECT_TRUE(IsShown(Conversion("ErrorBox")));
    EXPECT_EQ(ReadText(Conversion("ErrorBox/Message")), "Enter Valid Amount");
    EXPECT_FALSE(ConfirmUsable());
    TypeAmount("0300");
    EXPECT_FALSE(IsShown(Conversion("ErrorBox")));
    EXPECT_EQ(ReadText(Conversion("EarnedGC")), "3");
    EXPECT_TRUE(ConfirmUsable());
    TypeAmount("");
    EXPECT_FALSE(IsShown(Conversion("ErrorBox")));
    EXPECT_EQ(ReadText(Conversion("EarnedGC")), "");
    EXPECT_FALSE(ConfirmUsable());
    // An edit that ends on an error is cleared.
    ASSERT_TRUE(Runtime::Driver::Type(Conversion("EnteredCoins"), "1100"));
    EXPECT_EQ(Runtime::Driver::Find(Conversion("EnteredCoins"))->GetComponent<Runtime::InputField>()->GetText(), "");
    EXPECT_FALSE(IsShown(Conversion("ErrorBox")));
}

TEST_F(ConversionTest, BelowTheSmallestBalanceNothingCanBeTyped) {
    for (int coins : {99, 100}) {
        SCOPED_TRACE(coins);
        Open(coins);
        // One Dizud Eroz costs 100 coins, so 99 locks the field and 100 is the first balance that
        // opens it.
        const bool enough = coins >= 100;
        EXPECT_EQ(ReadText(Conversion("errorCoinConversionText")), enough ? "" : "Insufficient Coins for Conversion.");
        EXPECT_EQ(Runtime::Driver::Find(Conversion("EnteredCoins"))->GetComponent<Runtime::InputField>()->interactable,
                  enough);
    }
}

// The reply's balances, 700 and 12, are shown as they come and are not worked out from the 1000
// coins at the start.
TEST_F(ConversionTest, AfterTheAdvertisementTheTypedTextConvertsAndBothBalancesFollow) {
    AttachAds();
    SetReplyFor("/api/reward/changeCoinIntoGamerCash", 200,
                R"({"status":true,"response_code":200,"updatedCoins":700,"updatedGamerCash":12})");
    Open(1000);
    TypeAmount("0300");
    ASSERT_TRUE(Tap(Conversion("CC_Confirm_Btn")));
    EXPECT_TRUE(RequestsTo("/api/reward/changeCoinIntoGamerCash").empty()) << "nothing before the advertisement";
    ads.End(AdOutcome::Completed);
    Answer();
    // The text goes out as typed, leading zero included, not as the number 300.
    EXPECT_EQ(Bodies("/api/reward/changeCoinIntoGamerCash"), std::vector<std::string>{"numOfCoins=0300"});
    EXPECT_EQ(ReadText(At("Header/Coins/Coins_Homescreen_Text")), "700");
    EXPECT_EQ(ReadText(At("Header/DizudEroz/Gamercash_Homescreen_Text")), "12");
    EXPECT_EQ(ReadText(Conversion("coinBalanceText")), "700");
    // The reply holds no earned amount, so the 3 comes from the typed 0300 at 100 coins each.
    EXPECT_EQ(ReadText("Overlay/WinPopUpClones/WinPopUp/Amt_Txt"), "3 Dizud Eroz");
    EXPECT_EQ(ReadText(Conversion("EarnedGC")), "");
    EXPECT_FALSE(IsShown(Conversion("CoinSuccessPanel"))) << "the reward pop-up announces it";
}

TEST_F(ConversionTest, TheSuccessPanelsDoneClosesItAndTheConversion) {
    Open(1000);
    ASSERT_TRUE(Home().BlackPanel);
    Home().BlackPanel->SetActive(true);
    Runtime::Node* panel = Runtime::Driver::Find(Conversion("CoinSuccessPanel"));
    // The second round shows the panel after it has been closed once, so a scale left over from
    // closing would fail the check on localScale.
    for (int shown = 0; shown < 2; ++shown) {
        Home().Pop(Runtime::Driver::Find("HomeScene/Home/CoinConvertPanel"), 1);
        Frames(0.7f);
        panel->SetActive(true);
        // Called directly, because a conversion made through the screen leaves this panel hidden
        // and uses the reward pop-up.
        panel->GetComponent<CoinSuccessScript>()->renderCoinSuccessModel(12);
        Frame();
        EXPECT_EQ(ReadText(Conversion("CoinSuccessPanel/Card/convertedCoinsText")), "12 Dizud Eroz");
        EXPECT_EQ(panel->rect.localScale.x, 1.f) << "shown again, it is whole";
        ASSERT_TRUE(Tap(Conversion("CoinSuccessPanel/Card/Done_Btn")));
        Frames(0.7f);
        EXPECT_FALSE(IsShown(Conversion("CoinSuccessPanel")));
        EXPECT_FALSE(Home().BlackPanel->ActiveSelf());
        EXPECT_FALSE(IsShown("HomeScene/Home/CoinConvertPanel")) << "the conversion pops out";
    }
}

// Three attempts on one open panel: a skipped advertisement, a refusal, and a reply that is not
// JSON. The refusal arrives with HTTP 200, so the status in the body has to decide, not the HTTP
// code.
TEST_F(ConversionTest, ARefusalOrASkippedAdvertisementLeavesTheBalances) {
    AttachAds();
    SetReplyFor("/api/reward/changeCoinIntoGamerCash", 200,
                R"({"status":false,"response_code":400,"message":"Insufficient Coins"})");
    Open(1000);
    TypeAmount("300");
    ASSERT_TRUE(Tap(Conversion("CC_Confirm_Btn")));
    ads.End(AdOutcome::Skipped);
    Frames(0.5f);
    EXPECT_TRUE(RequestsTo("/api/reward/changeCoinIntoGamerCash").empty());
    EXPECT_TRUE(ConfirmUsable()) << "the player may try again";
    ASSERT_TRUE(Tap(Conversion("CC_Confirm_Btn")));
    ads.End(AdOutcome::Completed);
    Answer();
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "Invalid Conversion");
    // The header still has its 2500 from loading and the constants the 1000 from Open, so a write
    // to either by the refused conversion would show.
    EXPECT_EQ(ReadText(At("Header/Coins/Coins_Homescreen_Text")), "2500");
    EXPECT_EQ(GameConstants::Current().totalCoins, 1000);
    EXPECT_FALSE(IsShown("Overlay/ProgressLoading/loaderPanel"));

    // A reply that cannot be read ends the conversion as well: the loader goes at once.
    SetReplyFor("/api/reward/changeCoinIntoGamerCash", 502, "<html>Bad gateway</html>");
    Runtime::Driver::Find("Overlay/ErrorPopup/errorPanel")->SetActive(false);  // read and closed
    TypeAmount("300");
    ASSERT_TRUE(Tap(Conversion("CC_Confirm_Btn")));
    ads.End(AdOutcome::Completed);
    Answer();
    EXPECT_FALSE(IsShown("Overlay/ProgressLoading/loaderPanel"));
    EXPECT_EQ(GameConstants::Current().totalCoins, 1000);
}

// --- the free-coins gift ---------------------------------------------------------------------

TEST_F(RewardsTest, GiftPaysTheServersCoinsAfterTheAdvertisement) {
    const struct {
        AdOutcome outcome;
        int code;
        std::string body;
        // What the screen must show afterwards. The adverts left read 4 in every row, so it is the
        // coins that tell a paid gift, 1050, from an unpaid one, 2500. An empty error means that
        // no error panel may appear, as for the unreadable reply.
        std::string coins, left, error;
    } cases[] = {
        {AdOutcome::Completed, 200,
         R"({"status":true,"response_code":200,"response":{"youWon":50,"updatedCoins":1050,"adsLeft":4}})", "1050", "4",
         ""},
        {AdOutcome::Completed, 200, R"({"status":false,"response_code":400,"message":"No gift advertisements are left"})",
         "2500", "4", "No gift advertisements are left"},
        {AdOutcome::Skipped, 200, "{}", "2500", "4", ""},
        {AdOutcome::Completed, 502, "<html>Bad gateway</html>", "2500", "4", ""},  // not readable
    };
    AttachAds();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        SetReplyFor("/api/reward/updateAdsCoins", c.code, c.body);
        LoadHome();
        // The recorded requests add up over the rows of the table, so the check below compares the
        // growth, not the total.
        const std::size_t before = RequestsTo("/api/reward/updateAdsCoins").size();
        ASSERT_TRUE(Tap(At("Header/Coins/AddCoins_Btn")));
        Frame();
        ASSERT_TRUE(Tap(At("FreeCoinPanel/Card/Gift_Btn")));
        Frames(0.6f);
        ASSERT_FALSE(ads.shown.empty());
        EXPECT_EQ(ads.shown.back(), AdPlacement::Gift);
        ads.End(c.outcome);
        Answer();
        // True when the advertisement was watched to its end, which is what sends the request. The
        // refused and the unreadable rows count here as well, though they bring no coins.
        const bool paid = c.outcome == AdOutcome::Completed;
        EXPECT_EQ(RequestsTo("/api/reward/updateAdsCoins").size(), before + (paid ? 1 : 0));
        EXPECT_EQ(ReadText(At("Header/Coins/Coins_Homescreen_Text")), c.coins);
        EXPECT_EQ(ReadText(At("FreeCoinPanel/Card/GiftAdsLeft_Txt")), c.left);
        if (c.coins == "1050") {
            // The pop-up names the 50 coins won, from youWon, and not the new balance of 1050.
            EXPECT_EQ(ReadText("Overlay/WinPopUpClones/WinPopUp/Amt_Txt"), "50 Coins");
        }
        EXPECT_EQ(IsShown("Overlay/ErrorPopup/errorPanel"), !c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "Gifts");
        }
        // Holds for all four outcomes: a skipped, refused or unreadable gift must disarm just as a
        // paid one does.
        EXPECT_FALSE(Gift::instance->Armed()) << "ready for the next gift";
    }
}

// --- the leaderboard prize claim -------------------------------------------------------------

// Three prize rows and the claim behaviour, as the leaderboard's prize screen holds them.
struct PrizeRows {
    // Handles turn false once their row is destroyed, which lets a test ask whether a row still
    // exists.
    std::vector<Runtime::Handle<RewardsItemScripts>> rows;
    // A plain pointer is enough here: the claim sits beside the rows under the same list, so
    // destroying rows leaves it alone.
    ClaimPrizeAD* claim = nullptr;
};

// Builds the rows in code under a node of the loaded scene, so it is called after LoadHome and
// again after each new load. Row i holds the amount 10 * (i + 1) and the id "PRZ" + i, so row 1 is
// worth 20 and has PRZ1; the different values show which row a claim used.
PrizeRows MakePrizeRows(Runtime::Node& parent) {
    PrizeRows made;
    Runtime::Node& list = parent.CreateChild("Prizes");
    list.rect.anchorMin = {0, 0};
    list.rect.anchorMax = {1, 1};
    for (int i = 0; i < 3; ++i) {
        Runtime::Node& row = list.CreateChild("Prize" + std::to_string(i));
        row.rect.sizeDelta = {400, 100};
        // Puts the rows at 300, 150 and 0. With a height of 100 they stay 50 apart, so a tap on
        // one button cannot land on another row.
        row.rect.anchoredPosition = {0, 300.f - 150.f * float(i)};
        auto& amount = row.CreateChild("RewardAmt").AddComponent<Runtime::Text>();
        amount.text = std::to_string(10 * (i + 1));
        auto& id = row.CreateChild("rewardID").AddComponent<Runtime::Text>();
        id.text = "PRZ" + std::to_string(i);
        Runtime::Node& button = row.CreateChild("Claim_Btn");
        button.rect.sizeDelta = {200, 80};
        button.AddComponent<Runtime::Image>().raycastTarget = true;
        auto& script = row.AddComponent<RewardsItemScripts>();
        script.RewardAmt = &amount;
        script.rewardID = &id;
        script.Claim_Btn = &button.AddComponent<Runtime::Button>();
        made.rows.emplace_back(&script);
    }
    made.claim = &list.CreateChild("ClaimPrizeAD").AddComponent<ClaimPrizeAD>();
    // Disabled is the idle state, and the tests expect the claim to return to it after a reply.
    made.claim->SetEnabled(false);
    return made;
}

TEST_F(RewardsTest, ClaimingAPrizeSendsThatRowsIdAndRemovesOnlyThatRow) {
    const struct {
        std::string body;
        bool paid;
    } cases[] = {
        {R"({"status":true,"response_code":200,"response":{"updated_gc":60}})", true},
        {R"({"status":false,"response_code":409,"message":"This prize has already been claimed"})", false},
    };
    AttachAds();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        SetReplyFor("/api/reward/claimRewards", 200, c.body);
        LoadHome();
        PrizeRows prizes = MakePrizeRows(*Runtime::Driver::Find("HomeScene"));
        Frame();
        const std::size_t before = RequestsTo("/api/reward/claimRewards").size();
        // The middle row is claimed so that a neighbour on either side can show that it was left
        // alone.
        ASSERT_TRUE(Tap(prizes.rows[1]->Claim_Btn->node()));
        Frames(0.6f);
        ASSERT_FALSE(ads.shown.empty());
        EXPECT_EQ(ads.shown.back(), AdPlacement::ClaimPrize);
        ads.End(AdOutcome::Completed);
        Answer();
        // An ASSERT, because the next line uses before as an index and needs that request to
        // exist.
        ASSERT_EQ(RequestsTo("/api/reward/claimRewards").size(), before + 1);
        EXPECT_EQ(RequestsTo("/api/reward/claimRewards")[before].body, "rewardId=PRZ1");
        EXPECT_EQ(bool(prizes.rows[1]), !c.paid);
        EXPECT_TRUE(prizes.rows[0] && prizes.rows[2]);
        EXPECT_FALSE(prizes.claim->Enabled()) << "ready for the next claim";
        if (c.paid) {
            EXPECT_EQ(ReadText(At("Header/DizudEroz/Gamercash_Homescreen_Text")), "60");
            // The 20 is the row's own amount; the reply carries just the new balance, 60.
            EXPECT_EQ(ReadText("Overlay/WinPopUpClones/WinPopUp/Amt_Txt"), "20 Dizud Eroz");
        } else {
            EXPECT_FALSE(IsShown("Overlay/ErrorPopup/errorPanel")) << "nothing is shown";
        }
    }
}

// While a claim waits for its advertisement and its reply, no row can be claimed; a reply
// that comes after the list was reloaded (the row gone) still shows the prize and the balance.
TEST_F(RewardsTest, AClaimLocksEveryClaimAndItsLateReplyIsShown) {
    SetReplyFor("/api/reward/claimRewards", 200, R"({"status":true,"response_code":200,"response":{"updated_gc":80}})");
    AttachAds();
    LoadHome();
    PrizeRows prizes = MakePrizeRows(*Runtime::Driver::Find("HomeScene"));
    Frame();
    ASSERT_TRUE(Tap(prizes.rows[2]->Claim_Btn->node()));
    Frames(0.6f);
    for (auto& row : prizes.rows) EXPECT_FALSE(row->Claim_Btn->interactable) << "locked while the claim runs";
    // The tap on another row must fail too, since the claim locks all the rows and not just its
    // own.
    EXPECT_FALSE(Tap(prizes.rows[0]->Claim_Btn->node()));
    // The list reloads meanwhile: its rows go.
    for (auto& row : prizes.rows) row->node().Destroy();
    // Lets the destruction take effect before the advertisement ends, so the reply finds no row.
    Frame();
    ads.End(AdOutcome::Completed);
    Answer();
    // The row is gone by now, so its id, and the 30 shown next, must have been taken from it
    // earlier.
    EXPECT_EQ(RequestsTo("/api/reward/claimRewards").back().body, "rewardId=PRZ2");
    EXPECT_EQ(ReadText("Overlay/WinPopUpClones/WinPopUp/Amt_Txt"), "30 Dizud Eroz");
    EXPECT_EQ(ReadText(At("Header/DizudEroz/Gamercash_Homescreen_Text")), "80");
    EXPECT_FALSE(prizes.claim->Enabled()) << "ready for the next claim";
}

}  // namespace
}  // namespace RewardsTesting
