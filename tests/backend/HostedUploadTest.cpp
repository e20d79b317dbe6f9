/*
 * Follows a game result from the call, through a random wait, to the upload and the reply, and
 * watches the loading panel on the way. The panel appears at the call itself and is hidden when
 * the reply is handled, so it also covers the wait. Waits run on the world's virtual clock, which
 * moves only when a test steps a frame. The loader hangs on its own node below the scene root and
 * therefore outlives the screen that started the upload.
 */
#include <gtest/gtest.h>

#include "backend/endpoints/GameResultZVAPI.h"
#include "backend/frame/WebServiceRequest.h"
#include "backend/ui/ProgressLoading.h"
#include "runtime/platform/Random.h"
#include "tests/backend/support/BackendFixture.h"

using namespace Com::Zorvani::Pavrelo;
using namespace std::chrono_literals;
using TestSupport::BackendTest;
using TestSupport::CannedReply;

namespace {

class HostedUploadTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        loader = &ProgressLoading::Create(Runtime::World::Current().SceneRoot());
        Runtime::World::Current().Step();  // the loader wakes and becomes the instance
        Runtime::SessionToken() = "Bearer t";
        BackendSession::Current().contestId = "C7";
    }
    bool LoaderShown() { return loader->loaderPanel->ActiveSelf(); }
    ProgressLoading* loader = nullptr;
};

TEST_F(HostedUploadTest, WaitsARandomTimeShowsTheLoaderAndHandsBackTheContext) {
    server.SetReply(CannedReply{200, R"({"response":{"status":true,"contest_status":1}})"});
    // Several seeds give several waits, so the limits below are not checked against a single lucky
    // value.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Runtime::Random::Device().Seed(seed);
        int before = WebServiceRequest::callCount;
        std::shared_ptr<GameResultZVModel> got;
        bool exhausted = false;
        std::string reason;
        double start = Runtime::World::Current().GetClock().Time();
        std::make_shared<GameResultZVAPI>()->OnGameResult(
            *screen,
            [&](std::shared_ptr<GameResultZVModel> m, bool e, std::string r) {
                EXPECT_FALSE(LoaderShown());  // hidden before the action runs
                got = m;
                exhausted = e;
                reason = r;
            },
            "1", true, "5");
        // Nothing has been stepped yet, so the panel must come up inside the call and not when the
        // upload starts.
        EXPECT_TRUE(LoaderShown());
        // The virtual clock moves 1/60 s per frame: find the frame the upload starts in.
        double sentAt = -1;
        // 200 frames are about 3.3 s, longer than the longest wait of 2 s, so sentAt stays at -1
        // only if no upload starts. The rise of callCount marks the start.
        for (int frame = 0; frame < 200 && sentAt < 0; ++frame) {
            Runtime::World::Current().Step();
            if (WebServiceRequest::callCount > before) sentAt = Runtime::World::Current().GetClock().Time();
        }
        ASSERT_GE(sentAt, 0) << "never sent";
        EXPECT_GE(sentAt - start, 0.001);
        // A wait can end only on a frame, so it may run over by up to 1/60 s: 1.005 s ends at
        // frame 61, at about 1.017 s. The tiny last term absorbs rounding.
        EXPECT_LE(sentAt - start, 2.0 + 1.0 / 60 + 1e-9);
        ASSERT_TRUE(StepUntil([&] { return got != nullptr; }));
        EXPECT_TRUE(got->response->status);
        EXPECT_EQ(got->response->contest_status, 1);
        // The flag and the text come back as they were passed in; they are not taken from the
        // reply.
        EXPECT_TRUE(exhausted);
        EXPECT_EQ(reason, "5");
        EXPECT_FALSE(LoaderShown());
    }
}

TEST_F(HostedUploadTest, EveryReplyHidesTheLoaderEvenWithoutRecord) {
    server.SetReply(CannedReply{500, "<html>down</html>", "text/html"});
    // There is no action to run here, and the body cannot be read, yet the panel must still go
    // away.
    std::make_shared<GameResultZVAPI>()->OnGameResult(*screen, nullptr, "2", false, "");
    EXPECT_TRUE(LoaderShown());
    // Both conditions are needed: during the random wait nothing is in flight either, so a zero
    // alone would end the loop before the upload.
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1 && Net::HttpClient::Device().InFlight() == 0; }));
    StepFor(20ms);
    EXPECT_FALSE(LoaderShown());
}

TEST_F(HostedUploadTest, LeavingTheScreenDuringTheWaitSendsNothingAndLeavesTheLoaderUp) {
    int calls = 0;
    std::make_shared<GameResultZVAPI>()->OnGameResult(
        *screen, [&](std::shared_ptr<GameResultZVModel>, bool, std::string) { ++calls; }, "3", false, "4");
    screen->node().Destroy();
    // 3 s exceeds the longest wait, so an upload that had survived its screen would have started
    // by now.
    for (int frame = 0; frame < 180; ++frame) Runtime::World::Current().Step();  // 3 s of game time
    StepFor(20ms);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(calls, 0);
    // The step that hides the panel belongs to the upload, which ended with the screen, so nothing
    // takes it down.
    EXPECT_TRUE(LoaderShown());
}

TEST_F(HostedUploadTest, LoaderShowAndHideDoNothingOnceItsObjectIsGone) {
    ProgressLoading::Show();
    EXPECT_TRUE(LoaderShown());
    ProgressLoading::Hide();
    EXPECT_FALSE(LoaderShown());
    // Taken while the loader is alive, to show that a handle turns false once its object is
    // destroyed.
    auto handle = ProgressLoading::instance();
    loader->node().Destroy();
    Runtime::World::Current().Step();
    EXPECT_FALSE(handle);
    ProgressLoading::Show();  // no loader: nothing happens
    ProgressLoading::Hide();
    SUCCEED();
}

}  // namespace
