// Room events received by the match controller: shapes, meanings and listener lifetime.
#include <algorithm>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "tests/engine/MatchFixture.h"

using namespace Com::Zorvani::Pavrelo;
using namespace Com::Zorvani::Pavrelo::Testing;

using Events = MatchFixture;

namespace {
// Local x of the turn marker in the HUD: the tests below see it at 465 before any turn event and
// at -465 once the turn has been given to the peer.
float IndicatorX(GameController& gc) { return gc.turnPasser->LocalPosition().x; }
}  // namespace

// Loaded with false, this device is room.Player(1), so PlayerRef{1} names the peer and
// PlayerRef{2} names this device. Only the second may start a turn here; the first changes nothing
// but the indicator.
TEST_F(Events, TurnEventNamingTheOtherPlayerOnlyMovesTheIndicator) {
    // SetUp has already loaded the scene as the master. TearDown detaches both endpoints first,
    // because Load attaches the new one without detaching the old one.
    TearDown();
    Load(false);  // not the master: the opponent moves first
    Seconds(0.5);
    EXPECT_FALSE(gc->isMyTurn);
    EXPECT_NEAR(IndicatorX(*gc), 465, 0.5f);
    PeerSends(GameController::PlayerTurnEventCode, EventArray{PlayerRef{1}});  // names the sender
    Seconds(0.5);
    EXPECT_FALSE(gc->isMyTurn);
    // The dice stays hidden along with isMyTurn, so the player has nothing to roll during the
    // opponent's turn.
    EXPECT_FALSE(Runtime::Driver::IsShown(DicePath));
    EXPECT_NEAR(IndicatorX(*gc), -465, 0.5f);
    PeerSends(GameController::PlayerTurnEventCode, EventArray{PlayerRef{2}});  // names this device
    Seconds(0.5);
    EXPECT_TRUE(gc->isMyTurn);
    EXPECT_EQ(gc->CurrentTurn, 2);
    EXPECT_TRUE(Runtime::Driver::IsShown(DicePath));
    // Tapping goes one step further than IsShown: the dice must also accept the touch.
    EXPECT_TRUE(Runtime::Driver::Tap(DicePath));
}

// The quit code alone decides the match, so a bare int, an array holding the int and an empty
// array must all end in the same win.
TEST_F(Events, QuitIsActedOnWhateverItsContent) {
    const EventValue contents[] = {EventValue(std::int32_t(2)), EventArray{std::int32_t(2)}, EventArray{}};
    for (const EventValue& c : contents) {
        TearDown();
        // Load leaves this list alone, so without the clear the second pass would compare against
        // two "win 2" entries.
        reports.clear();
        Load(true);
        PeerSends(GameController::OnQuit, c);
        Frames(2);
        EXPECT_EQ(GameController::gameResultState, GameResultState::Win);
        // Comparing the whole list also proves that the win is reported once, not again on the
        // second frame.
        EXPECT_EQ(reports, (std::vector<std::string>{"win 2"}));
        EXPECT_TRUE(Runtime::Driver::IsShown("ZorvaniLudo/Hud/PlayerLeft"));
        EXPECT_EQ(gc->timerStart, GameController::StartTimer::False);
    }
}

// The first value is what decides: -1 gives this device the win, while 0 and 4 give it the loss.
// Content that is too short, of the wrong type or not an array leaves the match undecided.
TEST_F(Events, DeclaredWinnerByTheOpponentsRemainingChances) {
    struct Case {
        EventValue content;
        std::string report;
        GameResultState state;
    } cases[] = {
        {EventArray{std::int32_t(-1), std::int32_t(2)}, "win 5", GameResultState::Win},
        {EventArray{std::int32_t(0), std::int32_t(2)}, "loss 3", GameResultState::Loss},
        {EventArray{std::int32_t(4), std::int32_t(2)}, "loss 3", GameResultState::Loss},
        {EventArray{std::int32_t(-1)}, "", GameResultState::None},              // too short
        {EventArray{-1.0f, std::int32_t(2)}, "", GameResultState::None},        // wrong type
        {EventValue(std::int32_t(-1)), "", GameResultState::None},              // not an array
    };
    for (const Case& c : cases) {
        TearDown();
        reports.clear();
        Load(true);
        PeerSends(GameController::DeclareWinnerEvent, c.content);
        Frames(2);
        EXPECT_EQ(GameController::gameResultState, c.state) << c.report;
        // An empty string stands for no report at all, which lets the refused contents share this
        // check with the decided ones.
        EXPECT_EQ(reports.empty() ? "" : reports[0], c.report);
        // Only a declared result has to stop the match; for refused content the status is not
        // checked.
        if (!c.report.empty()) {
            EXPECT_EQ(gc->gameStatus, GameController::GameStatus::InActive);
        }
    }
}

TEST_F(Events, OpponentRingLifeAndDiceFollowTheirEvents) {
    // These events describe the opponent, so each check reads the opponent's ring, life icons or
    // dice and none of this device's own.
    PeerSends(GameController::TimerEvent, EventArray{0.25f});
    Frames(2);
    EXPECT_FLOAT_EQ(gc->OppfillImg->fillAmount, 0.25f);
    EXPECT_EQ(gc->OppfillImg->color.r, 1) << "red at a quarter";
    PeerSends(GameController::TimerEvent, EventArray{std::int32_t(1)});  // wrong type: dropped
    PeerSends(GameController::TimerEvent, EventValue(0.9f));             // not an array: dropped
    Frames(2);
    // Still 0.25: neither the int 1 nor the bare 0.9f was converted and applied.
    EXPECT_FLOAT_EQ(gc->OppfillImg->fillAmount, 0.25f);

    // Lives are numbered from 1, so 3 shrinks index 2. Both 9 and 0 fall outside the five icons
    // and must leave all of them as they are.
    PeerSends(GameController::LifeToRemoveEvent, EventArray{std::int32_t(3)});
    PeerSends(GameController::LifeToRemoveEvent, EventArray{std::int32_t(9)});  // no such icon
    PeerSends(GameController::LifeToRemoveEvent, EventArray{std::int32_t(0)});
    Seconds(3);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(gc->OpponentGreenLife[i]->rect.localScale.x, i == 2 ? 0 : 1) << i;

    PeerSends(GameController::DiceEventCode, EventArray{std::int32_t(4)});
    // The face changes with a delay: after 12 frames the 4 must not show yet, and after 12 more it
    // must.
    Seconds(0.2);
    EXPECT_NE(Runtime::Driver::ReadSprite("ZorvaniLudo/Hud/OppPanel/GreenDice"), "Ludo/GreenDice4");
    Seconds(0.2);
    EXPECT_EQ(Runtime::Driver::ReadSprite("ZorvaniLudo/Hud/OppPanel/GreenDice"), "Ludo/GreenDice4");
}

// Deactivating the scene must remove the listeners and activating it must restore the same number.
// A higher number would make each event act twice.
TEST_F(Events, ListenersAreRegisteredOnlyWhileActive) {
    Runtime::Node& scene = *Runtime::Driver::Find("ZorvaniLudo");
    const std::size_t active = me.onEvent.ListenerCount();
    EXPECT_EQ(active, 9u) << "the controller and eight tokens";
    scene.SetActive(false);
    EXPECT_EQ(me.onEvent.ListenerCount(), 0u);
    // Both events would leave a trace if they were handled: the quit a win, the six an open GM1.
    // They are sent while nobody listens and must not take effect later either.
    PeerSends(GameController::OnQuit, EventValue(std::int32_t(2)));
    PeerSends(Marker::MarkerSelectedEventCode, EventArray{"GM1", std::int32_t(6)});
    Frames(2);
    scene.SetActive(true);
    // These frames run with the listeners back, so an event that had been held for them would show
    // in the checks below.
    Frames(2);
    EXPECT_EQ(me.onEvent.ListenerCount(), active);
    EXPECT_EQ(GameController::gameResultState, GameResultState::None);
    EXPECT_FALSE(Green(1).IsOpen());
}

// The turn event follows directly behind the opponent's move, so it arrives while the token is
// still being replayed. It has to be remembered and acted on after the landing, neither dropped
// nor started early.
TEST_F(Events, OwnTurnArrivingDuringAReplayStartsWhenTheMoveHasLanded) {
    TearDown();
    Load(false);
    // The six only opens the token and adds no steps, which is why MovedSteps ends at 5 and not
    // 11. Settle lets the opening finish before the second move is sent.
    PeerSends(Marker::MarkerSelectedEventCode, EventArray{"GM1", std::int32_t(6)});
    Settle();
    PeerSends(Marker::MarkerSelectedEventCode, EventArray{"GM1", std::int32_t(5)});
    PeerSends(GameController::PlayerTurnEventCode, EventArray{PlayerRef{2}});
    Frames(3);
    EXPECT_TRUE(Green(1).Busy());
    EXPECT_FALSE(gc->isMyTurn) << "the opponent's token is still walking";
    Settle();
    EXPECT_EQ(Green(1).MovedSteps, 5);
    EXPECT_TRUE(gc->isMyTurn);
}

// Uses no fixture, so no endpoint is attached to the device. The test has to reset the world
// itself, before and after.
TEST(MatchScene, WithoutARoomWaitsForAnOpponent) {
    Runtime::World::ResetCurrent();
    Scenes::RegisterMatchScene();
    auto& world = Runtime::World::Current();
    world.LoadScene(Scenes::ZorvaniLudo);
    // 600 steps are ten seconds at 60 frames a second, ample time for a turn to start by mistake.
    for (int i = 0; i < 600; ++i) world.Step();
    ASSERT_NE(GameController::GC, nullptr);
    EXPECT_FALSE(GameController::GC->isMyTurn);
    EXPECT_FALSE(Runtime::Driver::IsShown(DicePath));
    // Each token must still sit on the node tagged with its own name, BM1 to BM4, so none has been
    // moved.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(GameController::GC->BlueMarkers[i - 1]->node().Parent()->tag, "BM" + std::to_string(i));
    Runtime::World::ResetCurrent();
}

TEST_F(Events, NothingOfATurnGoesOnOnceTheMatchIsDecided) {
    // The opponent's last timed-out roll hands the turn over just after its loss was
    // declared, and an own move may land after the opponent quit: neither starts a turn.
    enum class Late { TurnAfterDeclaredWin, MoveLandsAfterQuit };
    // In the first case the peer is the master and declares its own loss; in the second this
    // device is the master and its opponent quits during a move. Both must end as a win with no
    // turn after it.
    for (Late late : {Late::TurnAfterDeclaredWin, Late::MoveLandsAfterQuit}) {
        SCOPED_TRACE(int(late));
        TearDown();
        // The last check looks for a hand-over in this list, so nothing recorded before this case
        // may remain in it.
        sent.clear();
        if (late == Late::TurnAfterDeclaredWin) {
            Load(false);
            PeerSends(GameController::DeclareWinnerEvent, EventArray{std::int32_t(-1), std::int32_t(2)});
            PeerSends(GameController::PlayerTurnEventCode, EventArray{PlayerRef{2}});
        } else {
            Load(true);
            Place(Blue(1), 2);
            Place(Blue(2), 10);
            Roll(3);
            // Token 1 starts walking from 2 towards 5. The quit is sent with no frame in between,
            // so it arrives before the token lands.
            ASSERT_TRUE(TapToken(Blue(1)));
            PeerSends(GameController::OnQuit, EventValue(std::int32_t(2)));
        }
        Settle();
        Seconds(1);
        EXPECT_EQ(GameController::gameResultState, GameResultState::Win);
        // Either a hidden dice or one that is not interactable is enough; only a dice that is both
        // shown and interactable fails.
        EXPECT_FALSE(gc->DiceButton->interactable && Runtime::Driver::IsShown(DicePath)) << "no roll on a decided match";
        EXPECT_EQ(gc->timerStart, GameController::StartTimer::False);
        EXPECT_TRUE(SentWith(GameController::PlayerTurnEventCode).empty()) << "no hand-over either";
    }
}

TEST_F(Events, AMalformedEventIsLoggedWithItsCodeSenderAndWhyAndDropped) {
    // The face before the bad event, to prove below that the refused dice value did not change it.
    const std::string face = Runtime::Driver::ReadSprite("ZorvaniLudo/Hud/OppPanel/GreenDice");
    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    // The default logger is shared by the whole process, so this sink is taken out again below;
    // otherwise it would go on collecting the lines of later tests.
    spdlog::default_logger()->sinks().push_back(log);
    PeerSends(GameController::DiceEventCode, EventArray{"six"});
    PeerSends(Marker::MarkerSelectedEventCode, EventArray{"GM1"});
    Seconds(0.5);
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), log), sinks.end());
    std::string lines;
    // Each formatted line ends in a newline, so counting newlines in the joined text counts the
    // log entries.
    for (const std::string& line : log->last_formatted()) lines += line;
    EXPECT_NE(lines.find("room event 1 from actor 2 refused: the dice value is a string, not an int"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("room event 5 from actor 2 refused: 1 value(s), needs 2"), std::string::npos) << lines;
    // The marker event reaches the controller and eight tokens, nine listeners in all, yet its
    // refusal may be logged only once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << "once each, not once per token: " << lines;
    EXPECT_EQ(Runtime::Driver::ReadSprite("ZorvaniLudo/Hud/OppPanel/GreenDice"), face);
    EXPECT_FALSE(Green(1).IsOpen());
}
