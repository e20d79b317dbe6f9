// The turn timer, its rings, lives and the automatic moves of a timed-out turn.
#include "tests/engine/MatchFixture.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Testing;

using Timer = MatchFixture;

namespace {
bool IsGreen(const Runtime::Image& i) { return i.color.r == 0 && i.color.g == 1; }
bool IsRed(const Runtime::Image& i) { return i.color.r == 1 && i.color.g == 0; }
}  // namespace

TEST(TimerRing, ColourFollowsTheFillWithABandThatKeepsIt) {
    struct Case {
        float fill;
        bool startRed;
        bool red;
    } cases[] = {
        {1.0f, true, false}, {0.4f, true, false},  {0.35f, true, true},   {0.35f, false, false},
        {0.3f, false, true}, {0.0f, false, true},  {-0.01f, false, false}, {1.5f, true, false},
        {1.6f, true, true},
    };
    for (const Case& c : cases) {
        Runtime::Image ring;
        ring.color = c.startRed ? Runtime::Color{1, 0, 0, 1} : Runtime::Color{0, 1, 0, 1};
        GameController::ApplyRingColour(ring, c.fill);
        EXPECT_EQ(IsRed(ring), c.red) << c.fill;
        EXPECT_EQ(IsGreen(ring), !c.red) << c.fill;
    }
}

TEST_F(Timer, RingCountsDownAndStreamsItsFill) {
    Seconds(10.5);  // 4.5 s left: f = 0.3
    EXPECT_NEAR(gc->SelffillImg->fillAmount, 0.3f, 0.01f);
    EXPECT_TRUE(IsRed(*gc->SelffillImg));
    auto fills = SentWith(GameController::TimerEvent);
    ASSERT_GT(fills.size(), 600u) << "one per frame";
    EXPECT_NEAR(*(*fills.back()->content.AsArray())[0].AsFloat(), gc->SelffillImg->fillAmount, 1e-6);
}

TEST_F(Timer, IdlePlayerLosesALifePerTurnAndTheSixthTimeOutLoses) {
    // The opponent hands the turn straight back every time.
    std::size_t seen = 0;
    for (int turn = 1; turn <= 6; ++turn) {
        Seconds(15.7);  // the check after each hand-over may hold the clock until the next beacon
        Seconds(0.6);  // the automatic roll of 1 finds nothing open: the turn passes
        auto passes = SentWith(GameController::PlayerTurnEventCode);
        ASSERT_EQ(passes.size(), seen + 1) << "turn " << turn;
        seen = passes.size();
        EXPECT_EQ(gc->RemainingChances, 5 - turn);
        if (turn < 6) PeerSends(GameController::PlayerTurnEventCode, EventArray{PlayerRef{1}});
        Frames(2);
    }
    std::vector<int> removed;
    for (auto* s : SentWith(GameController::LifeToRemoveEvent)) removed.push_back(Int(s->content, 0));
    EXPECT_EQ(removed, (std::vector<int>{5, 4, 3, 2, 1})) << "the sixth time-out removes no icon";
    EXPECT_FLOAT_EQ(gc->PlayerGreenLife[0]->rect.localScale.x, 0);
    // Lives below zero: the match is lost on the next frame.
    EXPECT_EQ(GameController::gameResultState, GameResultState::Loss);
    EXPECT_EQ(reports, (std::vector<std::string>{"loss 5 exhausted"}));
    auto declared = SentWith(GameController::DeclareWinnerEvent);
    ASSERT_EQ(declared.size(), 1u);
    EXPECT_EQ(declared[0]->content, (EventValue(EventArray{std::int32_t(-1), std::int32_t(2)})));
}

TEST_F(Timer, TimeOutAfterRollMovesTheFirstMovableTokenAndCostsALife) {
    Place(Blue(1), 2);
    Place(Blue(2), 10);
    Roll(3);  // two choices: the player must pick, and does not
    Seconds(14.9);
    EXPECT_EQ(gc->RemainingChances, 5);
    Seconds(0.5);
    EXPECT_EQ(Blue(1).MovedSteps, 2) << "0.6 s after the time-out, not before";
    Seconds(0.2);
    Settle();
    EXPECT_EQ(Blue(1).MovedSteps, 5);
    EXPECT_EQ(Blue(2).MovedSteps, 10);
    EXPECT_EQ(gc->RemainingChances, 4);
    EXPECT_TRUE(Runtime::Driver::IsShown("ZorvaniLudo/Hud/TimeExhausted"));
}

TEST_F(Timer, TapInTheLastSecondStopsTheClock) {
    Place(Blue(1), 2);
    Place(Blue(2), 10);
    Roll(3);
    Seconds(14.5);
    ASSERT_TRUE(TapToken(Blue(2)));
    Seconds(3);
    EXPECT_EQ(gc->RemainingChances, 5);
    EXPECT_EQ(Blue(2).MovedSteps, 13);
    EXPECT_TRUE(SentWith(GameController::LifeToRemoveEvent).empty());
}

TEST_F(Timer, TimedOutSixWithNothingMovableOpensTheLastClosedToken) {
    // Never touched: the timer rolls a six; nothing is open, so a closed token opens.
    Place(Blue(4), 54);  // open but stuck in the home column
    dice.push_back(6);
    Seconds(15.2);
    Seconds(0.6);
    Settle();
    EXPECT_TRUE(Blue(3).IsOpen()) << "the last closed token in the fixed order";
    EXPECT_FALSE(Blue(1).IsOpen());
    EXPECT_EQ(gc->RemainingChances, 4);
}

TEST_F(Timer, TimeOutAfterASixWithNothingToTapCostsNoLife) {
    // All four stuck at home-column ends: the six passes the turn, the timer finds nothing.
    for (int i = 1; i <= 4; ++i) Place(Blue(i), 52 + i - 1);
    Seconds(14.8);
    Roll(6);
    Seconds(2);
    EXPECT_FALSE(gc->isMyTurn);
    EXPECT_EQ(gc->RemainingChances, 5);
}

TEST_F(Timer, TimeOutCostsALifeEvenWhenTheAutomaticMoveHasPassedTheTurnBeforeTheTimerTaps) {
    // One token can move: the roll taps it by itself 0.5 s after its face shows. Rolled
    // 0.55 s before the time runs out, that tap comes after the time-out, and the one-step
    // move has handed the turn over before the timer's own tap 0.6 s after the time-out.
    Place(Blue(1), 2);
    Seconds(14.45);
    Roll(1);
    Seconds(1);
    EXPECT_EQ(Blue(1).MovedSteps, 3);
    EXPECT_TRUE(Runtime::Driver::IsShown("ZorvaniLudo/Hud/TimeExhausted")) << "the move came after the time-out";
    Seconds(2);
    EXPECT_FALSE(gc->isMyTurn);
    EXPECT_EQ(gc->RemainingChances, 4);
    auto lives = SentWith(GameController::LifeToRemoveEvent);
    ASSERT_EQ(lives.size(), 1u);
    EXPECT_EQ(Int(lives[0]->content, 0), 5);
}
