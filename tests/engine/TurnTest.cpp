// The turn cycle and the dice rules of the local player.
#include "tests/engine/MatchFixture.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Testing;

using Turns = MatchFixture;

TEST_F(Turns, SixWithAllClosedWaitsForThePlayer) {
    Roll(6);
    Seconds(3);
    EXPECT_TRUE(gc->isMyTurn);
    EXPECT_EQ(gc->diceRolledState, GameController::DiceRolled::True);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(Blue(i).IsOpen());
        EXPECT_TRUE(Blue(i).MarkerButton->interactable) << "every closed token may open";
    }
    EXPECT_EQ(Runtime::Driver::ReadSprite(DicePath), "Ludo/BlueDice6");
    auto dice = SentWith(GameController::DiceEventCode);
    ASSERT_EQ(dice.size(), 1u);
    EXPECT_EQ(Int(dice[0]->content, 0), 6);
}

TEST_F(Turns, SingleMovableTokenMovesByItselfAfterHalfASecond) {
    Place(Blue(1), 2);
    Roll(4);  // the face shows 0.225 s after the tap; 0.25 s have passed
    Seconds(0.4);
    EXPECT_FALSE(Blue(1).Busy()) << "not before 0.5 s";
    Seconds(0.1);
    EXPECT_TRUE(Blue(1).Busy());
    Settle();
    EXPECT_EQ(Blue(1).MovedSteps, 6);
    EXPECT_GT(gc->gameTime, 1) << "it moved with time left";
}

TEST_F(Turns, TwoMovableTokensWithoutSixWaitForAChoice) {
    Place(Blue(1), 2);
    Place(Blue(2), 10);
    Roll(3);
    Seconds(3);
    EXPECT_EQ(Blue(1).MovedSteps, 2);
    EXPECT_EQ(Blue(2).MovedSteps, 10);
    ASSERT_TRUE(TapToken(Blue(2)));
    Settle();
    EXPECT_EQ(Blue(2).MovedSteps, 13);
    EXPECT_FALSE(gc->isMyTurn);
    auto turn = SentWith(GameController::PlayerTurnEventCode);
    ASSERT_EQ(turn.size(), 1u);
    EXPECT_EQ(*(*turn[0]->content.AsArray())[0].AsPlayer(), PlayerRef{2}) << "names the next player";
}

TEST_F(Turns, AfterTwoSixesTheDrawHasNoSixAndAThirdSixPassesWithoutMove) {
    // Own tokens 1, 2, 3 and 5 squares apart on plain squares: every value 1..5 would land
    // on an own token, so the re-roll rule turns any draw into a six.
    Place(Blue(1), 14);
    Place(Blue(2), 15);
    Place(Blue(3), 17);
    Place(Blue(4), 19);
    gc->ContinuousSixCount = 2;
    Roll(2);
    EXPECT_EQ(faces, (std::vector<int>{6, 5})) << "drawn again from 1..5 after two sixes";
    EXPECT_EQ(gc->DiceNumber, 6);
    EXPECT_FALSE(Blue(1).MarkerButton->interactable) << "nothing is offered on the third six";
    Seconds(0.2);
    EXPECT_TRUE(gc->isMyTurn);
    Seconds(0.4);
    EXPECT_FALSE(gc->isMyTurn);
    EXPECT_EQ(gc->ContinuousSixCount, 0);
    EXPECT_EQ(SentWith(Marker::MarkerSelectedEventCode).size(), 0u);
    const int steps[] = {14, 15, 17, 19};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Blue(i + 1).MovedSteps, steps[i]);
}

TEST_F(Turns, RerollNeverLandsOnOwnTokenOnPlainSquare) {
    // Tokens three apart: a drawn 3 becomes the first value from 1 up with no such landing.
    struct Case {
        int a, b, drawn, shown;
    } cases[] = {
        {14, 17, 3, 1},
        {14, 15, 1, 2},
        {14, 16, 2, 1},
        {14, 20, 6, 1},  // 20 + 6 = 26 lands safe, 14 + 6 = 20 own: 1 is free
        {5, 8, 3, 3},    // the own token stands on a safe square: no re-roll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        TearDown();
        sent.clear();
        faces.clear();
        Load(true);
        Place(Blue(1), c.a);
        Place(Blue(2), c.b);
        Roll(c.drawn);
        EXPECT_EQ(gc->DiceNumber, c.shown);
    }
}

TEST_F(Turns, SixWithNothingClosedOrMovablePassesAndResetsTheCount) {
    for (int i = 1; i <= 4; ++i) Place(Blue(i), 51 + i - 1);  // deep in the home column
    gc->ContinuousSixCount = 1;
    Roll(6);
    Seconds(0.6);
    EXPECT_FALSE(gc->isMyTurn);
    EXPECT_EQ(gc->ContinuousSixCount, 0);
    EXPECT_EQ(SentWith(GameController::PlayerTurnEventCode).size(), 1u);
}

TEST_F(Turns, FourthTokenHomeWithASixEndsWithoutAnotherRoll) {
    for (int i = 1; i <= 3; ++i) Place(Blue(i), 56);
    Place(Blue(4), 50);
    Roll(6);
    Seconds(0.6);
    Settle();
    EXPECT_EQ(GameController::gameResultState, GameResultState::Win);
    EXPECT_FALSE(gc->DiceButton->interactable);
    EXPECT_EQ(gc->gameStatus, GameController::GameStatus::InActive);
    EXPECT_EQ(SentWith(GameController::PlayerTurnEventCode).size(), 0u);
}

TEST_F(Turns, OpeningSixesAndCapturesGiveOneExtraRollEach) {
    // A six that captures grants one roll, not two, and the turn stays here.
    Place(Blue(1), 3);
    Place(Green(1), 35);  // blue 9 = green 35: plain
    Roll(6);
    ASSERT_TRUE(TapToken(Blue(1)));
    Settle();
    EXPECT_FALSE(Green(1).IsOpen());
    EXPECT_TRUE(gc->isMyTurn);
    EXPECT_EQ(gc->ContinuousSixCount, 1);
    Roll(2);  // the one extra roll
    Seconds(0.6);
    Settle();
    EXPECT_EQ(Blue(1).MovedSteps, 11);
    Seconds(2);
    EXPECT_FALSE(gc->isMyTurn) << "no second extra roll turned up from the capture";
    EXPECT_EQ(SentWith(GameController::PlayerTurnEventCode).size(), 1u);
}
