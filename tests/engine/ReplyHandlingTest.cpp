// The replies to the result reports and to the game status query, one device, each case
// from a fresh match.
#include "engine/GameConstants.h"
#include "scenes/testing/FakeContest.h"
#include "scenes/testing/RecordingPanels.h"
#include "tests/engine/MatchFixture.h"

namespace Com::Zorvani::Pavrelo::Testing {
namespace {

class Replies : public MatchFixture {
protected:
    RecordingPanels panels;
    // Each fresh device's client type and (when set) its match backend.
    GameClientType clientType = GameClientType::Zorvani;
    // Not owned. While null, BeforeScene leaves the current backend as it is, so tests may also
    // install one themselves after the match is loaded.
    MatchBackend* backend = nullptr;
    // Client type and backend have to be in place before the match screen opens, because a store
    // match is registered during that opening. Changing the members takes effect at the next
    // Fresh().
    void BeforeScene() override {
        GameConstants::Current().gameClientType = clientType;
        if (backend) MatchBackend::Current() = backend;
    }
    void SetUp() override {
        MatchFixture::SetUp();
        gc->panels = &panels;
    }
    // The recordings are emptied after Load, not before, so that anything recorded while the match
    // opens is dropped too and a case sees just what its own calls cause.
    void Fresh() {
        Load(true);
        panels = RecordingPanels{};
        gc->panels = &panels;
        reports.clear();
    }
    std::string State() const {
        switch (GameController::gameResultState) {
            case GameResultState::None: return "None";
            case GameResultState::Win: return "Win";
            case GameResultState::Loss: return "Loss";
            case GameResultState::GameCancelled: return "Cancelled";
            default: return "other";
        }
    }
};

// With status true the contest status decides: 1 wins, 2 loses, 3 cancels, 0 leaves things open.
// With status false the code decides: 308 wins, 307 loses, 306 cancels, and 500 gives an error. A
// loss with exhausted set opens MoveExhausted instead of Loss and records AutoExit.
TEST_F(Replies, HostedVerdictDecidesThePanel) {
    struct Case {
        bool status;
        int contestStatus, statusCode;
        // Reason "7" is the one value in the table that reaches the result panel; "3" and "5"
        // leave the panel's reason empty.
        std::string reason;
        bool exhausted;
        // An empty panel means that no result panel was opened, as for a cancelled match, which
        // sets abandoned instead.
        std::string state, panel, panelReason, lostReason;
        bool fireworks, abandoned;
        std::string error;
    };
    const Case cases[] = {
        {true, 1, 0, "3", false, "Win", "Win", "", "", true, false, ""},
        {true, 2, 0, "3", false, "Loss", "Loss", "", "", false, false, ""},
        {true, 2, 0, "5", true, "Loss", "MoveExhausted", "", "AutoExit", false, false, ""},
        {true, 2, 0, "7", false, "Loss", "Loss", "7", "", false, false, ""},
        {true, 2, 0, "7", true, "Loss", "MoveExhausted", "7", "AutoExit", false, false, ""},
        {true, 3, 0, "4", false, "Cancelled", "", "", "", false, true, ""},
        {true, 0, 0, "3", false, "None", "", "", "", false, false, ""},
        {false, 0, 307, "7", false, "None", "Loss", "7", "", false, false, ""},  // the state is left as it was
        {false, 0, 306, "3", false, "Cancelled", "", "", "", false, true, ""},
        {false, 0, 308, "3", false, "Win", "Win", "", "", true, false, ""},
        {false, 0, 307, "3", false, "Loss", "Loss", "", "", false, false, ""},
        {false, 0, 307, "5", true, "Loss", "MoveExhausted", "", "AutoExit", false, false, ""},
        {false, 0, 500, "3", false, "None", "", "", "", false, false, "Game Result: Contest closed"},
    };
    for (const Case& c : cases) {
        Fresh();
        // Starts above zero so that the last check proves something: the reply clears the count in
        // every row, even where the contest is undecided or the code is an error.
        GameConstants::Current().tokenCaptured = 2;
        // The message goes along in every row but must surface only for code 500, where it appears
        // behind the prefix "Game Result: ".
        gc->OnZVGameResultResponse({c.status, c.contestStatus, c.statusCode, "Contest closed"}, c.exhausted, c.reason);
        const std::string what = "status " + std::to_string(c.status) + " contest " + std::to_string(c.contestStatus) +
                                 " code " + std::to_string(c.statusCode) + " reason " + c.reason;
        EXPECT_EQ(State(), c.state) << what;
        EXPECT_EQ(panels.result, c.panel) << what;
        EXPECT_EQ(panels.resultReason, c.panelReason) << what;
        EXPECT_EQ(panels.lostReason, c.lostReason) << what;
        EXPECT_EQ(panels.fireworks, c.fireworks) << what;
        EXPECT_EQ(panels.abandoned, c.abandoned) << what;
        // The emptiness test comes first because front() on an empty vector is undefined.
        EXPECT_EQ(panels.errors.empty() ? "" : panels.errors.front(), c.error) << what;
        EXPECT_EQ(GameConstants::Current().tokenCaptured, 0) << what;
    }
}

// Under review the backend has decided nothing yet: the panel shows what this device knows,
// with the backend's word under it, and no error pop-up holds the player on the board.
TEST_F(Replies, AVerdictUnderReviewShowsWhatTheDeviceKnowsWithTheBackendsWord) {
    struct Case {
        GameResultState known;
        bool exhausted;
        std::string panel;
        bool abandoned;
    };
    const Case cases[] = {
        {GameResultState::Win, false, "Win", false},
        {GameResultState::Loss, false, "Loss", false},
        {GameResultState::Loss, true, "MoveExhausted", false},
        {GameResultState::GameCancelled, false, "", true},  // a cancellation: the match's end is all it knows
    };
    for (const Case& c : cases) {
        Fresh();
        // Set after Fresh(), since a new match starts with the state None and would wipe it.
        GameController::gameResultState = c.known;
        // Code 309 sends the message to underReview and not to the errors. The panel follows the
        // state set above: a known Loss with exhausted set gives MoveExhausted, as a final verdict
        // would.
        gc->OnZVGameResultResponse({false, 0, 309, "The contest is under review."}, c.exhausted, "1");
        const std::string what = "known " + std::to_string(static_cast<int>(c.known)) + (c.exhausted ? " exhausted" : "");
        EXPECT_EQ(panels.result, c.panel) << what;
        EXPECT_EQ(panels.abandoned, c.abandoned) << what;
        EXPECT_EQ(panels.underReview, "The contest is under review.") << what;
        // Holds for the known Win as well: fireworks wait for a win the backend has confirmed.
        EXPECT_FALSE(panels.fireworks) << what;
        EXPECT_TRUE(panels.errors.empty()) << what;
    }
}

// A store backend that registers every match as "MCH<n>" at once and notes the id each
// result report names.
class StoreBackend : public MatchBackend {
public:
    // Serves as the source of the ids and as the count the test checks. Fresh() does not reset it,
    // so the second store match becomes "MCH2".
    int registered = 0;
    std::vector<std::string> reportedIds;
    // Answers inside the call, so the id is there without any frames having to run.
    void RegisterStoreMatch(Runtime::Behaviour&, int, const std::string&,
                            std::function<void(const std::string&)> onRegistered) override {
        onRegistered("MCH" + std::to_string(++registered));
    }
    // Notes the room id as it stands at the moment of the report and leaves the reply callback
    // uncalled, so no result panel follows.
    void ReportStoreWin(Runtime::Behaviour&, int, std::function<void(const StoreResultReply&)>) override {
        reportedIds.push_back(GameConstants::Current().roomId);
    }
    void ReportStoreLoss(Runtime::Behaviour&, int, std::function<void(const StoreResultReply&)>) override {
        reportedIds.push_back(GameConstants::Current().roomId);
    }
    void SubmitHostedResult(Runtime::Behaviour&, const std::string&, bool, const std::string&,
                            std::function<void(const HostedVerdict&)>, std::function<void()>) override {}
    void QueryGameStatus(Runtime::Behaviour&, std::function<void(const GameStatusReply&)>) override {}
};

TEST_F(Replies, EachStoreMatchIsRegisteredWhenItsScreenOpensAndItsReportsNameIt) {
    StoreBackend store;
    clientType = GameClientType::PlayStore;
    backend = &store;
    // SetUp has already opened a match with the default client type; this load is the first one
    // the store registers.
    Fresh();
    gc->SendGameWinAPI("3");
    Fresh();  // the next match gets an id of its own
    gc->SendGameLossAPI(false, "3");
    EXPECT_EQ(store.reportedIds, (std::vector<std::string>{"MCH1", "MCH2"}));

    clientType = GameClientType::Zorvani;
    Fresh();
    EXPECT_EQ(store.registered, 2) << "a hosted contest is named by its contest id";
    EXPECT_EQ(GameConstants::Current().roomId, "") << "no id left from the last store match";
    // The store is a local of this test, so the global pointer would dangle once it returns.
    MatchBackend::Current() = nullptr;
}

TEST_F(Replies, StoreWinAndLossReplies) {
    GameConstants::Current().gameClientType = GameClientType::PlayStore;
    // The reply holds code, coin balance and message. On code 200 the balance replaces totalCoins,
    // here 740, and a loss further down does the same with 310.
    gc->OnGameWinResponse({200, 740, ""});
    EXPECT_EQ(panels.result, "Win");
    EXPECT_TRUE(panels.fireworks);
    EXPECT_EQ(GameConstants::Current().totalCoins, 740);

    Fresh();
    // Code 803 goes to the session-expired notice and stays out of the errors, while the 500 on
    // the next line becomes an error with its own prefix. Neither opens a result panel.
    gc->OnGameWinResponse({803, 0, "Session expired"});
    gc->OnGameLossResponse({500, 0, "No such room"}, false);
    EXPECT_EQ(panels.result, "");
    EXPECT_EQ(panels.sessionExpired, std::vector<std::string>{"Session expired"});
    EXPECT_EQ(panels.errors, std::vector<std::string>{"Game Lose: No such room"});

    Fresh();
    gc->OnGameLossResponse({200, 310, ""}, true);
    EXPECT_EQ(panels.result, "MoveExhausted");
    EXPECT_EQ(panels.lostReason, "AutoExit");
    EXPECT_EQ(GameConstants::Current().totalCoins, 310);
}

// Data 1 is a loss, 2 a win and 4 an abandoned match; 3 counts as a win only when the query came
// from the end of the timer. A code other than 200 changes nothing, whatever the data says.
TEST_F(Replies, GameStatusReplies) {
    struct Case {
        int code, data;
        bool fromTimerEnd;
        // A report is recorded as the outcome, a space and the reason, so "win " is a win with an
        // empty reason. Wins show no panel here because the reply to the report opens it.
        std::string state, panel, report;
        bool abandoned;
    };
    const Case cases[] = {
        {200, 1, false, "Loss", "Loss", "", false},  // lost on the backend: shown, not reported
        {200, 2, false, "Win", "", "win ", false},
        {200, 4, false, "None", "", "", true},
        {200, 3, true, "Win", "", "win 1", false},
        {200, 3, false, "None", "", "", false},  // the board decides, and it has not
        {500, 1, true, "None", "", "", false},
    };
    for (const Case& c : cases) {
        Fresh();
        // The reason is passed in every row but used just for data 3 at the timer's end, giving
        // "win 1"; data 2 reports without it.
        gc->OnGameStatusResponse({c.code, c.data, ""}, c.fromTimerEnd, GameConstants::ResultType_1);
        const std::string what = "code " + std::to_string(c.code) + " data " + std::to_string(c.data);
        EXPECT_EQ(State(), c.state) << what;
        EXPECT_EQ(panels.result, c.panel) << what;
        EXPECT_EQ(reports.empty() ? "" : reports.front(), c.report) << what;
        EXPECT_EQ(panels.abandoned, c.abandoned) << what;
    }
}

TEST_F(Replies, ALaterStatusReplyStillTakesItsBranch) {
    // Neither quitting, nor a win the status reply brought, nor the panel shown while the
    // upload goes unanswered counts as this device's own report or panel for the status.
    enum class Before { Quit, StatusWin, QuitStillSending };
    struct Case {
        Before before;
        int data;
        // The whole list in order, including what was sent before the status reply. After
        // StatusWin the second win is still reported, giving "win 1" and then "win "; after
        // quitting, a lost status adds no report to "loss 2".
        std::vector<std::string> reports;
        std::string panel;
        // Counts openings, because the panel's name alone cannot tell a second opening from the
        // first. QuitStillSending expects 2: one while the upload goes unanswered, one for the
        // status reply.
        int openings;
    };
    const Case cases[] = {
        {Before::Quit, 1, {"loss 2"}, "Loss", 1},
        {Before::StatusWin, 2, {"win 1", "win "}, "", 0},
        {Before::QuitStillSending, 1, {"loss 2"}, "Loss", 2},
    };
    FakeContest contest;
    contest.replyDelay = 0;
    for (const Case& c : cases) {
        Fresh();
        // Has to be decided before the quit below, whose upload must already find the backend
        // silent.
        contest.down = c.before == Before::QuitStillSending;
        MatchBackend::Current() = &contest.Device(0);
        if (c.before == Before::StatusWin) {
            gc->OnGameStatusResponse({200, 3, ""}, true, GameConstants::ResultType_1);
        } else {
            gc->OnClickQuit();
            // Long enough for the unanswered upload to bring up its panel, the first of the two
            // openings.
            if (contest.down) Seconds(10.5);
        }
        MatchBackend::Current() = nullptr;
        gc->OnGameStatusResponse({200, c.data, ""}, false, "");
        const std::string what = "before " + std::to_string(int(c.before));
        EXPECT_EQ(reports, c.reports) << what;
        EXPECT_EQ(panels.result, c.panel) << what;
        EXPECT_EQ(panels.resultOpenings, c.openings) << what;
        contest.Restore(0);
    }
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo::Testing

namespace Com::Zorvani::Pavrelo::Testing {
namespace {

TEST_F(Replies, WithTheOpponentGoneAndTheBackendSilentTheResultTheDeviceKnowsStillOpens) {
    // The status query after the spent allowance and the win report go unanswered: the
    // pause panel gives way to the panel of what this device knows, which leads out.
    FakeContest contest;
    contest.down = true;
    MatchBackend::Current() = &contest.Device(0);
    peerPresent = false;
    // Steps just past the allowance, when the status query is out but unanswered. Counted from the
    // allowance's end, the checks fall at 2.5 seconds (paused, nothing reported), 14.5 (win
    // reported, pause closed) and 24.5 (Win panel open, still sending).
    Seconds(2.5 + GameController::AbsenceAllowance);
    EXPECT_TRUE(panels.pauseOpen);
    EXPECT_EQ(reports, std::vector<std::string>{}) << "the backend is asked first";
    Seconds(12);
    EXPECT_EQ(reports, std::vector<std::string>{"win 1"}) << "the opponent stayed away for the whole allowance";
    EXPECT_FALSE(panels.pauseOpen);
    Seconds(10);
    EXPECT_EQ(panels.result, "Win");
    EXPECT_TRUE(panels.stillSending);
    // The clock runs well past the allowance, yet the time shown on the pause panel must not drop
    // below zero.
    for (float shown : panels.pauseTimes) EXPECT_GE(shown, 0);

    // Back again, the late reply to the query is not acted on twice: the verdict decides.
    contest.Restore(0);
    Seconds(1);
    EXPECT_EQ(reports, std::vector<std::string>{"win 1"});
    EXPECT_EQ(panels.result, "Win");
    EXPECT_FALSE(panels.stillSending);
    MatchBackend::Current() = nullptr;
}

TEST_F(Replies, CancellingReportsResultThreeReasonFourOnlyOutOfTheRoom) {
    FakeContest contest;
    // Without a delay the verdict arrives within the two frames stepped below.
    contest.replyDelay = 0;
    MatchBackend::Current() = &contest.Device(0);
    gc->CancelCurrentGame();
    EXPECT_TRUE(contest.Uploads().empty()) << "still in the room: nothing";
    me.inRoom = false;
    gc->CancelCurrentGame();
    // The repeated call must not upload again; CancelGame further down has no such guard and
    // brings the count to 2.
    gc->CancelCurrentGame();
    Frames(2);
    // An ASSERT, because the next lines index the first upload and must not run on an empty list.
    ASSERT_EQ(contest.Uploads().size(), 1u) << "reported once by CancelCurrentGame";
    EXPECT_EQ(contest.Uploads()[0].result, "3");
    EXPECT_EQ(contest.Uploads()[0].reason, "4");
    EXPECT_TRUE(panels.abandoned) << "the cancelled verdict opens the abandon panel";
    gc->CancelGame();
    Frames(2);
    EXPECT_EQ(contest.Uploads().size(), 2u) << "CancelGame reports every time";

    Fresh();
    me.inRoom = false;
    // Out of the room again, so the decided state is the one thing left that can hold the
    // cancellation back.
    GameController::gameResultState = GameResultState::Win;
    gc->CancelCurrentGame();
    EXPECT_EQ(GameController::gameResultState, GameResultState::Win) << "a decided match is not cancelled";
    MatchBackend::Current() = nullptr;
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo::Testing

namespace Com::Zorvani::Pavrelo::Testing {
namespace {

TEST_F(Replies, AbandonedMatchIsLeftForTheHomeScene) {
    // Put there by hand, so that the empty result afterwards shows the event closed an open panel.
    panels.result = "Win";
    GameController::onGameAbandoned().Invoke();
    EXPECT_EQ(panels.result, "") << "the result panel is closed";
    EXPECT_FALSE(me.InRoom()) << "the room is left";
    Seconds(0.3);  // "HomeScene" is not part of this build: its load is refused, the match screen stays
    EXPECT_EQ(Runtime::World::Current().ActiveSceneName(), "ZorvaniLudo");
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo::Testing
