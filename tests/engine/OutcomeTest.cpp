// How a match ends on two devices playing a hosted contest: who decides, what each device
// uploads, and the panel each shows once the contest's verdict has come.
#include <gtest/gtest.h>

#include "engine/GameController.h"
#include "scenes/testing/MatchDevices.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Testing;

namespace {

// Uploads are written in the order they arrived, so the tests that compare this text also check
// which device reported first.
std::string Describe(const std::vector<FakeContest::Upload>& uploads) {
    std::string s;
    for (auto& u : uploads)
        s += "device " + std::to_string(u.device) + " result " + u.result + " reason " + u.reason +
             (u.isMoveExhausted ? " exhausted" : "") + "; ";
    return s;
}

// Device 1 never touches the screen; device 0 rolls and picks as soon as it can.
void PlayUntilDecided(MatchDevices& m) {
    auto active = [&] { return m.Controller(0).gameStatus == GameController::GameStatus::Active; };
    // At most 1000 rounds of 0.25 s, or 250 s of play. A match that does not end fails the checks
    // that follow and does not hang the test.
    for (int i = 0; i < 1000 && active(); ++i) {
        // When the dice refuses the tap, a token may be waiting to be picked, so the four are
        // tried in order until one accepts.
        if (m.View(0).onTurn && !m.TapDice(0))
            for (int t = 1; t <= 4 && !m.TapToken(0, "BM" + std::to_string(t)); ++t) {
            }
        m.StepSeconds(0.25);
    }
}

}  // namespace

// The winner's upload comes first and the other device follows with its own loss, both with reason
// 3. The panels then show the verdict, with fireworks for the winner alone.
TEST(Outcome, FourthTokenHomeWinsAndBothSidesReportReasonThree) {
    MatchDevices m;
    FakeContest contest;
    m.PlayHosted(contest);
    for (int t = 1; t <= 3; ++t) m.Place(0, t, 56);
    // 53 + 3 = 56, the home index. The other three are already home, so this is the only token
    // that can move and it goes without being tapped.
    m.Place(0, 4, 53);
    m.ScriptDice(0, {3});
    ASSERT_TRUE(m.TapDice(0));
    m.Settle();
    m.StepSeconds(1);

    EXPECT_EQ(Describe(contest.Uploads()), "device 0 result 1 reason 3; device 1 result 2 reason 3; ");
    EXPECT_EQ(m.Result(0), GameResultState::Win);
    EXPECT_EQ(m.Panels(0).result, "Win");
    EXPECT_TRUE(m.Panels(0).fireworks);
    EXPECT_EQ(m.Result(1), GameResultState::Loss);
    EXPECT_EQ(m.Panels(1).result, "Loss");
    EXPECT_EQ(m.Panels(1).lostReason, "Lost");
    EXPECT_FALSE(m.Panels(1).fireworks);
}

// The device that lets its turns run out declares its own loss, so its upload comes before the
// winner's. Both carry reason 5, but only the loser's is marked as exhausted.
TEST(Outcome, LivesGoneLoseAsMoveExhaustedAndTheOtherWinsWithAutoExit) {
    MatchDevices m;
    FakeContest contest;
    m.PlayHosted(contest);
    PlayUntilDecided(m);
    m.Settle();
    m.StepSeconds(1);

    EXPECT_EQ(Describe(contest.Uploads()), "device 1 result 2 reason 5 exhausted; device 0 result 1 reason 5; ");
    EXPECT_EQ(m.Panels(1).result, "MoveExhausted");
    EXPECT_EQ(m.Panels(1).lostReason, "AutoExit");
    EXPECT_EQ(m.Panels(0).result, "Win");
    EXPECT_EQ(m.Panels(0).lostReason, "AutoExit");
    EXPECT_EQ(contest.Winner(), 0);
}

TEST(Outcome, QuittingLosesWithReasonTwoAndTheOtherSeesLeft) {
    MatchDevices m;
    FakeContest contest;
    m.PlayHosted(contest);
    // The top menu's tab, its exit menu, the quit button, and yes in the confirmation.
    for (const char* control : {"topBarBtn", "ExitPanelBtn", "ExitBtn", "YesQuit_Btn"}) {
        ASSERT_TRUE(m.TapNamed(1, control)) << control;
        // Gives the next control time to come up before it is tapped.
        m.StepSeconds(0.6);
    }
    m.StepSeconds(1);

    EXPECT_EQ(Describe(contest.Uploads()), "device 1 result 2 reason 2; device 0 result 1 reason 2; ");
    EXPECT_EQ(m.Panels(1).result, "Loss");
    EXPECT_EQ(m.Panels(1).lostReason, "Left");
    EXPECT_EQ(m.Panels(0).result, "Win");
    EXPECT_EQ(m.Panels(0).lostReason, "Left");
    bool bannerShown = false;
    // The banner belongs to device 0's scene, so it is read from within that device's run.
    m.Run(0, [&] { bannerShown = m.Controller(0).PlayerLeft->ActiveSelf(); });
    EXPECT_TRUE(bannerShown);
}

// The 60 s allowance belongs to the match and not to one absence. The first absence uses about 20
// s, so the second starts near 40 s, and when that is gone the waiting device wins with reason 1.
TEST(Outcome, AbsenceAllowanceLastsTheWholeMatchAndTheWaitEndsInAWin) {
    MatchDevices m;
    FakeContest contest;
    m.PlayHosted(contest);
    auto& away = m.Room().Player(1);
    RecordingPanels& waiting = m.Panels(0);

    // Going silent stops the beacons without leaving the room, so the device can still receive
    // events.
    away.silent = true;
    ASSERT_TRUE(m.Devices().StepUntil([&] { return waiting.pauseOpen; }, 4));
    m.StepSeconds(0.1);
    ASSERT_FALSE(waiting.pauseTimes.empty());
    EXPECT_NEAR(waiting.pauseTimes.front(), 60, 0.1) << "the first countdown starts from the whole allowance";
    // From 60 down to 40 takes about 20 s, well within the limit of 30.
    ASSERT_TRUE(m.Devices().StepUntil([&] { return waiting.pauseTimes.back() <= 40; }, 30));
    away.silent = false;
    ASSERT_TRUE(m.Devices().StepUntil([&] { return !waiting.pauseOpen; }, 1)) << "the next beacon closes it";
    EXPECT_EQ(m.Controller(0).gameStatus, GameController::GameStatus::Active);

    // Five seconds of presence must neither refill the allowance nor use it up.
    m.StepSeconds(5);
    // Cleared so that the front entry is the first value of the second countdown.
    waiting.pauseTimes.clear();
    away.silent = true;
    ASSERT_TRUE(m.Devices().StepUntil([&] { return !waiting.pauseTimes.empty(); }, 4));
    EXPECT_NEAR(waiting.pauseTimes.front(), 40, 0.6) << "the second countdown starts from what was left";
    ASSERT_TRUE(m.Devices().StepUntil([&] { return waiting.result == "Win"; }, 45));

    // The absent device still hears event 17 and reports its loss before the status reply
    // comes back to the waiting one.
    EXPECT_EQ(Describe(contest.Uploads()), "device 1 result 2 reason 1; device 0 result 1 reason 1; ");
    EXPECT_EQ(m.Panels(1).result, "Loss");
}

// A device that was away when the contest was decided learns the result on resuming. It has to
// show the loss but must not upload one, since the contest already has its verdict.
TEST(Outcome, ResumingAfterTheOpponentWonShowsTheLossWithoutReportingIt) {
    MatchDevices m;
    FakeContest contest;
    m.PlayHosted(contest);
    contest.Decide(0);
    // False means that the app has come back to the foreground.
    m.Run(1, [&] { m.Controller(1).OnApplicationPause(false); });
    m.StepSeconds(1);

    EXPECT_EQ(m.Panels(1).result, "Loss");
    EXPECT_EQ(m.Result(1), GameResultState::Loss);
    EXPECT_TRUE(contest.Uploads().empty()) << Describe(contest.Uploads());
}

// With no answer from the backend, the device falls back on its own result after 10 s and marks it
// as still being sent. Once the verdict arrives, the same panel is confirmed and the fireworks
// start.
TEST(Outcome, WhileTheBackendIsDownThePanelShowsWhatTheDeviceKnowsUntilTheVerdict) {
    MatchDevices m;
    FakeContest contest;
    m.PlayHosted(contest);
    contest.down = true;
    for (int t = 1; t <= 3; ++t) m.Place(0, t, 56);
    // 55 + 1 = 56, so the next roll wins.
    m.Place(0, 4, 55);
    m.ScriptDice(0, {1});
    ASSERT_TRUE(m.TapDice(0));
    m.Settle();
    m.StepSeconds(5);
    EXPECT_EQ(m.Panels(0).result, "") << "no panel before the upload has gone unanswered for 10 s";
    // 5 s and 6 s make 11 s, just past the wait of 10 s.
    m.StepSeconds(6);
    EXPECT_EQ(m.Panels(0).result, "Win");
    EXPECT_TRUE(m.Panels(0).stillSending);
    EXPECT_FALSE(m.Panels(0).fireworks) << "the win is not confirmed yet";

    // Each device has its own unanswered upload, so the backend is restored on both in turn.
    for (int d = 0; d < 2; ++d) m.Run(d, [&] { contest.Restore(d); });
    m.StepSeconds(1);
    EXPECT_FALSE(m.Panels(0).stillSending);
    EXPECT_EQ(m.Panels(0).result, "Win");
    EXPECT_TRUE(m.Panels(0).fireworks);
    EXPECT_EQ(m.Panels(1).result, "Loss");
    // One upload from each device: the wait must not have added a second.
    EXPECT_EQ(Describe(contest.Uploads()), "device 0 result 1 reason 3; device 1 result 2 reason 3; ");
}
