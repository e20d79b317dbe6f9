// The match outcome's reports over the real backend client, against a pinned HTTPS server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "engine/outcome/BackendMatchReports.h"
#include "tests/backend/support/BackendFixture.h"

namespace Com::Zorvani::Pavrelo {
namespace {

namespace fs = std::filesystem;
using TestSupport::CannedReply;
using TestSupport::RecordedRequest;

// Fixture that installs the device's match backend against a canned HTTPS server. The reports read
// their token and ids from process-wide objects, which SetUp fills and TearDown clears so that
// nothing carries over into the next test.
class BackendMatchReportsTest : public TestSupport::BackendTest {
protected:
    fs::path dir;
    void SetUp() override {
        BackendTest::SetUp();
        // The process id keeps parallel test processes apart. Tests within one process reuse the
        // name, so leftovers are deleted first.
        dir = fs::temp_directory_path() / ("match-reports-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Runtime::SettingsStore::Device().Open(dir / "prefs.json");
        // From here on MatchBackend::Current() is set; the tests dereference it without a check.
        BackendMatchReports::InstallForDevice();
        GameConstants::Current().jwtToken = "Bearer t";
        GameConstants::Current().contestId = "C9";
        // The reply is chosen by a part of the request path. The two coin balances differ, 690
        // after registration and 740 after a win, so a test can tell which reply it got. Other
        // paths, the status query among them, get data 3.
        server.SetReply([](const RecordedRequest& r) {
            if (r.target.find("uploadZVResult") != std::string::npos)
                return CannedReply{200, R"({"response":{"status":false,"status_code":308,"message":"won"}})"};
            if (r.target.find("gameDetails") != std::string::npos)
                return CannedReply{200, R"({"status":true,"response_code":200,"data":{"numOfCoins":690,"_id":"MCH7"}})"};
            if (r.target.find("updateWins") != std::string::npos)
                return CannedReply{200, R"({"response_code":200,"data":{"numOfCoins":740}})"};
            return CannedReply{200, R"({"response_code":200,"data":3})"};
        });
    }
    void TearDown() override {
        // Cleared before the base fixture is torn down, so the global pointer is not left set once
        // this test's server and screen are gone.
        MatchBackend::Current() = nullptr;
        BackendSession::Current().SetReaders({});
        GameConstants::Current().jwtToken.clear();
        GameConstants::Current().contestId.clear();
        GameConstants::Current().roomId.clear();
        GameConstants::Current().betAmount = 0;
        BackendTest::TearDown();
        fs::remove_all(dir);
    }
};

TEST_F(BackendMatchReportsTest, HostedUploadStoreWinAndGameStatusReachTheControllerAsReplies) {
    MatchBackend& backend = *MatchBackend::Current();
    // The empty optional tells "not called yet" from a reply that holds default values.
    std::optional<HostedVerdict> verdict;
    backend.SubmitHostedResult(*screen, "1", false, "3", [&](const HostedVerdict& v) { verdict = v; }, {});
    ASSERT_TRUE(StepUntil([&] { return verdict.has_value(); }));
    // A false status with code 308 still arrives as an ordinary reply, with its message intact.
    EXPECT_FALSE(verdict->status);
    EXPECT_EQ(verdict->status_code, 308);
    EXPECT_EQ(verdict->message, "won");
    // Form encoding turns the space of "Bearer t" into a plus, while the header below carries it
    // unchanged.
    EXPECT_EQ(server.Requests().back().body, "userToken=Bearer+t&contestId=C9&result=1&reason=3");
    EXPECT_EQ(server.Requests().back().Header("authorization"), "Bearer t") << "the token comes from GameConstants";

    // A store report without the match id is not sent at all.
    GameConstants::Current().roomId = "R1";
    std::optional<StoreResultReply> win;
    backend.ReportStoreWin(*screen, 100, [&](const StoreResultReply& r) { win = r; });
    ASSERT_TRUE(StepUntil([&] { return win.has_value(); }));
    EXPECT_EQ(win->response_code, 200);
    // This is the balance from the updateWins reply, not the 100 that was reported.
    EXPECT_EQ(win->numOfCoins, 740);

    std::optional<GameStatusReply> status;
    backend.QueryGameStatus(*screen, [&](const GameStatusReply& r) { status = r; });
    ASSERT_TRUE(StepUntil([&] { return status.has_value(); }));
    EXPECT_EQ(status->response_code, 200);
    EXPECT_EQ(status->data, 3);
}

TEST_F(BackendMatchReportsTest, AStoreMatchIsRegisteredAndItsIdNamedByTheResultReport) {
    std::optional<std::string> id;
    MatchBackend::Current()->RegisterStoreMatch(*screen, 50, "ROOM1", [&](const std::string& m) { id = m; });
    ASSERT_TRUE(StepUntil([&] { return id.has_value(); }));
    // The id is the "_id" field of the gameDetails reply.
    EXPECT_EQ(*id, "MCH7");
    EXPECT_EQ(server.Requests().back().body, "perPersonAmount=50&roomCode=ROOM1");

    // A refused registration gives no id.
    server.SetReply([](const RecordedRequest&) {
        // The HTTP status is still 200; the refusal shows only in the body's status and
        // response_code.
        return CannedReply{200, R"({"status":false,"response_code":400,"message":"Insufficient Coins for this stake"})"};
    });
    bool called = false;
    MatchBackend::Current()->RegisterStoreMatch(*screen, 5000, "ROOM2", [&](const std::string&) { called = true; });
    // A callback that must not come cannot be waited for, so the test lets pending work settle.
    // The body check below then shows that the request did go out, and that the silence is not for
    // want of sending.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.Requests().back().body, "perPersonAmount=5000&roomCode=ROOM2");
    EXPECT_FALSE(called);
}

TEST_F(BackendMatchReportsTest, StoreReportsCarryTheAmountWonOrTheStakeOnTheWire) {
    // The controller's own reports, from a stake of 500, as the backend receives them.
    GameConstants::Current().betAmount = 500;
    // The stake is set before the controller exists, because opening it already registers the
    // match.
    auto& gc = Runtime::World::Current().SceneRoot().CreateChild("controller").AddComponent<GameController>();
    ASSERT_TRUE(Settle());  // the match is registered as its screen opens
    // The id from the canned registration reply has reached GameConstants, from where both reports
    // below take their roomId.
    ASSERT_EQ(GameConstants::Current().roomId, "MCH7");
    // With a stake of 500 a win reports 1000, twice the stake, and a loss reports the 500 itself.
    const struct {
        bool win;
        const char* path;
        const char* body;
    } cases[] = {
        {true, "/api/reward/updateWins", "numOfCoins=1000&tokenCaptured=2&roomId=MCH7"},
        {false, "/api/reward/updateLoss", "numOfCoins=500&tokenCaptured=2&roomId=MCH7"},
    };
    for (const auto& c : cases) {
        GameConstants::Current().tokenCaptured = 2;  // each reply clears it
        if (c.win) gc.SendGameWinAPI(GameConstants::ResultType_3);
        else gc.SendGameLossAPI(false, GameConstants::ResultType_3);
        ASSERT_TRUE(Settle());
        // Calling back() on an empty list is undefined, so the test stops here if nothing was
        // sent.
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_EQ(server.Requests().back().target, c.path);
        EXPECT_EQ(server.Requests().back().body, c.body);
    }
}

TEST_F(BackendMatchReportsTest, AnUnansweredStatusQueryStillReachesTheControllerToHideTheLoader) {
    // Port 1 on loopback normally has no listener, so the query fails to connect instead of
    // reaching the canned server.
    DeploymentSettings::Current().apiRoot = "https://127.0.0.1:1/";
    std::optional<GameStatusReply> status;
    MatchBackend::Current()->QueryGameStatus(*screen, [&](const GameStatusReply& r) { status = r; });
    // The callback must come even without a reply; otherwise a caller that waits for it to hide
    // its loader would wait forever.
    ASSERT_TRUE(StepUntil([&] { return status.has_value(); }));
    EXPECT_EQ(status->response_code, 0) << "no reply changes nothing but the loader";
}

}  // namespace
}  // namespace Com::Zorvani::Pavrelo
