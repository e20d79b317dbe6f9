// Opening, stepping, stacks, captures and homecoming of tokens, on one device.
#include "engine/GameConstants.h"
#include "runtime/ui/Effects.h"
#include "tests/engine/MatchFixture.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Testing;

using Tokens = MatchFixture;

// Both colours walk the same square nodes, with their path indices 26 apart on a track of 52, so
// one square has two indices. Green 26 is therefore blue 0, and blue 30 in a later test is green
// 30 + 26 - 52 = 4. Comparing node pointers proves that the two tokens really share the square.
TEST_F(Tokens, SixOpensOntoStartSquareEvenWithOpponentThere) {
    Place(Green(1), 26);  // the green path's square 26 is blue's start square
    ASSERT_EQ(gc->GreenMarkerPath[26], gc->BlueMarkerPath[0]);
    Roll(6);
    ASSERT_TRUE(TapToken(Blue(2)));
    Settle();
    EXPECT_TRUE(Blue(2).IsOpen());
    EXPECT_EQ(Blue(2).MovedSteps, 0);
    EXPECT_EQ(Square(Blue(2)), gc->BlueMarkerPath[0]);
    EXPECT_TRUE(Green(1).IsOpen()) << "opening captures nothing";
    // The comparison is order-sensitive: tokens stand in the list in order of arrival, so the
    // green one placed first comes before the one that opened. Two tokens on one square give both
    // the scale 0.8.
    EXPECT_EQ(gc->BoxOf(*gc->BlueMarkerPath[0]).TokensOnBox, (std::vector<Marker*>{&Green(1), &Blue(2)}));
    EXPECT_FLOAT_EQ(Scale(Blue(2)), 0.8f);
    EXPECT_FLOAT_EQ(Scale(Green(1)), 0.8f);
    auto moves = SentWith(Marker::MarkerSelectedEventCode);
    ASSERT_EQ(moves.size(), 1u);
    // The move is sent under the name the receiver knows the token by: the local BM2 travels as
    // GM2, because own tokens are green on the other board. The second value is the dice, not the
    // target square.
    EXPECT_EQ(moves[0]->content, (EventValue(EventArray{"GM2", std::int32_t(6)})));
    EXPECT_TRUE(gc->isMyTurn) << "a six rolls again";
}

// A landing on a square holding an opponent token: captured on a plain square only.
TEST_F(Tokens, CaptureOnPlainSquaresOnly) {
    struct Case {
        int from, dice, greenAt;
        bool captured;
    } cases[] = {
        {2, 3, 31, true},    // blue 5 = green 31: plain
        {4, 4, 34, false},   // blue 8 = green 34: safe
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // Each case needs a fresh board, so the scene is torn down and loaded again inside the
        // test. The sent list is emptied by hand, as the turn events are counted from zero in each
        // case.
        TearDown();
        sent.clear();
        Load(true);
        // Only the lower-case counter is zeroed here. TokenCaptured ends the first case at 1 and
        // is expected at 0 in the second, so it relies on the reload.
        GameConstants::Current().tokenCaptured = 0;
        Place(Blue(1), c.from);
        Place(Green(3), c.greenAt);
        // Guards the table itself: 2 + 3 = 5 and 4 + 4 = 8 must be the squares green reaches with
        // 31 and 34. With a wrong pair the tokens would never meet, and the case without capture
        // would prove nothing.
        ASSERT_EQ(gc->GreenMarkerPath[c.greenAt], gc->BlueMarkerPath[c.from + c.dice]);
        Roll(c.dice);
        Seconds(0.6);  // the only movable token moves by itself
        Settle();
        EXPECT_EQ(Blue(1).MovedSteps, c.from + c.dice);
        if (c.captured) {
            EXPECT_FALSE(Green(3).IsOpen());
            EXPECT_EQ(Green(3).MovedSteps, 0);
            EXPECT_EQ(Square(Green(3))->tag, "GM3") << "back in its own slot, not the first free one";
            EXPECT_EQ(gc->BoxOf(*gc->BlueMarkerPath[c.from + c.dice]).TokensOnBox, (std::vector<Marker*>{&Blue(1)}));
            EXPECT_EQ(GameConstants::Current().TokenCaptured, 1);
            EXPECT_EQ(GameConstants::Current().tokenCaptured, 1);
            EXPECT_EQ(gc->SelfTokenCapture->text, "1");
            EXPECT_TRUE(gc->isMyTurn) << "a capture rolls again";
            EXPECT_TRUE(SentWith(GameController::PlayerTurnEventCode).empty());
        } else {
            EXPECT_TRUE(Green(3).IsOpen());
            EXPECT_FLOAT_EQ(Scale(Blue(1)), 0.8f);
            EXPECT_FLOAT_EQ(Scale(Green(3)), 0.8f);
            EXPECT_EQ(GameConstants::Current().TokenCaptured, 0);
            EXPECT_FALSE(gc->isMyTurn) << "no capture, no six: the turn passes";
            EXPECT_EQ(SentWith(GameController::PlayerTurnEventCode).size(), 1u);
        }
    }
}

// The box lists are filled by hand and the scaling is called directly, so no token has to walk and
// only the count and the kind of square decide the result.
TEST_F(Tokens, StackScalesByCountAndBackWhenOneLeaves) {
    // Counts 1..5 on a safe square, and 5 on a plain one leaving scales as they were.
    Runtime::Node& safe = *gc->BlueMarkerPath[8];
    const float expected[] = {1, 0.8f, 0.6f, 0.5f, 0.4f};
    // Five tokens need one of the other colour, since a side has four. The scale depends on how
    // many stand there, not on whose they are.
    Marker* all[] = {&Blue(1), &Blue(2), &Blue(3), &Blue(4), &Green(1)};
    for (int n = 1; n <= 5; ++n) {
        auto& box = gc->BoxOf(safe).TokensOnBox;
        box.assign(all, all + n);
        gc->scalingOnOverlapping(safe);
        for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(all[i]->node().rect.localScale.x, expected[n - 1]) << n;
    }
    Runtime::Node& plain = *gc->BlueMarkerPath[9];
    // 0.5 is neither the full size nor the 0.4 that five tokens get on a safe square, so any
    // rescaling of the plain square would show.
    for (Marker* m : all) m->node().rect.localScale = {0.5f, 0.5f, 1};
    gc->BoxOf(plain).TokensOnBox.assign(all, all + 5);
    gc->scalingOnOverlapping(plain);
    EXPECT_FLOAT_EQ(Blue(1).node().rect.localScale.x, 0.5f);
    // The tokens never stood on these squares, so the hand-made entries are removed before the
    // boxes can be used again.
    gc->BoxOf(safe).TokensOnBox.clear();
    gc->BoxOf(plain).TokensOnBox.clear();
}

TEST_F(Tokens, ThreeOnSafeSquareThenOneLeaves) {
    Place(Blue(1), 8);
    Place(Blue(2), 8);
    Place(Blue(3), 8);
    EXPECT_FLOAT_EQ(Scale(Blue(1)), 0.6f);
    Roll(2);
    ASSERT_TRUE(TapToken(Blue(3)));  // three can move: the player chooses
    // Checked before Settle: the leaver and the two left behind are rescaled when the move starts,
    // not when it ends.
    EXPECT_FLOAT_EQ(Scale(Blue(3)), 1) << "the leaver is back to full size";
    EXPECT_FLOAT_EQ(Scale(Blue(1)), 0.8f);
    EXPECT_FLOAT_EQ(Scale(Blue(2)), 0.8f);
    Settle();
    EXPECT_EQ(Blue(3).MovedSteps, 10);
}

TEST_F(Tokens, FourthTokenHomeEndsTheMatchTheThirdDoesNot) {
    // Two at home must leave the match running and three must end it, with the same last move of
    // 53 + 3 = 56 steps. With two at home the third token is still closed and a 3 cannot open it,
    // so the fourth is the only movable one and goes without a tap.
    for (int homeAlready : {2, 3}) {
        SCOPED_TRACE(homeAlready);
        TearDown();
        sent.clear();
        reports.clear();
        Load(true);
        for (int i = 1; i <= homeAlready; ++i) Place(Blue(i), 56);
        Place(Blue(4), 53);
        Roll(3);
        Seconds(0.6);
        Settle();
        EXPECT_EQ(Blue(4).MovedSteps, 56);
        EXPECT_EQ(Blue(4).RedRing->ActiveSelf(), false);
        EXPECT_EQ(int(gc->TokenAtHome.size()), homeAlready + 1);
        if (homeAlready == 3) {
            EXPECT_EQ(GameController::gameResultState, GameResultState::Win);
            EXPECT_EQ(reports, (std::vector<std::string>{"win 3"}));
            auto declared = SentWith(GameController::DeclareWinnerEvent);
            ASSERT_EQ(declared.size(), 1u);
            // The first value is the number of chances left, still 5 because no turn timed out.
            EXPECT_EQ(declared[0]->content, (EventValue(EventArray{std::int32_t(5), std::int32_t(2)})));
            EXPECT_FALSE(gc->DiceButton->interactable) << "no further roll";
        } else {
            EXPECT_EQ(GameController::gameResultState, GameResultState::None);
            EXPECT_TRUE(reports.empty());
            EXPECT_TRUE(gc->DiceButton->interactable) << "home arrival rolls again";
        }
    }
}

TEST_F(Tokens, ArrivalHomePlaysTheBurstForThreeSecondsOnBothBoards) {
    for (bool local : {true, false}) {
        SCOPED_TRACE(local ? "own move" : "replayed move");
        TearDown();
        Load(true);
        Marker& m = local ? Blue(1) : Green(1);
        Place(m, 53);
        if (local) {
            Roll(3);
        } else {
            PeerSends(Marker::MarkerSelectedEventCode, EventArray{"GM1", std::int32_t(3)});
            Frames(2);
        }
        // Waits frame by frame, for at most 300 frames, and stops on the frame of the last step.
        // The burst is timed from the landing, so a longer wait could use up part of its three
        // seconds before the first check.
        for (int i = 0; i < 5 * 60 && m.MovedSteps != 56; ++i) Frames(1);
        ASSERT_EQ(m.MovedSteps, 56);
        Seconds(0.1);  // it lands 0.05 s after its last step
        // The node being active and the effect playing are separate states, and both are needed
        // for anything to be seen. The checks fall about 0.05 s and 3.15 s after the landing, on
        // either side of the three seconds.
        auto* fx = m.homeParticalEffect->GetComponent<Runtime::ParticleEffect>();
        EXPECT_TRUE(m.homeParticalEffect->ActiveSelf());
        EXPECT_TRUE(fx->IsPlaying()) << "shown and started, so it draws";
        Seconds(3.1);
        EXPECT_FALSE(m.homeParticalEffect->ActiveSelf());
    }
}

TEST_F(Tokens, ReplaysOpponentMovesAndCapturesLocalToken) {
    // A token opens only on a six, so the first event puts GM2 on green's start and the second
    // walks it 4 squares onto the blue token placed in between.
    PeerSends(Marker::MarkerSelectedEventCode, EventArray{"GM2", std::int32_t(6)});
    Settle();
    EXPECT_TRUE(Green(2).IsOpen());
    EXPECT_EQ(Square(Green(2)), gc->GreenMarkerPath[0]);
    Place(Blue(1), 30);  // blue 30 = green 4: plain
    PeerSends(Marker::MarkerSelectedEventCode, EventArray{"GM2", std::int32_t(4)});
    Settle();
    EXPECT_EQ(Green(2).MovedSteps, 4);
    EXPECT_FALSE(Blue(1).IsOpen());
    EXPECT_EQ(Square(Blue(1))->tag, "BM1");
    EXPECT_FALSE(Blue(1).MarkerButton->interactable) << "a tap on it would stop the turn timer";
    EXPECT_EQ(GameConstants::Current().TokenGotCaptured, 1);
    EXPECT_EQ(gc->SelfTokenGotCapture->text, "1");
    EXPECT_TRUE(gc->isMyTurn) << "a replay never changes whose turn it is";
}

TEST_F(Tokens, MoveEventsForUnknownTokensOrOfWrongShapeChangeNothing) {
    // Most entries carry a six on purpose: if one were wrongly accepted, a closed token would open
    // and the loop at the end would notice. All are sent before settling, so that loop judges them
    // together.
    const EventValue ignored[] = {
        EventArray{"GM9", std::int32_t(6)},       // no token of that name
        EventArray{"BM1", std::int32_t(6)},       // a local name: the sender never sends it
        EventArray{"GM1", 6.0f},                  // a float where an int belongs
        EventArray{"GM1"},                        // too short
        EventValue(std::string("GM1")),           // not an array
        EventArray{"GM1", std::int32_t(9)},       // no such dice value
        EventArray{"GM1", std::int32_t(3)},       // closed and not a six
    };
    for (const EventValue& v : ignored) PeerSends(Marker::MarkerSelectedEventCode, v);
    Settle();
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(Green(i).IsOpen()) << i;
        EXPECT_FALSE(Blue(i).IsOpen()) << i;
    }
}
