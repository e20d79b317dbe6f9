// Speed of the backend client: reading a large leaderboard reply, one frame's poll with
// many requests in flight, and pinned GETs over a reused connection.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "backend/DeploymentSettings.h"
#include "backend/frame/WebServiceRequest.h"
#include "net/http/HttpClient.h"
#include "runtime/core/World.h"
#include "tests/net/http/support/TestHttpsServer.h"
#include "wirerecords/LeaderboardRecords.h"

using namespace Com::Zorvani::Pavrelo;
using Clock = std::chrono::steady_clock;

namespace {

// A leaderboard page of about 1 MiB.
const std::string& LeaderBoardText() {
    // Built on the first call and kept for the life of the process, so later calls return the same
    // string without paying for the build.
    static const std::string text = [] {
        std::string s = R"({"status":true,"response_code":200,"currentTime":"2024-05-01T10:00:00.000Z",)"
                        R"("todayEndTime":"2024-05-01T23:59:59.999Z","message":"Leaderboard","data":[)";
        // The size is tested before a row is added, so the text ends up slightly past 1,048,320
        // bytes (1 MiB less 256). Row i = 12 carries numOfCoins 1084, userXp 89988, picture_00002,
        // rank 13 and the date 2024-04-04; 1 + i % 9 stays within 1 to 9, which keeps the day two
        // digits long.
        for (int i = 0; s.size() < (1u << 20) - 256; ++i) {
            if (i) s += ',';
            char row[320];
            std::snprintf(row, sizeof row,
                          R"({"_id":"65f%021d","numOfCoins":%d,"userXp":%d,"name":"Player Number %d",)"
                          R"("photo":"avatars/picture_%05d.png","rank":%d,"createdAt":"2024-04-0%dT08:00:00Z"})",
                          i, 1000 + i * 7, 90000 - i, i, i % 10, i + 1, 1 + i % 9);
            s += row;
        }
        s += "]}";
        return s;
    }();
    return text;
}

// Mean wall time of one call over n calls. n must be above zero, since the total is divided by it.
double SecondsPer(int n, const std::function<void()>& work) {
    auto start = Clock::now();
    for (int i = 0; i < n; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count() / n;
}

void BM_ReadLeaderBoard(benchmark::State& state) {
    const std::string& text = LeaderBoardText();
    // The baseline: a plain parse of the same text, averaged over 10 runs outside the measured
    // loop.
    double parse = SecondsPer(10, [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
    double read = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto model = ReadRecord<LeaderBoardModel>(text);
        // Summed by hand because the ratio below needs the read time as a number inside this
        // function.
        read += std::chrono::duration<double>(Clock::now() - start).count();
        rows = model->data->size();
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["rows"] = static_cast<double>(rows);
    // Mean read time over mean parse time: 20 ms per read against 10 ms per parse gives 2.
    state.counters["ratio_to_parse"] = (read / static_cast<double>(state.iterations())) / parse;
}
BENCHMARK(BM_ReadLeaderBoard)->Unit(benchmark::kMillisecond);

// The benchmark servers and the pinned key must share this one certificate, so it is made once and
// handed out by reference.
const TestSupport::TestCertificate& Certificate() {
    static TestSupport::TestCertificate c = TestSupport::MakeCertificate({});
    return c;
}

// Call this before building requests for the server: it replaces the process-wide root address and
// pinned key.
void PinTo(const TestSupport::TestHttpsServer& server) {
    auto& settings = DeploymentSettings::Current();
    settings.apiRoot = server.Root();
    settings.pinnedKey = Certificate().PublicKeyHex();
}

// Polls without sleeping until the condition holds, and returns false once the limit has passed. A
// condition that already holds returns true without a poll.
bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto end = Clock::now() + limit;
    while (!done())
        if (Clock::now() > end) return false;
        else Net::HttpClient::Device().Poll();
    return true;
}

void BM_PollInFlight(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    Runtime::World::ResetCurrent();
    // The lock, condition and flag are declared before the server because its reply handler refers
    // to them, and locals are destroyed in reverse order.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    TestSupport::TestHttpsServer slow(Certificate(), {}, static_cast<std::size_t>(inFlight) + 8);
    slow.SetReply([&](const TestSupport::RecordedRequest&) {
        std::unique_lock lock(m);
        // The 60 s cap lets a handler finish even if the release never comes; it is longer than
        // the 20 s Pump allows for the requests to arrive.
        cv.wait_for(lock, std::chrono::seconds(60), [&] { return release; });
        return TestSupport::CannedReply{};
    });
    PinTo(slow);
    std::atomic<int> done{0};
    for (int i = 0; i < inFlight; ++i)
        Net::HttpClient::Device().Send(MakePinnedRequest(Net::HttpMethod::Get, slow.Root() + "slow"),
                                       [&](Net::HttpResponse&) { ++done; });
    // Every request reaches the server and waits there for its reply.
    if (!Pump([&] { return slow.RequestCount() == static_cast<std::size_t>(inFlight); }))
        state.SkipWithError("the requests did not all reach the server");
    // No reply can complete while the handlers wait, so each iteration times a poll that has every
    // transfer open and none to finish.
    for (auto _ : state) Net::HttpClient::Device().Poll();
    // Read before the release, while the requests are still open.
    state.counters["in_flight"] = static_cast<double>(Net::HttpClient::Device().InFlight());
    {
        // The flag changes under the lock so that a handler between testing it and going to sleep
        // cannot miss the notification.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // The callbacks count into a local variable, so they are given time to run before the function
    // returns.
    Pump([&] { return done == inFlight; });
    Net::HttpClient::ResetDevice();
}
BENCHMARK(BM_PollInFlight)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_PinnedGet(benchmark::State& state) {
    Runtime::World::ResetCurrent();
    TestSupport::TestHttpsServer server(Certificate());
    PinTo(server);
    int poolGeneration = 0;
    auto get = [&](bool freshConnection) {
        Net::HttpRequest request = MakePinnedRequest(Net::HttpMethod::Get, server.Root() + "api/profile/fetch");
        // A pool key of its own makes the request open (and check) a new connection.
        if (freshConnection) request.poolKey += "#" + std::to_string(++poolGeneration);
        // The completion callback writes to this local, so the GET is pumped to its end before the
        // lambda returns.
        bool finished = false;
        Net::HttpClient::Device().Send(std::move(request), [&](Net::HttpResponse& r) {
            finished = true;
            if (!r.connected) throw std::runtime_error("pinned GET failed: " + r.error);
        });
        Pump([&] { return finished; });
    };
    // Each of these 50 GETs gets a new pool key suffix, from #1 to #50, so the mean includes
    // opening a connection.
    double fresh = SecondsPer(50, [&] { get(true); });
    get(false);  // opens the connection the loop reuses
    auto start = Clock::now();
    for (auto _ : state) get(false);
    double reused = std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["fresh_per_second"] = 1.0 / fresh;
    // With 2 ms for a fresh GET and 0.5 ms for a reused one this reads 4.
    state.counters["reuse_speedup"] = fresh / reused;
    Net::HttpClient::ResetDevice();
}
// Real time is used because a GET mostly waits for the server, which the CPU time of this thread
// would not show.
BENCHMARK(BM_PinnedGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
