// The leaderboard screens of the home shell against a pinned HTTPS server of the test: the
// boards (podium, list, own line, countdown, load more), the information panel, the prize
// screen and refer-and-earn.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "ui/ProgressLoading.h"
#include "leaderboard/Gift_LeaderBoard.h"
#include "leaderboard/LeaderBoardInfo.h"
#include "leaderboard/LeaderBoardPanelView.h"
#include "leaderboard/ReferAndEarnView.h"
#include "rewards/Gift.h"
#include "runtime/platform/PlatformServices.h"
#include "tests/home/HomeFixture.h"

namespace HomeTesting {
namespace {

using Board = LeaderBoardPanelView::LeaderBoardType;

// The server time that Page puts in every reply. The countdown tests set their end times against
// it, so the text they expect follows from two fixed times: an end of 10:00:03 leaves three
// seconds.
constexpr const char* kNow = "2026-03-01T10:00:00Z";

// A first page of `n` players: P1 with the most points; the rank fields are not positions.
std::string Page(int n, const char* end = "2026-03-02T11:01:01Z") {
    // Starts as an explicit array, so that Page(0) sends an empty list as data and not null; the
    // empty-board tests depend on that.
    nlohmann::json data = nlohmann::json::array();
    // Player 3 gets 997 points and rank 503. Ranks above 500 can't be mistaken for places, so a
    // test can tell whether a board numbered its rows itself or took the rank from the reply.
    for (int i = 1; i <= n; ++i)
        data.push_back({{"_id", "id" + std::to_string(i)},
                        {"name", "P" + std::to_string(i)},
                        {"userXp", 1000 - i},
                        {"photo", "7"},
                        {"rank", 500 + i},
                        {"numOfCoins", 0}});
    return nlohmann::json{{"status", true},      {"response_code", 200}, {"data", data},
                          {"currentTime", kNow}, {"todayEndTime", end},  {"message", "ok"}}
        .dump();
}

// Records a share instead of opening a share sheet.
struct SharedText : Runtime::Platform::ShareService {
    // Both pointers must be set before the first share, as the methods below write through them
    // unchecked. The strings belong to the fixture, which outlives the recorder.
    std::string* subject;
    std::string* text;
    void ShareText(const std::string&, const std::string& s, const std::string& t) override { *subject = s, *text = t; }
    // Leaves the subject as it was: a picture is shared with a text only.
    void ShareImage(const std::string&, const std::string&, const std::string& t) override { *text = t; }
};

// The base of the leaderboard, information and refer-and-earn tests. It serves default replies for
// the board and for the player's own rank, and puts a recorder in place of the device's share
// service. The helpers then read the scene through its node paths, or reach the view and its model
// directly where a test needs more than the screen shows.
class LeaderboardPanels : public HomeSceneTest {
protected:
    void SetUp() override {
        HomeSceneTest::SetUp();
        // Replies are set before any test loads the scene. A test that wants another first page
        // sets the same path again before it calls OpenBoards.
        SetReplyFor("/api/reward/listLeaderboard", 200, Page(3));
        // Rank 41 appears nowhere in the pages served, so an own line showing 41 can only have
        // come from this reply.
        SetReplyFor(
            "/api/profile/myRank", 200,
            R"({"response_code":200,"data":[{"_id":"me","userXp":12,"rank":41,"name":"Guest 4821","photo":"3"}]})");
        // Built under its own type because the two pointers must be filled in first; after the
        // move the local pointer is empty and the device owns the recorder.
        auto share = std::make_unique<SharedText>();
        share->subject = &sharedSubject;
        share->text = &sharedText;
        Runtime::Platform::Device().share = std::move(share);
    }
    void TearDown() override {
        // Drops the recorder while the strings it points to still exist, so no later test can
        // share into a destroyed fixture.
        Runtime::Platform::Device().share.reset();
        HomeSceneTest::TearDown();
    }

    // Loads the home scene, taps the dock button and waits for the replies, so that the first page
    // is on screen when it returns. It returns void because the ASSERT_ macros can only be used in
    // such functions. Replies and settings that should affect the opening must be in place before
    // the call.
    void OpenBoards() {
        Load();
        ASSERT_TRUE(Tap(At("Dock/LeaderBoard_Btn")));
        Frame();
        ASSERT_TRUE(Settle());
        Frames(0.2f);
    }
    // Looks the panel up on each call and dereferences it unchecked, so the scene must be loaded
    // first.
    static LeaderBoardPanelView& Boards() {
        return *Runtime::Driver::Find(At("LeaderBoardPanel"))->GetComponent<LeaderBoardPanelView>();
    }
    // Places count from 1, as on the podium, and not from 0 like the entries of the list.
    static std::string Podium(int place, const char* field = "trophyName") {
        return ReadText(At("LeaderBoardPanel/Podium/Place" + std::to_string(place) + "/" + field));
    }
    // Parses the same JSON the server would send, so a test can hand a page straight to
    // OnFirstPage without a request.
    static std::shared_ptr<LeaderBoardModel> Reply(int n) { return ReadRecord<LeaderBoardModel>(Page(n)); }
    // Reads the ranks from the model and not from the row nodes, so rows scrolled out of view are
    // counted too.
    static std::vector<int> Ranks(Board board) {
        std::vector<int> ranks;
        for (const auto& e : Boards().List(board).entries) ranks.push_back(e.rank);
        return ranks;
    }

    std::string sharedSubject, sharedText;
};

TEST_F(LeaderboardPanels, TheFirstPageFillsThePodiumTheRowsFromFourthAndTheOwnLine) {
    SetReplyFor("/api/reward/listLeaderboard", 200, Page(30));
    OpenBoards();
    // Opening the panel must ask exactly once, for page 0 of the daily board.
    const auto asked = RequestsTo("/api/reward/listLeaderboard");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].target.find("filter=daily&page=0&limit=30"), std::string::npos) << asked[0].target;
    EXPECT_EQ(Podium(1), "P1");
    // Third place has 1000 - 3 = 997 points.
    EXPECT_EQ(Podium(3, "trophyXP"), "997");
    EXPECT_EQ(ReadSprite(At("LeaderBoardPanel/Podium/Place1/trophyImage")), "Avatars/Avatar_7");
    // Rows 4 to 30, ranked by their place in the reply whatever their own rank.
    std::vector<int> expected;
    // 27 ranks: the 30 players less the three on the podium.
    for (int r = 4; r <= 30; ++r) expected.push_back(r);
    // The reply's own ranks for these rows are 504 to 530, so taking them over instead of counting
    // places would fail here.
    EXPECT_EQ(Ranks(Board::Daily), expected);
    // RowFor takes the index of an entry and not a rank: entry 0 is the fourth player, as the
    // podium has taken the first three.
    Runtime::Node* row = Boards().lists[0]->RowFor(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Find("playerRank")->GetComponent<Runtime::Text>()->text, "4");
    EXPECT_EQ(row->Find("playerName")->GetComponent<Runtime::Text>()->text, "P4");
    EXPECT_EQ(ReadText(At("LeaderBoardPanel/MyRank/myRankText")), "41");
    EXPECT_EQ(ReadText(At("LeaderBoardPanel/MyRank/myNameText")), "Guest 4821");
    EXPECT_EQ(ReadText(At("LeaderBoardPanel/errorMsg")), "");
    EXPECT_FALSE(IsShown(At("LeaderBoardPanel/leaderBoardLoader")));
}

TEST_F(LeaderboardPanels, FiveThousandLoadedRowsKeepOnlyTheRowsOnScreen) {
    OpenBoards();
    auto& entries = Boards().List(Board::Daily).entries;
    // The default page has three players, all on the podium, so the list is empty before this loop
    // and entry i gets rank i + 4. That is why entry 4000 must read 4004 below.
    for (int i = 0; i < 5000; ++i) entries.push_back({i + 4, 5000 - i, "P" + std::to_string(i + 4), "3"});
    Runtime::ListView& list = *Boards().lists[0];
    // The entries were changed behind the list's back; the reload makes it take the new count into
    // account.
    list.ReloadData();
    Frame();
    const std::size_t onScreen = list.RowNodeCount();
    // 580 / 108 is about 5.4 rows. A window of that height touches at most seven rows, when the
    // first and the last are both cut off.
    EXPECT_LE(onScreen, 7u) << "a 580-high list of 108-high rows";
    // Far down the list: the same rows, bound again to what comes into view.
    const auto binds = list.BindCount();
    // The jump may bind at most one screenful. Binding the rows passed on the way would add
    // thousands to the count.
    list.ScrollToIndex(4000);
    Frame();
    EXPECT_EQ(list.RowNodeCount(), onScreen);
    EXPECT_LE(list.BindCount() - binds, onScreen);
    // A row node exists for entry 4000 because the jump has brought it into view.
    Runtime::Node* row = list.RowFor(4000);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Find("playerRank")->GetComponent<Runtime::Text>()->text, "4004");
}

TEST_F(LeaderboardPanels, SmallAndEmptyBoards) {
    OpenBoards();
    // Makes sure that third place is filled, or the check below that it keeps its name would prove
    // nothing.
    ASSERT_EQ(Podium(3), "P3");
    // Two players: both on the podium, the third place keeps what it showed, no rows, no message.
    Boards().OnFirstPage(Reply(2), "daily");
    EXPECT_EQ(Podium(1), "P1");
    EXPECT_EQ(Podium(2), "P2");
    EXPECT_EQ(Podium(3), "P3");
    // With two players there is nobody left for the list, yet the board isn't empty, so the
    // message must stay away.
    EXPECT_TRUE(Boards().List(Board::Daily).entries.empty());
    EXPECT_EQ(ReadText(At("LeaderBoardPanel/errorMsg")), "");
    // Nobody: the message and an emptied podium.
    Boards().OnFirstPage(Reply(0), "daily");
    EXPECT_EQ(ReadText(At("LeaderBoardPanel/errorMsg")), "No one has points on this board yet.");
    // Unlike the reply of two, which left third place alone, an empty reply clears all three
    // places and puts the default picture back.
    for (int place = 1; place <= 3; ++place) {
        EXPECT_EQ(Podium(place), "");
        EXPECT_EQ(Podium(place, "trophyXP"), "");
        EXPECT_EQ(ReadSprite(At("LeaderBoardPanel/Podium/Place" + std::to_string(place) + "/trophyImage")),
                  "Ludo/DefaultPicture");
    }
}

TEST_F(LeaderboardPanels, APictureFieldShowsABuiltInAvatarOrIsDownloaded) {
    OpenBoards();
    auto reply = Reply(3);
    // An avatar number; an empty field and a text longer than two characters are addresses,
    // which fail here: those places keep the picture they had.
    (*reply->data)[0].photo = "9";
    (*reply->data)[1].photo = "";
    (*reply->data)[2].photo = "not-an-address";
    // Opening the boards gave every place Avatar_7. This resets them, so that a place whose
    // picture fails to load is seen to keep the default one.
    Boards().OnFirstPage(Reply(0), "daily");  // the default pictures
    Boards().OnFirstPage(reply, "daily");
    Frames(0.2f);
    EXPECT_EQ(ReadSprite(At("LeaderBoardPanel/Podium/Place1/trophyImage")), "Avatars/Avatar_9");
    EXPECT_EQ(ReadSprite(At("LeaderBoardPanel/Podium/Place2/trophyImage")), "Ludo/DefaultPicture");
    EXPECT_EQ(ReadSprite(At("LeaderBoardPanel/Podium/Place3/trophyImage")), "Ludo/DefaultPicture");
    // A download still on its way never overwrites a picture given since.
    (*reply->data)[0].photo = "https://127.0.0.1:1/never.png";
    // No frame runs between this reply and the next, so the address is replaced by avatar 4
    // straight after its download was asked for.
    Boards().OnFirstPage(reply, "daily");
    (*reply->data)[0].photo = "4";
    Boards().OnFirstPage(reply, "daily");
    // Checked only after the calls have settled and more frames have run, which gives a late
    // result of the download time to do its damage.
    ASSERT_TRUE(Settle());
    Frames(0.2f);
    EXPECT_EQ(ReadSprite(At("LeaderBoardPanel/Podium/Place1/trophyImage")), "Avatars/Avatar_4");
}

TEST_F(LeaderboardPanels, LoadMoreOnAllTimeAsksTheNextPageAndAppendsTheRanksItWasGiven) {
    SetReplyFor("/api/reward/listLeaderboard", 200, Page(30));
    OpenBoards();
    ASSERT_TRUE(Tap(At("LeaderBoardPanel/Tabs/AllTime_Btn")));
    ASSERT_TRUE(Settle());
    Frames(0.2f);
    // 30 players less three on the podium leave 27 rows.
    ASSERT_EQ(Ranks(Board::AllTime).size(), 27u);
    EXPECT_TRUE(Boards().List(Board::Daily).entries.empty()) << "a tab switched off lets its rows go";
    // The next page is a short one whose two players carry the ranks 501 and 502.
    SetReplyFor("/api/reward/listLeaderboard", 200, Page(2));
    ASSERT_TRUE(Tap(At("LeaderBoardPanel/LoadMore_Btn")));
    ASSERT_TRUE(Settle());
    Frames(0.2f);
    const auto asked = RequestsTo("/api/reward/listLeaderboard");
    // Loading more asks for 50 rows where a first page asks for 30. The filter's spelling differs
    // as well: "alltime" here, "allTime" for the first page and the own rank, and find tells the
    // two apart.
    EXPECT_NE(asked.back().target.find("filter=alltime&page=1&limit=50"), std::string::npos) << asked.back().target;
    EXPECT_NE(RequestsTo("/api/profile/myRank").back().target.find("filter=allTime"), std::string::npos);
    const std::vector<int> ranks = Ranks(Board::AllTime);
    // The 27 rows of the first page plus the two just loaded. No podium places are taken off a
    // later page.
    ASSERT_EQ(ranks.size(), 29u);
    // Rows of a later page keep the rank in the reply, 500 + 1 for its first player, while
    // first-page rows are numbered by place.
    EXPECT_EQ(ranks[27], 501);
    EXPECT_EQ(ranks[28], 502);
    // The next one is page 2; a refresh starts again from page 0 and drops the pages loaded.
    ASSERT_TRUE(Tap(At("LeaderBoardPanel/LoadMore_Btn")));
    ASSERT_TRUE(Settle());
    EXPECT_NE(RequestsTo("/api/reward/listLeaderboard").back().target.find("page=2&limit=50"), std::string::npos);
    // Back to a full page, so that the refresh must end with 27 rows again. Rows kept from the
    // earlier pages would make it more.
    SetReplyFor("/api/reward/listLeaderboard", 200, Page(30));
    ASSERT_TRUE(Tap(At("LeaderBoardPanel/Refresh_Btn")));
    ASSERT_TRUE(Settle());
    EXPECT_NE(RequestsTo("/api/reward/listLeaderboard").back().target.find("filter=allTime&page=0&limit=30"),
              std::string::npos);
    EXPECT_EQ(Boards().ScrollCount(Board::AllTime), 0);
    EXPECT_EQ(Ranks(Board::AllTime).size(), 27u);
}

TEST_F(LeaderboardPanels, TheCountdownRunsToZeroAndTheNextReplyStartsAnother) {
    // Three seconds after the server time of the reply, so the countdown can run out within the
    // test.
    SetReplyFor("/api/reward/listLeaderboard", 200, Page(3, "2026-03-01T10:00:03Z"));
    OpenBoards();
    EXPECT_EQ(ReadText(At("LeaderBoardPanel/timerLeft")), "00d:00h:00m:02s") << "one second less than the start";
    // Longer than the whole three-second span, so the countdown must have stopped at zero and not
    // gone below it.
    Frames(3.2f);
    EXPECT_EQ(ReadText(At("LeaderBoardPanel/timerLeft")), "00d:00h:00m:00s");
    EXPECT_FALSE(Boards().CountdownRunning());
    // The period is over: the next first page counts down to the end of the new one.
    SetReplyFor("/api/reward/listLeaderboard", 200, Page(3, "2026-03-02T11:01:01Z"));
    ASSERT_TRUE(Tap(At("LeaderBoardPanel/Refresh_Btn")));
    ASSERT_TRUE(Settle());
    Frames(0.1f);
    // From 10:00:00 on the first to 11:01:01 on the second is one day, one hour, one minute and
    // one second; the text starts one second below that.
    EXPECT_EQ(ReadText(At("LeaderBoardPanel/timerLeft")), "01d:01h:01m:00s");
    // One running countdown is kept across tabs and refreshes.
    SetReplyFor("/api/reward/listLeaderboard", 200, Page(3, "2026-03-09T00:00:00Z"));
    // The weekly reply ends more than seven days ahead. If it restarted the countdown the text
    // would jump to 07d; instead it goes on from 01d:01h:01m:00s and is one second lower after the
    // wait.
    ASSERT_TRUE(Tap(At("LeaderBoardPanel/Tabs/Weekly_Btn")));
    ASSERT_TRUE(Settle());
    Frames(1.1f);
    EXPECT_EQ(ReadText(At("LeaderBoardPanel/timerLeft")), "01d:01h:00m:59s");
}

TEST_F(LeaderboardPanels, RefusedFirstPages) {
    // Both refusals travel with HTTP status 200; the response_code in the body is what decides.
    SetReplyFor("/api/reward/listLeaderboard", 200, R"({"response_code":803,"message":"Session expired"})");
    OpenBoards();
    EXPECT_TRUE(IsShown("Overlay/LogoutUser/logOutPanel"));
    // After code 803 the loader stays, with the log-out panel shown. The other refusal below takes
    // the loader away and opens the error pop-up.
    EXPECT_TRUE(IsShown(At("LeaderBoardPanel/leaderBoardLoader")));
    SetReplyFor("/api/reward/listLeaderboard", 200, R"({"response_code":500,"message":"Board closed for upkeep"})");
    Boards().Refresh();
    ASSERT_TRUE(Settle());
    Frame();
    EXPECT_FALSE(IsShown(At("LeaderBoardPanel/leaderBoardLoader")));
    // The header is the client's own wording, while the text below it is the message from the
    // reply.
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "Invalid LeaderBoard");
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorText"), "Board closed for upkeep");
}

TEST_F(LeaderboardPanels, ShareSendsTheSubjectTheTextAndTheStoreLink) {
    // Set before the scene loads, so the link is in place whenever the panel reads it.
    DeploymentSettings::Current().referralStoreLink = "https://store.example/ludo";
    OpenBoards();
    ASSERT_TRUE(Tap(At("LeaderBoardPanel/Share_Btn")));
    // The subject ends with its separator, and the shared text begins with that same subject.
    EXPECT_EQ(sharedSubject, "Ludo Quorra - ");
    EXPECT_EQ(sharedText,
              "Ludo Quorra - Hey, Champ wants to experience the next level of Ludo and win real rewards. "
              "Join via my referral code to get 1000 Coins - https://store.example/ludo");
}

// --- the information panel --------------------------------------------------------------------

class LeaderboardInfo : public LeaderboardPanels {
protected:
    // Runs a single frame and doesn't wait for the replies, so each test decides for itself when
    // to settle.
    void OpenInfo() {
        OpenBoards();
        ASSERT_TRUE(Tap(At("LeaderBoardPanel/LeaderBoard_Info_Btn")));
        Frame();
    }
    // The path is relative to the card, and the result is the Content node whose children are the
    // rows. Returned by reference and unchecked, so the path must exist.
    static Runtime::Node& Rows(const std::string& list) {
        return *Runtime::Driver::Find(At("LeaderBoardInfo/Card/" + list + "/Content"));
    }
};

TEST_F(LeaderboardInfo, RulesAreNumberedRowsAndEachPrizeTableHasItsTrophies) {
    // The rules arrive as one string, split at a slash followed by the letter n and not at a line
    // break; two of them here make three rows.
    SetReplyFor(
        "/api/profile/getLeaderboardRules", 200,
        R"({"response_code":200,"data":{"leaderboard_rules":"Win matches./nClimb the board./nClaim your prize."}})");
    // The same five ranges answer all four filters, so one set of expected trophies serves every
    // table.
    SetReplyFor(
        "/api/profile/getPrizePool", 200,
        R"({"response_code":200,"data":[{"from":1,"to":1,"gamerCash":500},{"from":2,"to":2,"gamerCash":250},)"
        R"({"from":3,"to":3,"gamerCash":100},{"from":4,"to":10,"gamerCash":50},{"from":11,"to":50,"gamerCash":10}]})");
    OpenInfo();
    ASSERT_TRUE(Settle());
    Frame();
    EXPECT_FALSE(IsShown("Overlay/ProgressLoading/loaderPanel"));
    Runtime::Node& rules = Rows("Rules_Panel/RulesList");
    ASSERT_EQ(rules.ChildCount(), 3u);
    const char* texts[] = {"Win matches.", "Climb the board.", "Claim your prize."};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* rule = rules.Child(i)->GetComponent<Rules>();
        EXPECT_EQ(rule->RuleNo->text, "Rule No. " + std::to_string(i + 1));
        EXPECT_EQ(rule->Rule_Txt->text, texts[i]);
    }
    // The four tables, one request each (they travel at once), each in its own list.
    const auto asked = RequestsTo("/api/profile/getPrizePool");
    ASSERT_EQ(asked.size(), 4u);
    // The requests may arrive in any order, so they are compared unordered. A multiset still
    // notices a filter asked for twice, which a set would hide.
    std::multiset<std::string> filters;
    // Takes everything from "filter=" to the end of the target, so the comparison also requires
    // that no parameter follows it.
    for (const auto& r : asked) filters.insert(r.target.substr(r.target.find("filter=")));
    EXPECT_EQ(filters,
              (std::multiset<std::string>{"filter=daily", "filter=weekly", "filter=monthly", "filter=allTime"}));
    for (const char* panel : {"DailyPrize_Panel", "WeeklyPrize_Panel", "MonthlyPrize_Panel", "YearlyPrize_Panel"}) {
        Runtime::Node& table = Rows(std::string("Rewards_Panel/") + panel + "/PrizeList");
        ASSERT_EQ(table.ChildCount(), 5u) << panel;
        // The trophy goes by rank: gold, silver and bronze for the first three, and the plain one
        // for both wider ranges, 4 to 10 and 11 to 50.
        const char* trophies[] = {"Leaders/Gold", "Leaders/Silver", "Leaders/Bronze", "Leaders/Plain", "Leaders/Plain"};
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(table.Child(i)->GetComponent<Rewards>()->Trophy->sprite->path, trophies[i]);
        EXPECT_EQ(table.Child(3)->GetComponent<Rewards>()->range_txt->text, "Rank 4 - 10");
        EXPECT_EQ(table.Child(3)->GetComponent<Rewards>()->Reward_Txt->text, "50");
    }
    // Closing empties every list; opening again reloads them.
    ASSERT_TRUE(Tap(At("LeaderBoardInfo/Card/LeaderBoard_Info_Back_Btn")));
    Frame();
    Frame();
    EXPECT_EQ(Rows("Rules_Panel/RulesList").ChildCount(), 0u);
    EXPECT_EQ(Rows("Rewards_Panel/DailyPrize_Panel/PrizeList").ChildCount(), 0u);
}

TEST_F(LeaderboardInfo, ALoaderOverTheRulesAlwaysGoesAway) {
    // A refusal: the loader goes at once and the pop-up says why.
    SetReplyFor("/api/profile/getLeaderboardRules", 200, R"({"response_code":500,"message":"Rules unavailable"})");
    OpenInfo();
    ASSERT_TRUE(Settle());
    Frame();
    EXPECT_FALSE(IsShown("Overlay/ProgressLoading/loaderPanel"));
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorText"), "Rules unavailable");
    // The prize tables are asked for only once the rules have been accepted, so a refusal leaves
    // this path without a request.
    EXPECT_TRUE(RequestsTo("/api/profile/getPrizePool").empty());

    // No answer within the call's deadline: the loader gives way to a message.
    BackendSession::Current().longestCall = std::chrono::milliseconds(400);
    // Closes the pop-up of the refusal first, so that the one read at the end belongs to the
    // missed deadline.
    ASSERT_TRUE(Tap("Overlay/ErrorPopup/errorPanel/Card/okBtn"));
    auto& info = *Runtime::Driver::Find(At("LeaderBoardInfo/Card"))->GetComponent<LeaderBoard_Info>();
    // Switching the panel off here and on again below makes it ask for the rules anew. The slow
    // reply is put in place in between.
    info.node().SetActive(false);
    {
        // The table of replies is shared with the test's server, so it is changed under its mutex.
        // The block releases the lock before the panel asks again.
        std::lock_guard lock(replies->mutex);
        // Three seconds against a longest call of 400 milliseconds: the call gives up well before
        // this answer could come.
        replies->byPath["/api/profile/getLeaderboardRules"] = {200, R"({"response_code":200,"data":{}})",
                                                               "application/json", true, std::chrono::seconds(3)};
    }
    info.node().SetActive(true);
    ProgressLoading::Show();
    Frames(1);
    EXPECT_TRUE(IsShown("Overlay/ProgressLoading/loaderPanel"));
    // Steps until the loader goes and doesn't count frames, as the deadline decides when that
    // happens.
    ASSERT_TRUE(TestSupport::StepUntil([&] { return !IsShown("Overlay/ProgressLoading/loaderPanel"); }));
    // The panel must also have stopped waiting, and not just lost its loader.
    EXPECT_FALSE(info.WaitingForRules());
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorText"),
              "The leaderboard rules did not arrive. Try again later.");
}

// --- the prize screen -------------------------------------------------------------------------

// The stand-in advertisement of a prize claim is the overlay's, over the prize screen (it used
// to open under it): its skip button takes the tap, and a skipped advertisement pays nothing.
TEST_F(LeaderboardPanels, APrizeClaimsAdvertisementShowsOverThePrizeScreen) {
    DeploymentSettings::Current().rewardedAds = "stand-in";
    SetReplyFor("/api/reward/getRewards", 200,
                R"({"response_code":200,"data":[)"
                R"({"_id":"PRZa","gamerCash_ammount":100,"rewardDate":"2026-03-01T00:00:00Z","rewardType":9}]})");
    OpenBoards();
    ASSERT_TRUE(Tap(At("LeaderBoardPanel/Prizes_Btn")));
    Frame();
    ASSERT_TRUE(Settle());
    Frame();
    Runtime::Node* row = Runtime::Driver::Find(At("Gift_LeaderBoard/Card/PrizeWon_Panel/PrizeWon/Content"))->Child(0);
    ASSERT_NE(row, nullptr);
    // Tapped through the row's own button and not by a path, so it is certain which prize is being
    // claimed.
    ASSERT_TRUE(Tap(row->GetComponent<RewardsItemScripts>()->Claim_Btn->node()));
    Frames(0.7f);
    ASSERT_TRUE(IsShown("Overlay/Adverts/AdPanel"));
    EXPECT_TRUE(Tap("Overlay/Adverts/AdPanel/Card/SkipAd_Btn"));
    Frame();
    EXPECT_FALSE(IsShown("Overlay/Adverts/AdPanel"));
    // The claim request belongs after a watched advertisement; skipping it must send none.
    EXPECT_TRUE(RequestsTo("/api/reward/claimRewards").empty());
}

TEST_F(LeaderboardPanels, ThePrizeScreenListsPrizesWonWithTheirIdsAndReloadsOnEveryTab) {
    SetReplyFor("/api/reward/getRewards", 200,
                R"({"response_code":200,"data":[)"
                R"({"_id":"PRZa","gamerCash_ammount":100,"rewardDate":"2026-03-01T00:00:00Z","rewardType":9},)"
                R"({"_id":"PRZb","gamerCash_ammount":250,"rewardDate":"2026-03-01T00:00:00Z","rewardType":9}]})");
    // A claimed prize names its amount gamerCash and sends it as a string, while a prize won has a
    // number under another key.
    SetReplyFor("/api/reward/getClaimedReward", 200,
                R"({"response_code":200,"data":[{"_id":"PRZc","gamerCash":"40"}]})");
    OpenBoards();
    ASSERT_TRUE(Tap(At("LeaderBoardPanel/Prizes_Btn")));
    Frame();
    ASSERT_TRUE(Settle());
    Frame();
    const std::string won = At("Gift_LeaderBoard/Card/PrizeWon_Panel/PrizeWon/Content");
    auto rows = [&](const std::string& path) { return Runtime::Driver::Find(path)->ChildCount(); };
    ASSERT_EQ(rows(won), 2u);
    // These pointers belong to the rows of the first load. The tabs below rebuild the list, so
    // they must not be used after that.
    auto* first = Runtime::Driver::Find(won)->Child(0)->GetComponent<RewardsItemScripts>();
    auto* second = Runtime::Driver::Find(won)->Child(1)->GetComponent<RewardsItemScripts>();
    EXPECT_EQ(first->RewardAmt->text, "100");
    EXPECT_EQ(first->rewardID->text, "PRZa");
    EXPECT_EQ(second->RewardAmt->text, "250");
    EXPECT_EQ(second->rewardID->text, "PRZb");
    EXPECT_FALSE(IsShown(At("Gift_LeaderBoard/Card/PrizeWon_Panel/NoPrize_txt")));
    // Tabs back and forth: each list reloads, none lists a prize twice.
    const std::string claimed = At("Gift_LeaderBoard/Card/PrizeClaimed_Panel/PrizeClaimed/Content");
    // Two rounds, so that a list which appended to its old rows would show up as a growing count.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Tap(At("Gift_LeaderBoard/Card/PrizeClaimedBtn")));
        ASSERT_TRUE(Settle());
        Frame();
        EXPECT_EQ(rows(claimed), 1u);
        ASSERT_TRUE(Tap(At("Gift_LeaderBoard/Card/PrizeWonBtn")));
        ASSERT_TRUE(Settle());
        Frame();
        EXPECT_EQ(rows(won), 2u);
    }
    // One load on opening and one for each of the two returns to the tab make three; the claimed
    // list is loaded only by its tab, twice.
    EXPECT_EQ(RequestsTo("/api/reward/getRewards").size(), 3u);
    EXPECT_EQ(RequestsTo("/api/reward/getClaimedReward").size(), 2u);
    // Nothing won: only the message.
    SetReplyFor("/api/reward/getRewards", 200, R"({"response_code":200,"data":[]})");
    // The tab is already the open one; tapping it again still reloads, which is how the empty
    // reply gets to the screen.
    ASSERT_TRUE(Tap(At("Gift_LeaderBoard/Card/PrizeWonBtn")));
    ASSERT_TRUE(Settle());
    Frame();
    EXPECT_EQ(rows(won), 0u);
    EXPECT_TRUE(IsShown(At("Gift_LeaderBoard/Card/PrizeWon_Panel/NoPrize_txt")));
    EXPECT_FALSE(IsShown(At("Gift_LeaderBoard/Card/loaderPrizeClaimed")));
}

// --- refer and earn ---------------------------------------------------------------------------

class ReferAndEarn : public LeaderboardPanels {
protected:
    // The login state is set after loading and before the tap, because the panel chooses between
    // the code and the sign-in prompt as it opens.
    void Open(LoginState state) {
        Load();
        GameConstants::Current().loginState = state;
        ASSERT_TRUE(Tap(At("ReferAndEarn_Btn")));
        Frames(0.6f);
    }
    static ReferAndEarnView& View() {
        return *Runtime::Driver::Find(At("ReferAndEarnPanel"))->GetComponent<ReferAndEarnView>();
    }
    static std::string Panel(const std::string& path) { return At("ReferAndEarnPanel/" + path); }
};

TEST_F(ReferAndEarn, TheCodeMustHaveTenCharacters) {
    Open(LoginState::Gmail);
    ASSERT_TRUE(Tap(Panel("rafPanel/enterReferalButton")));
    // Nine, ten, eleven and no characters. Only ten allow confirming, and an empty field isn't an
    // error: it shows no message but keeps the button disabled.
    const struct {
        const char* typed;
        const char* message;
        bool confirm;
    } cases[] = {
        {"ABCDEFGHJ", "Please enter 10 characters code", false},
        {"ABCDEFGHJK", "", true},
        {"ABCDEFGHJKL", "Please enter 10 characters code", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        View().rafInputField->SetText(c.typed);
        EXPECT_EQ(ReadText(Panel("enterRAFPanel/rafError")), c.message) << c.typed;
        EXPECT_EQ(View().confirmReferCodeButton->interactable, c.confirm) << c.typed;
    }
    View().rafInputField->SetText("ABCDEFGHJKL");
    // Called directly, past the disabled button, to show that the handler checks the length as
    // well.
    View().OnConfirm();
    Frame();
    EXPECT_TRUE(RequestsTo("/api/auth/verifyreferral").empty()) << "a wrong length sends nothing";
}

TEST_F(ReferAndEarn, AnAcceptedCodeShowsTheBonusAndTheNewBalance) {
    SetReplyFor("/api/auth/verifyreferral", 200,
                R"({"Status":true,"response_code":200,"updatedCoins":2500,"message":"1000"})");
    Open(LoginState::Gmail);
    EXPECT_EQ(ReadText(Panel("rafPanel/CodeBox/rafCode")), "QX7P");
    ASSERT_TRUE(Tap(Panel("rafPanel/enterReferalButton")));
    ASSERT_TRUE(Runtime::Driver::Type(Panel("enterRAFPanel/rafInputField"), "ABCDEFGHJK"));
    ASSERT_TRUE(Tap(Panel("enterRAFPanel/confirmReferCodeButton")));
    ASSERT_TRUE(Settle());
    Frame();
    const auto sent = RequestsTo("/api/auth/verifyreferral");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "referralCode=ABCDEFGHJK");
    // The bonus is read from the reply's message field, "1000", and the new balance from
    // updatedCoins.
    EXPECT_EQ(ReadText(Panel("inviteCodeContent/InviteCodeSubmitted/coins")), "1000 Coins");
    EXPECT_EQ(GameConstants::Current().totalCoins, 2500);
    // The balance must reach both the stored value and the header of the home screen.
    EXPECT_EQ(ReadText(At("Header/Coins/Coins_Homescreen_Text")), "2500");
    EXPECT_EQ(View().rafInputField->GetText(), "");
    ASSERT_TRUE(Tap(Panel("inviteCodeContent/InviteCodeSubmitted/inviteBackButton")));
    EXPECT_FALSE(IsShown(Panel("inviteCodeContent/InviteCodeSubmitted")));
}

TEST_F(ReferAndEarn, ARefusedCodeLeavesTheBalance) {
    SetReplyFor("/api/auth/verifyreferral", 200,
                R"({"Status":false,"response_code":409,"message":"Referral code already used"})");
    Open(LoginState::Gmail);
    // Taken before the attempt, so the check doesn't depend on what the profile gave.
    const int coins = GameConstants::Current().totalCoins;
    ASSERT_TRUE(Tap(Panel("rafPanel/enterReferalButton")));
    ASSERT_TRUE(Runtime::Driver::Type(Panel("enterRAFPanel/rafInputField"), "ABCDEFGHJK"));
    ASSERT_TRUE(Tap(Panel("enterRAFPanel/confirmReferCodeButton")));
    ASSERT_TRUE(Settle());
    Frame();
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorHeader"), "INVALID RAF CODE");
    EXPECT_EQ(ReadText("Overlay/ErrorPopup/errorPanel/Card/errorText"), "Referral code already used");
    EXPECT_EQ(GameConstants::Current().totalCoins, coins);
    // The bonus card is a child created on success, so a refusal must leave its parent empty.
    EXPECT_EQ(Runtime::Driver::Find(Panel("inviteCodeContent"))->ChildCount(), 0u);
}

TEST_F(ReferAndEarn, AGuestSeesOnlyTheSignInPrompt) {
    Open(LoginState::Guest);
    EXPECT_TRUE(IsShown(Panel("rafLoginPanel")));
    EXPECT_FALSE(IsShown(Panel("rafPanel")));
    EXPECT_FALSE(IsShown(Panel("enterRAFPanel")));
    ASSERT_TRUE(Tap(Panel("rafLoginPanel/gmailLoginButton")));
    ASSERT_TRUE(Tap(Panel("rafLoginPanel/facebookLoginButton")));
    Frame();
    EXPECT_TRUE(IsShown(Panel("rafLoginPanel")));
    // The total number of requests equals that of the profile fetches, so neither opening the
    // panel nor the two buttons sent anything else.
    EXPECT_TRUE(server.Requests().size() == RequestsTo("/api/profile/fetch").size())
        << "the sign-in buttons ask nothing";
}

TEST_F(ReferAndEarn, SharingSendsTheSubjectTheTextAndTheCodeWithNoSeparator) {
    Open(LoginState::Gmail);
    ASSERT_TRUE(Tap(Panel("rafPanel/shareButton")));
    EXPECT_EQ(sharedSubject, "Ludo Quorra");
    // The subject "Ludo Quorra" and the invitation are joined without a space, and the player's
    // own code comes last.
    EXPECT_EQ(sharedText, "Ludo QuorraHi I am Playing Ludo Quorra Come Join me using my code QX7P");
    // No code known yet (the profile has not arrived): the invitation promises none.
    GameConstants::Current().referralCode = "";
    // The panel is closed and opened again because the code is put on screen as it opens.
    ASSERT_TRUE(Tap(Panel("rafPanel/backButton")));
    Frames(0.6f);
    ASSERT_TRUE(Tap(At("ReferAndEarn_Btn")));
    Frames(0.6f);
    EXPECT_EQ(ReadText(Panel("rafPanel/CodeBox/rafCode")), "-");
    ASSERT_TRUE(Tap(Panel("rafPanel/shareButton")));
    // Without a code the whole phrase "using my code" is left out, and the dash on screen is not
    // shared as if it were one.
    EXPECT_EQ(sharedText, "Ludo QuorraHi I am Playing Ludo Quorra Come Join me");
}

}  // namespace
}  // namespace HomeTesting
