/*
 * Drives hosted result uploads against a local HTTPS server and checks when they are sent,
 * retried, handed back to the caller and removed from the store. The fixture opens the device's
 * settings store on a file in a folder of its own, so a second store can show what has really
 * reached the disk. Tests step the world frame by frame: game time measures the retry schedule,
 * while real time only bounds the waiting. Outages, restarts and late sign-ins are played by
 * changing the shared API root, session token and contest id between frames.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "backend/endpoints/GameResultZVAPI.h"
#include "backend/frame/WebServiceRequest.h"
#include "backend/upload/HostedResultUpload.h"
#include "runtime/platform/Random.h"
#include "tests/backend/support/BackendFixture.h"
#include "tests/net/http/support/SilentListener.h"
#include "ui/ProgressLoading.h"

using namespace Com::Zorvani::Pavrelo;
using namespace std::chrono_literals;
using TestSupport::BackendTest;
using TestSupport::CannedReply;
using TestSupport::SilentListener;
namespace fs = std::filesystem;

namespace {

// A readable success reply; its contest_status of 1 is what the first test looks for in the model
// it gets back.
const char* kWonVerdict = R"({"response":{"status":true,"contest_status":1}})";

// A loopback port nobody listens on: connections to it are refused at once.
int ClosedPort() {
    // The port field stays zero in the bind, which makes the system choose a free port.
    // getsockname then reads the number back, and closing the socket leaves that port without a
    // listener.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Passed in as the size of the buffer and overwritten with the size of the address, so it has
    // to be set before getsockname.
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    // The port is kept in network byte order and must be turned round before it goes into a URL.
    return ntohs(a.sin_port);
}

class HostedResultUploadTest : public BackendTest {
protected:
    void SetUp() override {
        // Goes first because it resets the world, the session and the token; anything set before
        // it would be lost.
        BackendTest::SetUp();
        MakeLoader();
        Runtime::SessionToken() = "Bearer t";
        BackendSession::Current().contestId = "C0";  // the run the host started
        // The process id and the test name keep test runs that share the temporary folder apart.
        dir = fs::temp_directory_path() / ("upload-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Runtime::SettingsStore::Device().Open(dir / "prefs.json");
    }
    void TearDown() override {
        // The world and the HTTP device are shut down before the folder holding the store's file
        // is removed.
        BackendTest::TearDown();
        fs::remove_all(dir);
    }
    // The loader belongs to the current world. A test that resets the world must call this again
    // before it asks LoaderShown, or the pointer refers to the old one.
    void MakeLoader() {
        loader = &ProgressLoading::Create(Runtime::World::Current().SceneRoot());
        Runtime::World::Current().Step();
    }
    bool LoaderShown() { return loader->loaderPanel->ActiveSelf(); }
    double Now() { return Runtime::World::Current().GetClock().Time(); }
    // One frame; game time stands still while a transfer is in flight, so the schedule of the
    // attempts does not depend on how fast the machine completes a TLS handshake.
    void Frame() {
        auto& clock = Runtime::World::Current().GetClock();
        // Setting the next time to the present one makes the coming step advance game time by
        // nothing.
        if (Net::HttpClient::Device().InFlight() > 0) clock.SetNextTime(clock.Time());
        Runtime::World::Current().Step();
        // Gives the transfer some real time between frames; without it, frames with game time held
        // would spin.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The limit is in real time, since game time may stand still and would then never reach it.
    // The condition is tested before the first frame, so one that already holds costs no step.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
        }
        return true;
    }
    // What another device (a fresh SettingsStore on the same file) would read.
    bool StoredOnDisk() {
        // A separate store has to read the file, so a key held only in the device's memory does
        // not count.
        Runtime::SettingsStore other;
        other.Open(dir / "prefs.json");
        return other.HasKey(PendingUploads::StoreKey);
    }

    fs::path dir;
    ProgressLoading* loader = nullptr;
};

// The two devices of a contest do not upload at the same instant: the first attempt waits a
// random 0.001 to 2 s, under the progress loader, and the verdict brings the upload's context.
TEST_F(HostedResultUploadTest, WaitsARandomTimeUnderTheLoaderAndHandsBackTheContext) {
    server.SetReply(CannedReply{200, kWonVerdict});
    // Several seeds give several draws of the random wait, and the bounds below must hold for
    // each.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Runtime::Random::Device().Seed(seed);
        // The call count is a running total that is not reset between rounds, so only its growth
        // says that this upload was sent.
        int before = WebServiceRequest::callCount;
        std::shared_ptr<GameResultZVModel> got;
        bool exhausted = false;
        std::string reason;
        double start = Now();
        HostedResultUpload::Submit(
            *screen, HostedResult{"C7", "1", true, "5"},
            [&](std::shared_ptr<GameResultZVModel> m, bool e, std::string r) {
                EXPECT_FALSE(LoaderShown());  // hidden before the action runs
                got = m;
                exhausted = e;
                reason = r;
            },
            {});
        // Checked before any frame is stepped: Submit itself must show the loader.
        EXPECT_TRUE(LoaderShown());
        // The virtual clock moves 1/60 s per frame: find the frame the upload starts in.
        double sentAt = -1;
        // 200 frames are about 3.3 s of game time, enough to cover the longest wait of 2 s. The
        // loop steps the world directly so that each pass moves the clock by one frame.
        for (int frame = 0; frame < 200 && sentAt < 0; ++frame) {
            Runtime::World::Current().Step();
            if (WebServiceRequest::callCount > before) sentAt = Now();
        }
        ASSERT_GE(sentAt, 0) << "never sent";
        EXPECT_GE(sentAt - start, 0.001);
        // The wait can only end on a frame, so up to one frame of 1/60 s is added to the 2 s; 1e-9
        // absorbs rounding in the summed clock.
        EXPECT_LE(sentAt - start, 2.0 + 1.0 / 60 + 1e-9);
        ASSERT_TRUE(FramesUntil([&] { return got != nullptr; }));
        EXPECT_TRUE(got->response->status);
        EXPECT_EQ(got->response->contest_status, 1);
        // The flag and the reason are not in the server's reply; they are the values given to
        // Submit, handed back with the verdict.
        EXPECT_TRUE(exhausted);
        EXPECT_EQ(reason, "5");
        EXPECT_FALSE(LoaderShown());
    }
}

TEST_F(HostedResultUploadTest, SendsTheSameRequestAsTheSingleUpload) {
    server.SetReply(CannedReply{200, kWonVerdict});
    BackendSession::Current().contestId = "C7";
    bool single = false, durable = false;
    std::make_shared<GameResultZVAPI>()->OnGameResult(
        *screen, [&](GameResultZVAPI::Reply) { single = true; }, "C7", "2", "5");
    // The single upload must finish before the durable one starts, so that requests[0] is known to
    // be the single one.
    ASSERT_TRUE(FramesUntil([&] { return single; }));
    HostedResultUpload::Submit(*screen, HostedResult{"C7", "2", true, "5"},
                               [&](std::shared_ptr<GameResultZVModel>, bool, std::string) { durable = true; }, {});
    ASSERT_TRUE(FramesUntil([&] { return durable; }));

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, requests[0].method);
    EXPECT_EQ(requests[1].target, requests[0].target);
    EXPECT_EQ(requests[1].body, requests[0].body);
    // Comparing the two requests would miss a mistake they share, so the body is also checked
    // against fixed text. The space in the token is sent as a plus sign, and isMoveExhausted does
    // not appear.
    EXPECT_EQ(requests[1].body, "userToken=Bearer+t&contestId=C7&result=2&reason=5");
    for (const char* header : {"authorization", "secureKey", "Content-Type"})
        EXPECT_EQ(requests[1].Header(header), requests[0].Header(header)) << header;

    // No reason: the field is left out, as before.
    durable = false;
    HostedResultUpload::Submit(*screen, HostedResult{"C7", "3", false, ""},
                               [&](std::shared_ptr<GameResultZVModel>, bool, std::string) { durable = true; }, {});
    ASSERT_TRUE(FramesUntil([&] { return durable; }));
    EXPECT_EQ(server.Requests().back().body, "userToken=Bearer+t&contestId=C7&result=3");
}

// The backend is unreachable for the first 20 s: refusing connections (no network),
// answering with an error page (down behind its proxy), or failing with a 5xx status whose
// body is a readable record (its own failure, not a verdict).
TEST_F(HostedResultUploadTest, ABackendBackAfter20sGetsTheUploadAndItsReplyIsHandledOnce) {
    enum class Down { Refused, ErrorPage, ServerFailureRecord };
    for (Down down : {Down::Refused, Down::ErrorPage, Down::ServerFailureRecord}) {
        SCOPED_TRACE(down == Down::Refused ? "refused" : down == Down::ErrorPage ? "error page" : "5xx record");
        // Each round starts from a new world, so no upload object, screen or loader carries over
        // from the previous kind of outage.
        Runtime::World::ResetCurrent();
        Runtime::SessionToken() = "Bearer t";  // a fresh device, signed in
        screen = &MakeScreen("screen");
        MakeLoader();
        // The same seed in each round gives the three kinds of outage the same random sequence to
        // start from.
        Runtime::Random::Device().Seed(7);
        // Atomic because the server's reply handler reads it while the test is stepping frames.
        std::atomic<bool> up{false};
        server.SetReply([&](const TestSupport::RecordedRequest&) {
            if (up) return CannedReply{200, kWonVerdict};
            if (down == Down::ServerFailureRecord)
                return CannedReply{500, R"({"response":{"status":false,"status_code":500,"message":"db down"}})"};
            return CannedReply{503, "<html>down</html>", "text/html"};
        });
        std::size_t before = server.RequestCount();
        auto& settings = DeploymentSettings::Current();
        std::string root = server.Root();
        // Only this case changes the address. Its attempts never reach the server, which is why
        // the request total at the end is checked for the other two cases only.
        if (down == Down::Refused) settings.apiRoot = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/";

        int verdicts = 0, stillSending = 0;
        double stillSendingAt = -1;
        bool flag = false;
        std::string reason;
        double start = Now();
        HostedResultUpload::Submit(
            *screen, HostedResult{"C9", "2", true, "5"},
            [&](std::shared_ptr<GameResultZVModel> m, bool e, std::string r) {
                ++verdicts;
                EXPECT_TRUE(m->response->status);
                EXPECT_FALSE(LoaderShown());
                flag = e;
                reason = r;
            },
            [&] {
                ++stillSending;
                stillSendingAt = Now() - start;
                EXPECT_FALSE(LoaderShown()) << "the loader gives way to the caller's panel";
            });
        EXPECT_TRUE(LoaderShown());
        EXPECT_TRUE(StoredOnDisk()) << "written before it is sent";

        int attemptsBefore = WebServiceRequest::callCount;
        ASSERT_TRUE(FramesUntil([&] { return Now() - start >= 20; }));
        // With the longest first wait the attempts fall at about 2, 3, 5, 9 and 17 s and the sixth
        // at 33 s. With the shortest they fall at about 0, 1, 3, 7 and 15 s and the sixth at 31 s.
        // Either way exactly five come before 20 s, whatever the draw.
        int attemptsWhileDown = WebServiceRequest::callCount - attemptsBefore;
        // First try after at most 2 s, then again after 1, 2, 4 and 8 s: five before 20 s.
        EXPECT_EQ(attemptsWhileDown, 5);
        EXPECT_EQ(stillSending, 1);
        // The notice comes once, 10 s of game time after Submit, with two frames of tolerance. It
        // is not a verdict: the stored upload stays and the attempts go on.
        EXPECT_NEAR(stillSendingAt, 10, 1.0 / 30);
        EXPECT_EQ(verdicts, 0);
        EXPECT_TRUE(StoredOnDisk());

        up = true;
        // Matters after refused connections, where the root pointed at the closed port; in the
        // other cases it is already this value.
        settings.apiRoot = root;
        ASSERT_TRUE(FramesUntil([&] { return verdicts > 0; }));
        // The next try comes 16 s after the fifth one.
        EXPECT_LE(Now() - start, 2 + 1 + 2 + 4 + 8 + 16 + 1.0 / 30);
        EXPECT_TRUE(flag);
        EXPECT_EQ(reason, "5");
        EXPECT_FALSE(StoredOnDisk());
        EXPECT_FALSE(HostedResultUpload::HasPending("C9"));

        // Nothing more is sent and nothing more is handled.
        std::size_t served = server.RequestCount();
        // 2400 frames are 40 s of game time, longer than the 32 s that one more doubling of the
        // wait would give, so a further attempt would show up here.
        for (int frame = 0; frame < 60 * 40; ++frame) Frame();
        EXPECT_EQ(server.RequestCount(), served);
        EXPECT_EQ(verdicts, 1);
        EXPECT_EQ(stillSending, 1);
        // Five attempts during the outage and the successful one make six.
        if (down != Down::Refused) {
            EXPECT_EQ(served - before, 6u);
        }
    }
}

TEST_F(HostedResultUploadTest, AnAttemptThatIsNeverAnsweredEndsAtItsDeadlineAndIsSentAgain) {
    // Shortened so that the unanswered attempt is given up after half a second and the test stays
    // quick.
    BackendSession::Current().longestCall = 500ms;
    SilentListener silent;
    server.SetReply(CannedReply{200, kWonVerdict});
    DeploymentSettings::Current().apiRoot = "https://127.0.0.1:" + std::to_string(silent.port) + "/";
    bool handled = false;
    double start = Now();
    HostedResultUpload::Submit(
        *screen, HostedResult{"C8", "1", false, "3"},
        [&](std::shared_ptr<GameResultZVModel>, bool, std::string) { handled = true; }, {});
    int first = WebServiceRequest::callCount;
    // StepUntil is used here instead of FramesUntil, whose frames hold game time for as long as a
    // transfer is in flight, as this hanging one is.
    ASSERT_TRUE(StepUntil([&] { return WebServiceRequest::callCount > first; }));  // the first attempt hangs
    // Changed only after the first attempt has started, so that attempt stays with the silent
    // listener and the server sees just the second one.
    DeploymentSettings::Current().apiRoot = server.Root();
    ASSERT_TRUE(StepUntil([&] { return handled; }, 20s));
    EXPECT_GE(Now() - start, HostedResultUpload::kFirstRetry);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_FALSE(StoredOnDisk());
}

TEST_F(HostedResultUploadTest, AnUploadLeftByAnEarlierRunIsSentAtTheNextStart) {
    DeploymentSettings::Current().apiRoot = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    int earlierRunVerdicts = 0;
    HostedResultUpload::Submit(
        *screen, HostedResult{"C3", "2", true, "5"},
        [&](std::shared_ptr<GameResultZVModel>, bool, std::string) { ++earlierRunVerdicts; }, {});
    // 240 frames give up to 4 s of game time. The first wait is at most 2 s, so at least one
    // attempt is refused before the restart.
    for (int frame = 0; frame < 60 * 4; ++frame) Frame();
    ASSERT_TRUE(StoredOnDisk());

    // The app is closed; the device starts again with its store read back from the file.
    Runtime::World::ResetCurrent();
    Net::HttpClient::ResetDevice();
    Runtime::SessionToken() = "Bearer t";  // signed in again
    // Opening the file again makes the device's store take its contents from disk, as a new run of
    // the app would.
    Runtime::SettingsStore::Device().Open(dir / "prefs.json");
    DeploymentSettings::Current().apiRoot = server.Root();
    // A negative answer in a readable 200 reply still settles the upload: it is handed over and
    // removed from the store, unlike the 5xx record, which is tried again.
    server.SetReply(CannedReply{200, R"({"response":{"status":false,"status_code":307}})"});
    EXPECT_TRUE(HostedResultUpload::HasPending("C3"));
    EXPECT_FALSE(HostedResultUpload::HasPending("C4"));

    auto& starter = MakeScreen("starter");
    std::vector<HostedResult> resumed;
    // The callbacks given to Submit belonged to the earlier run, so the resumed upload reports
    // through this handler, which also receives the stored result.
    HostedResultUpload::ResumePending(&starter, [&](const HostedResult& u, std::shared_ptr<GameResultZVModel> m) {
        EXPECT_EQ(m->response->status_code, 307);
        resumed.push_back(u);
    });
    HostedResultUpload::ResumePending(&starter, {});  // already being sent: not sent twice
    ASSERT_TRUE(FramesUntil([&] { return !resumed.empty(); }));
    // Five more seconds of game time, so that a second copy started by the repeated call would
    // reach the server and raise the count.
    for (int frame = 0; frame < 60 * 5; ++frame) Frame();

    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].body, "userToken=Bearer+t&contestId=C3&result=2&reason=5");
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0].contestId, "C3");
    // This flag is never part of the request body, so its value can only have come back through
    // the stored file.
    EXPECT_TRUE(resumed[0].isMoveExhausted);
    EXPECT_EQ(earlierRunVerdicts, 0);
    EXPECT_FALSE(StoredOnDisk());
    EXPECT_FALSE(HostedResultUpload::HasPending("C3"));
}

TEST_F(HostedResultUploadTest, ACallerGoneBeforeTheReplyIsNotCalledButTheUploadIsStillDelivered) {
    server.SetReply(CannedReply{200, kWonVerdict});
    auto& match = MakeScreen("match");
    int calls = 0;
    // The verdict and the still-sending callback raise the same counter, so a call to either one
    // fails the test.
    HostedResultUpload::Submit(
        match, HostedResult{"C5", "1", false, "3"},
        [&](std::shared_ptr<GameResultZVModel>, bool, std::string) { ++calls; }, [&] { ++calls; });
    match.node().Destroy();  // the match screen is left at once
    // Both conditions are needed: the server counts the request before the reply has been handled,
    // and the stored entry goes only after that.
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount() == 1 && !StoredOnDisk(); }));
    // 720 frames are 12 s of game time, past the 10 s mark at which a live caller with no verdict
    // would get the still-sending notice.
    for (int frame = 0; frame < 60 * 12; ++frame) Frame();
    EXPECT_EQ(calls, 0);
}

TEST_F(HostedResultUploadTest, WaitsForTheHostsTokenBeforeSending) {
    server.SetReply(CannedReply{200, kWonVerdict});
    Runtime::SessionToken() = "";
    bool handled = false;
    HostedResultUpload::Submit(
        *screen, HostedResult{"C6", "1", false, "3"},
        [&](std::shared_ptr<GameResultZVModel>, bool, std::string) { handled = true; }, {});
    // Five seconds is well past the longest first wait of 2 s, so the missing token is what holds
    // the upload back.
    for (int frame = 0; frame < 60 * 5; ++frame) Frame();
    EXPECT_EQ(server.RequestCount(), 0u) << "an upload without a token could only be refused";
    // A run signed in for standalone play, with no host message: another player's token.
    BackendSession::Current().contestId.reset();
    Runtime::SessionToken() = "Bearer standalone";
    for (int frame = 0; frame < 60 * 5; ++frame) Frame();
    EXPECT_EQ(server.RequestCount(), 0u) << "a hosted result goes out under the host's token only";
    // The run's contest id differs from the upload's C6: the upload needs a run started by the
    // host, not one for the same contest.
    BackendSession::Current().contestId = "C9";
    Runtime::SessionToken() = "Bearer late";
    ASSERT_TRUE(FramesUntil([&] { return handled; }));
    // The body carries the token in force when the upload is sent, not the empty one present when
    // Submit was called.
    EXPECT_EQ(server.Requests()[0].body, "userToken=Bearer+late&contestId=C6&result=1&reason=3");
}

}  // namespace
