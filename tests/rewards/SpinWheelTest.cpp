// The spin wheel: the landing angle and the prize, the credits of free and ad spins, the
// doubling after an advertisement, the counts line, and replies that do not fit the wheel.
#include <gtest/gtest.h>

#include <cmath>

#include "rewards/SpinWheel.h"
#include "runtime/core/Wiring.h"
#include "tests/rewards/RewardsFixture.h"

namespace RewardsTesting {
namespace {

// The spin array is spliced in as raw JSON, so a caller can pass one that is too short or too long
// for the wheel. The winning number counts from 1: with the default array, 4 means the label "75".
std::string SpinReply(int winning, int freeLeft, int adsLeft, bool showSpin = true,
                      const std::string& spin = "[10,25,50,75,100,150,250,500]") {
    return R"({"status":true,"response_code":200,"response":{"spin":)" + spin + R"(,"showSpin":)" +
           (showSpin ? "true" : "false") + R"(,"winningNumber":)" + std::to_string(winning) +
           R"(,"free_spin_left":)" + std::to_string(freeLeft) + R"(,"ads_spin_left":)" + std::to_string(adsLeft) + "}}";
}

class SpinWheelTest : public RewardsTest {
protected:
    // The reply to the credit request is set up here too, because SpinAndLand triggers that
    // request later. Its 4321 is unrelated to the prizes, so a header that shows it must have
    // taken it from the reply and not from adding up locally.
    void Open(const std::string& reply) {
        SetReplyFor("/api/auth/getSpinWheel", 200, reply);
        SetReplyFor("/api/reward/updateSpinCoins", 200, R"({"status":true,"response_code":200,"updatedCoins":4321})");
        LoadHome();
        const auto tapped = Tap(At("Dock/Spin_Btn"));
        ASSERT_TRUE(tapped) << tapped.reason;
        Answer();
    }
    // Needs Open first. The frames must outlast the turn of the wheel, since the prize is credited
    // on landing; Answer then delivers the reply to that credit.
    void SpinAndLand() {
        ASSERT_TRUE(Tap(Wheel("SpinStart")));
        Frames(4.2f);
        Answer();
    }
    static SpinWheel& TheWheel() { return *SpinWheel::sw; }
    // The path must name an existing node. A node without a button counts as not interactable.
    static bool Interactable(const std::string& path) {
        auto* b = Runtime::Driver::Find(path)->GetComponent<Runtime::Button>();
        return b && b->interactable;
    }
};

// The expected angles lie 45 degrees apart, starting at 22: segment 4 is 22 + 3 * 45 = 157 and
// segment 8 is 22 + 7 * 45 = 337.
TEST_F(SpinWheelTest, LandsOnTheChosenSegmentAndCreditsItsLabel) {
    const struct {
        int winning;
        float angle;
        std::string prize;
    } cases[] = {{1, 22, "10"}, {4, 157, "75"}, {8, 337, "500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winning);
        // Recorded requests pile up over the loop, so each round remembers the count and then
        // looks only at the entry it added.
        const std::size_t before = Bodies("/api/reward/updateSpinCoins").size();
        Open(SpinReply(c.winning, 1, 3));
        EXPECT_EQ(ReadText(Wheel("Wheel/Prize8")), "500");
        SpinAndLand();
        // fmod keeps the sign of its first argument. The added turn lifts a negative rest into
        // range and the outer fmod folds it back below 360: -338 becomes 22, and 1822 becomes 22,
        // then 382, then 22.
        const float at = std::fmod(std::fmod(TheWheel().node().rect.rotationZ, 360.f) + 360.f, 360.f);
        EXPECT_NEAR(at, c.angle, 0.01f);
        EXPECT_EQ(ReadText(Wheel("SpinPopUp/WinCoinAmt")), c.prize);
        EXPECT_TRUE(IsShown(Wheel("SpinPopUp")));
        ASSERT_EQ(Bodies("/api/reward/updateSpinCoins").size(), before + 1);
        EXPECT_EQ(Bodies("/api/reward/updateSpinCoins")[before], "numOfCoins=" + c.prize + "&isAds=false&isSeenAds=false");
        EXPECT_EQ(ReadText(Wheel("free_Spin_Count_txt")), "0");
        EXPECT_EQ(ReadText(At("Header/Coins/Coins_Homescreen_Text")), "4321") << "the server's balance";
    }
}

// Only the label doubles, from 75 to 150. The second request repeats the single prize of 75 and
// marks the doubling with isSeenAds=true, so sending 150 there would be a different report.
TEST_F(SpinWheelTest, DoublingAfterTheAdvertisementShowsTwiceAndReportsThePrizeAgain) {
    AttachAds();
    Open(SpinReply(4, 1, 0));
    SpinAndLand();
    ASSERT_TRUE(Tap(Wheel("SpinPopUp/WatchAdBtn")));
    ASSERT_EQ(ads.shown, std::vector<AdPlacement>{AdPlacement::SpinDouble});
    // The advertisement stays open until the test ends it, and completing it is what sends the
    // second request.
    ads.End(AdOutcome::Completed);
    Answer();
    EXPECT_EQ(ReadText(Wheel("SpinPopUp/WinCoinAmt")), "150");
    EXPECT_EQ(Bodies("/api/reward/updateSpinCoins"),
              (std::vector<std::string>{"numOfCoins=75&isAds=false&isSeenAds=false",
                                        "numOfCoins=75&isAds=false&isSeenAds=true"}));
    EXPECT_FALSE(IsShown(Wheel("SpinPopUp/WatchAdBtn"))) << "a prize doubles once";
    EXPECT_TRUE(Interactable(Wheel("SpinWheel_Back_Btn")));
    EXPECT_TRUE(IsShown(Wheel("Ad_SpinWheelPanel/ShowNull_Txt"))) << "the status check ran: nothing left";
}

// With no free spins and two ad spins the wheel opens covered. One completed advertisement
// uncovers it for a spin, which takes the count from 2 to 1 and is credited with isAds=true.
TEST_F(SpinWheelTest, AdSpinsNeedAnAdvertisementAndCountDown) {
    AttachAds();
    Open(SpinReply(2, 0, 2));
    EXPECT_EQ(ReadText(Wheel("ads_Spin_Count_txt")), "Your 2 ads spin Left.");
    EXPECT_TRUE(IsShown(Wheel("Ad_SpinWheelPanel")));
    EXPECT_TRUE(IsShown(Wheel("BlackPanel")));
    EXPECT_FALSE(Tap(Wheel("SpinStart"))) << "covered until an advertisement was watched";

    // A skipped advertisement unlocks nothing and leaves the watch button usable.
    ASSERT_TRUE(Tap(Wheel("Ad_SpinWheelPanel/WatchAds_Btn")));
    ads.End(AdOutcome::Skipped);
    // The wait gives a panel that was wrongly told to close the time to vanish, so the next check
    // cannot pass just because it is still on its way out.
    Frames(0.6f);
    EXPECT_TRUE(IsShown(Wheel("Ad_SpinWheelPanel")));
    EXPECT_TRUE(Interactable(Wheel("Ad_SpinWheelPanel/WatchAds_Btn")));

    ASSERT_TRUE(Tap(Wheel("Ad_SpinWheelPanel/WatchAds_Btn")));
    ads.End(AdOutcome::Completed);
    Frames(0.6f);
    EXPECT_FALSE(IsShown(Wheel("Ad_SpinWheelPanel")));
    EXPECT_FALSE(IsShown(Wheel("BlackPanel")));
    SpinAndLand();
    // The comparison is exact: the label reads "Left." on opening and "left." after a spin.
    EXPECT_EQ(ReadText(Wheel("ads_Spin_Count_txt")), "Your 1 ads spin left.");
    EXPECT_EQ(Bodies("/api/reward/updateSpinCoins"),
              std::vector<std::string>{"numOfCoins=25&isAds=true&isSeenAds=false"});
    EXPECT_FALSE(IsShown(Wheel("SpinPopUp/WatchAdBtn"))) << "an ad spin's prize cannot be doubled";
}

TEST_F(SpinWheelTest, WithNothingLeftTheWatchButtonTurnsOffAndBackCloses) {
    Open(SpinReply(3, 0, 0));
    EXPECT_TRUE(IsShown(Wheel("Ad_SpinWheelPanel/ShowNull_Txt")));
    EXPECT_FALSE(IsShown(Wheel("Ad_SpinWheelPanel/ShowAd_Txt")));
    EXPECT_FALSE(Interactable(Wheel("Ad_SpinWheelPanel/WatchAds_Btn")));
    ASSERT_TRUE(Tap(Wheel("Ad_SpinWheelPanel/AdBack_Btn")));
    Frames(0.7f);
    EXPECT_FALSE(IsShown(At("SpinWheelPanel")));
}

// AttachAds is left out on purpose. The tap itself succeeds, but the prize stays 75 and the
// landing remains the one credit request.
TEST_F(SpinWheelTest, WithoutAnAdvertisementServiceTheWatchButtonsDoNothing) {
    Open(SpinReply(4, 1, 3));
    SpinAndLand();
    ASSERT_TRUE(Tap(Wheel("SpinPopUp/WatchAdBtn")));
    Answer();
    EXPECT_EQ(ReadText(Wheel("SpinPopUp/WinCoinAmt")), "75");
    EXPECT_EQ(Bodies("/api/reward/updateSpinCoins").size(), 1u);
}

// Replies the wheel cannot land on never lock it: spinning is off, the back button closes.
TEST_F(SpinWheelTest, RepliesThatDoNotFitTheWheelLeaveItClosable) {
    // The winning number must lie within 1 to 8 and have a prize. Nine is refused even when ten
    // prizes are sent, because the wheel has eight segments; 8 with the same ten prizes lands on
    // the label "8".
    const struct {
        std::string reply;
        bool spinnable;
    } cases[] = {
        {SpinReply(0, 1, 3), false},
        {SpinReply(9, 1, 3), false},
        {SpinReply(9, 1, 3, true, "[1,2,3,4,5,6,7,8,9,10]"), false},
        {SpinReply(3, 1, 3, true, "[10,20]"), false},                    // no prize on segment 3
        {SpinReply(8, 1, 3, true, "[1,2,3,4,5,6,7,8,9,10]"), true},      // the first eight fill the wheel
        {SpinReply(5, 1, 3, false), false},                              // the server says not now
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Open(c.reply);
        EXPECT_EQ(Interactable(Wheel("SpinStart")), c.spinnable);
        EXPECT_TRUE(Interactable(Wheel("SpinWheel_Back_Btn")));
        if (c.spinnable) {
            SpinAndLand();
            EXPECT_EQ(ReadText(Wheel("SpinPopUp/WinCoinAmt")), "8");
        }
        // After a landing the popup is in front, so the way out leads through its own back button;
        // otherwise the wheel's button is used. Both must end with the panel hidden.
        ASSERT_TRUE(Tap(c.spinnable ? Wheel("SpinPopUp/PopUpBack_Btn") : Wheel("SpinWheel_Back_Btn")));
        Frames(0.7f);
        EXPECT_FALSE(IsShown(At("SpinWheelPanel")));
    }
}

// Every view of the reward panels gets all its fields from the scene, the stand-in's too.
TEST_F(RewardsTest, TheRewardPanelsAreFullyWired) {
    DeploymentSettings::Current().rewardedAds = "stand-in";
    LoadHome();
    ASSERT_TRUE(Runtime::Driver::Find("Overlay/Adverts/AdPanel"));
    // The space after "SpinWheel " and "Redeem " keeps those entries from matching longer names
    // that begin alike, such as SpinWheelCongoPanel.
    const char* views[] = {"SpinWheel ", "SpinWheelCongoPanel", "AdSpin", "CoinConvertScript", "Redeem ",
                           "VoucherDetails", "UserDetails", "TransHistory", "StandInAdService"};
    // The scan covers the whole scene, but only faults that mention one of the listed views fail
    // the test.
    for (const std::string& fault : Runtime::UnwiredFields(Runtime::World::Current().SceneRoot()))
        for (const char* view : views) EXPECT_EQ(fault.find(view), std::string::npos) << fault;
}

}  // namespace
}  // namespace RewardsTesting
