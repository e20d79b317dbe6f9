// A device of the simulator reporting to a pinned HTTPS backend that takes a while to
// answer: the lockstep waits for the reply in real time instead of racing its virtual
// clock past the upload's attempt limit, and the tally sees one upload and its verdict.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/GameConstants.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/World.h"
#include "runtime/testing/Lockstep.h"
#include "tests/net/http/support/TestHttpsServer.h"
#include "tools/ludo-sim/BackendDevice.h"
#include "tools/ludo-sim/RealTimePacer.h"
#include "tools/ludo-sim/RecordingBackend.h"

namespace Ludo::Sim {
namespace {

namespace fs = std::filesystem;
using namespace Com::Zorvani::Pavrelo;
using Clock = std::chrono::steady_clock;

// An empty behaviour that only gives SubmitHostedResult the live component it takes as its first
// argument.
class Screen : public Runtime::Behaviour {};

// Real seconds passed since t. The steady clock is not moved by changes to the system time, so the
// bounds below hold.
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

TEST(SlowBackend, AReplyThatTakesASecondIsAwaitedInRealTimeAndCountedOnce) {
    static const TestSupport::TestCertificate cert = TestSupport::MakeCertificate(TestSupport::CertificateOptions{});
    TestSupport::TestHttpsServer server(cert);
    // The handler sleeps before it answers, which keeps the upload in flight for at least one real
    // second; the lower bound on elapsed further down rests on this.
    server.SetReply([](const TestSupport::RecordedRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        return TestSupport::CannedReply{200, R"({"response":{"status":false,"status_code":308,"message":"won"}})"};
    });
    // The process id in the name keeps test processes that run at the same time out of each
    // other's settings store.
    const fs::path dir = fs::temp_directory_path() / ("ludo-sim-slow-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    RealTimePacer pacer;  // outlives the devices' worlds
    std::optional<RecordingBackend> recorded;
    Screen* screen = nullptr;
    bool answered = false, stillSending = false;
    {
        // The devices live in an inner block, so they are gone before the pacer, the flags their
        // callbacks capture by reference, and the store folder.
        Runtime::Lockstep devices(2);
        devices.Run(0, [&] {
            const BackendOptions options{server.Root(), cert.PublicKeyHex(), "0123456789abcdef0123456789abcdef"};
            recorded.emplace(ConnectDevice(options, (dir / "device0.json").string()));
            GameConstants::Current().jwtToken = "Bearer t";
            GameConstants::Current().contestId = "C9";
            screen = &Runtime::World::Current().SceneRoot().CreateChild("screen").AddComponent<Screen>();
            pacer.Watch(0);
        });
        devices.Run(1, [&] { pacer.Watch(1); });

        devices.Run(0, [&] {
            recorded->SubmitHostedResult(*screen, "1", false, "3", [&](const HostedVerdict&) { answered = true; },
                                         [&] { stillSending = true; });
        });
        // Both clocks are read back to back and only after the setup, so real and elapsed measure
        // the same stretch.
        const auto realStart = Clock::now();
        const double virtualStart = devices.Time();
        ASSERT_TRUE(devices.StepUntil([&] { return answered; }, 60));
        const double real = Since(realStart), elapsed = devices.Time() - virtualStart;

        EXPECT_EQ(server.RequestCount(), 1u) << "no attempt was abandoned and sent again";
        EXPECT_FALSE(stillSending) << "a reply within 10 s of real time comes before the still-sending switch";
        EXPECT_GE(elapsed, 1.0) << "the held reply took a second of the device's time";
        // For example, 1.5 virtual seconds of waiting and a reply held for 1 second give elapsed
        // 2.5 against real 1.0, a lead of 1.5, which passes. A virtual clock running freely during
        // the reply would push the lead past the bound.
        EXPECT_LT(elapsed - real, 2.1) << "only the random wait before sending may run ahead of real time";
        EXPECT_GT(pacer.PacedFrames(), 0);
        EXPECT_EQ(recorded->Uploads(), 1);
        EXPECT_EQ(recorded->Verdict(), 1) << "status_code 308 names a win";

        // Nothing in flight: full speed again.
        const long paced = pacer.PacedFrames();
        // The count is taken first and must stand still over these 30 seconds: a pacer that went
        // on slowing frames after the verdict would raise it.
        devices.StepSeconds(30);
        EXPECT_EQ(pacer.PacedFrames(), paced);
        // Each world is reset through its own device while the pacer still exists and before the
        // lockstep ends.
        devices.RunOnEach([](int) { Runtime::World::ResetCurrent(); });
    }
    fs::remove_all(dir);
}

// With status true, contest_status decides: 1, 2 and 3 give the same verdict and 7 gives 0. With
// status false, status_code decides: 308 gives 1, 307 gives 2, 306 gives 3 and 309 gives 0. The
// last case shows that contest_status 1 counts for nothing when status is false.
TEST(SlowBackend, EachReplyShapeNamesItsVerdict) {
    struct Case {
        HostedVerdict reply;
        int verdict;
    } cases[] = {
        {{true, 1, 0, ""}, 1},     {{true, 2, 0, ""}, 2},     {{true, 3, 0, ""}, 3},     {{true, 7, 0, ""}, 0},
        {{false, 0, 308, ""}, 1},  {{false, 0, 307, ""}, 2},  {{false, 0, 306, ""}, 3},
        {{false, 0, 309, "The contest is under review."}, 0}, {{false, 1, 0, ""}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingBackend::VerdictOf(c.reply), c.verdict)
            << c.reply.status << " " << c.reply.contest_status << " " << c.reply.status_code;
}

}  // namespace
}  // namespace Ludo::Sim
