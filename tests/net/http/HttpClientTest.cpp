/*
 * Drives the HTTP client against local TLS servers and checks what goes over the wire, what comes
 * back and when a request ends. Requests are handed to the shared device client with a callback,
 * or awaited by a coroutine on a scene object, and they progress only while the test steps frames
 * or polls. Most tests therefore send, step until the callback has run, and then compare the reply
 * with what the server recorded. The client and the world are shared by the whole process, so both
 * are reset between tests, the client before its server stops.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "net/http/HttpCall.h"
#include "net/http/HttpClient.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/World.h"
#include "tests/net/http/support/RawTlsCapture.h"
#include "tests/net/http/support/SilentListener.h"
#include "tests/net/http/support/TestHttpsServer.h"
#include "tests/support/Frames.h"

using namespace std::chrono_literals;
using Net::HttpClient;
using Net::HttpRequest;
using Net::HttpResponse;
using TestSupport::CertificateOptions;
using TestSupport::MakeCertificate;
using TestSupport::SilentListener;
using TestSupport::StepFor;
using TestSupport::StepUntil;
using TestSupport::TestCertificate;
using TestSupport::TestHttpsServer;

namespace {

// Stands in for certificate pinning: it ignores the certificate's bytes and returns a preset
// answer. The counter shows whether, and how often, the client asked.
class AcceptAll : public Net::CertificateHandler {
public:
    bool ValidateCertificate(std::span<const std::uint8_t> der) override {
        ++calls;
        return answer;
    }
    bool answer = true;
    int calls = 0;
};

// A screen object whose routine makes one request and keeps what came back.
class Caller : public Runtime::Behaviour {
public:
    // The request is taken by value because the routine outlives the call that starts it. The
    // HttpCall is a local of the coroutine, so it is destroyed with the coroutine's frame if the
    // routine is ended early.
    Runtime::Routine Fetch(HttpRequest request) {
        Net::HttpCall call(std::move(request));
        co_await call.Finished();
        replies.push_back(call.Response());
    }
    std::vector<HttpResponse> replies;
};

// Made on first use and kept for the whole run, so the tests share one certificate and pointers to
// it stay valid.
const TestCertificate& ServerCertificate() {
    static TestCertificate c = MakeCertificate(CertificateOptions{});
    return c;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::World::ResetCurrent(); }
    // The world goes first, so that routines still waiting on a request are gone before the client
    // they use is reset. The server is a fixture member and is destroyed only after this returns.
    void TearDown() override {
        Runtime::World::ResetCurrent();
        HttpClient::ResetDevice();  // closes the kept-alive connections before the server stops
    }

    // The root already ends in a slash, so "a?x=1" arrives as "/a?x=1". A null handler is replaced
    // by one that accepts everything, so a test that wants no handler must build its request
    // itself.
    HttpRequest Get(const std::string& path, std::shared_ptr<Net::CertificateHandler> handler = nullptr) {
        HttpRequest r;
        r.url = server.Root() + path;
        r.certificateHandler = handler ? handler : std::make_shared<AcceptAll>();
        return r;
    }
    // The scene owns the component, so the reference is good only until its node is destroyed.
    Caller& MakeCaller() {
        auto& node = Runtime::World::Current().SceneRoot().CreateChild("caller");
        return node.AddComponent<Caller>();
    }

    TestHttpsServer server{ServerCertificate()};
};

// Status 418 shows that connected means a reply arrived, not that it reported success.
TEST_F(HttpClientTest, DeliversStatusAndBodyAndSendsHeadersInOrder) {
    server.SetReply({418, "teapot body"});
    HttpResponse got;
    bool done = false;
    HttpRequest r = Get("a?x=1");
    r.method = Net::HttpMethod::Post;
    r.body = "k=v";
    r.headers = {{"authorization", ""}, {"secureKey", "abc"}};
    // The callback writes to locals by reference, so they must live until it has run. It takes its
    // own copy of the response for the checks that follow.
    HttpClient::Device().Send(r, [&](HttpResponse& resp) { got = resp; done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_TRUE(got.connected);
    EXPECT_EQ(got.status, 418);
    EXPECT_EQ(got.body, "teapot body");
    auto seen = server.Requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/a?x=1");
    EXPECT_EQ(seen.body, "k=v");
    EXPECT_EQ(seen.Header("secureKey"), "abc");
    // An Expect header would have the client wait for the server's go-ahead before sending the
    // body.
    EXPECT_FALSE(seen.HasHeader("Expect"));
}

// Looks at the raw bytes to see that the header goes out as its name and a colon with nothing
// after it, rather than being left out.
TEST_F(HttpClientTest, EmptyHeaderValueIsSentAsAnEmptyHeader) {
    TestSupport::RawTlsCapture wire(ServerCertificate());
    HttpRequest r;
    r.url = wire.Root() + "e";
    r.certificateHandler = std::make_shared<AcceptAll>();
    r.headers = {{"authorization", ""}, {"secureKey", "k"}};
    bool done = false;
    HttpClient::Device().Send(r, [&](HttpResponse&) { done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    std::string raw = wire.Request();
    EXPECT_NE(raw.find("\r\nauthorization:\r\n"), std::string::npos) << raw;
    EXPECT_NE(raw.find("\r\nsecureKey: k\r\n"), std::string::npos) << raw;
}

// A line break inside a value would end that header and begin a second one. The whole request is
// refused instead, and the callback still runs, with an unconnected reply.
TEST_F(HttpClientTest, AHeaderWithALineBreakIsNeverSent) {
    HttpRequest r = Get("h");
    r.headers = {{"authorization", "Bearer x\r\nX-Injected: 1"}};
    HttpResponse got;
    bool done = false;
    HttpClient::Device().Send(r, [&](HttpResponse& resp) { got = resp; done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_FALSE(got.connected);
    // Gives a request sent by mistake time to reach the server before the count is compared with
    // zero.
    StepFor(20ms);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, CertificateChecksWithAndWithoutHandler) {
    static TestCertificate otherName = MakeCertificate({.altNames = "DNS:elsewhere.test"});
    std::string trustRight = ServerCertificate().WritePemFile("self-signed");
    std::string trustOther = otherName.WritePemFile("other-name");
    // With a handler attached, its answer alone decides, over both the chain and the host name.
    // Without one, the chain must lead to the given trust file and the name must match too, so
    // either fault is enough to refuse.
    struct Case {
        const char* name;
        const TestCertificate* serverCertificate;
        bool attachHandler;
        bool handlerAnswer;
        std::string trust;
        bool connects;
    } cases[] = {
        {"handler accepts a self-signed certificate", &ServerCertificate(), true, true, "", true},
        {"handler refusal fails even a trusted chain", &ServerCertificate(), true, false, trustRight, false},
        {"handler ignores the host name", &otherName, true, true, "", true},
        {"no handler: untrusted chain refused", &ServerCertificate(), false, true, "", false},
        {"no handler: trusted chain accepted", &ServerCertificate(), false, true, trustRight, true},
        {"no handler: host name still checked", &otherName, false, true, trustOther, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpsServer local(*c.serverCertificate);
        auto handler = std::make_shared<AcceptAll>();
        handler->answer = c.handlerAnswer;
        HttpRequest r;
        r.url = local.Root() + "pin";
        r.caFile = c.trust;
        if (c.attachHandler) r.certificateHandler = handler;
        HttpResponse got;
        bool done = false;
        HttpClient::Device().Send(r, [&](HttpResponse& resp) { got = resp; done = true; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        EXPECT_EQ(got.connected, c.connects) << got.error;
        if (c.attachHandler) {
            // Asked exactly once per connection, whether it accepts or refuses.
            EXPECT_EQ(handler->calls, 1);
        }
        // Closes the kept-alive connection before this case's own server goes out of scope.
        HttpClient::ResetDevice();
    }
}

// The client's port tells connections apart: the same port on two requests means that they shared
// one. Each request finishes before the next is sent, so its connection is free to be used again.
TEST_F(HttpClientTest, ReusesConnectionsAndDropsThePoolWhenTheKeyChanges) {
    std::vector<std::string> keys = {"pin-a", "pin-a", "pin-b", "pin-b"};
    for (auto& key : keys) {
        // Get attaches a new handler every time, yet the first two requests share a connection, so
        // reuse follows the pool key and not the handler object.
        HttpRequest r = Get("k");
        r.poolKey = key;
        bool done = false;
        HttpClient::Device().Send(r, [&](HttpResponse&) { done = true; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
    }
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].clientPort, seen[1].clientPort);
    EXPECT_NE(seen[1].clientPort, seen[2].clientPort);
    EXPECT_EQ(seen[2].clientPort, seen[3].clientPort);
}

TEST_F(HttpClientTest, NoServerGivesOneUnconnectedReply) {
    // Starting a server and letting it stop yields a port on which nothing listens any more.
    int port;
    {
        TestHttpsServer gone(ServerCertificate());
        port = gone.Port();
    }
    int calls = 0;
    HttpResponse got;
    HttpRequest r;
    r.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    HttpClient::Device().Send(r, [&](HttpResponse& resp) { got = resp; ++calls; });
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    // Keeps stepping after the first callback, so that a second one would be counted.
    StepFor(50ms);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got.connected);
    EXPECT_FALSE(got.error.empty());
}

TEST_F(HttpClientTest, RequestEndsWithItsOwner) {
    // The server holds its replies until released, so the owners go first.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    server.SetReply([&](const TestSupport::RecordedRequest&) {
        std::unique_lock lock(m);
        // The wait ends by itself after five seconds, so a test that stops early doesn't hold the
        // server's thread for good.
        cv.wait_for(lock, 5s, [&] { return release; });
        return TestSupport::CannedReply{};
    });
    Caller& destroyed = MakeCaller();
    Caller& disabled = MakeCaller();
    Caller& kept = MakeCaller();
    // The kept caller is read through a handle after the world has stepped.
    auto keptHandle = Runtime::Handle<Caller>(&kept);
    destroyed.StartCoroutine(destroyed.Fetch(Get("one")));
    disabled.StartCoroutine(disabled.Fetch(Get("two")));
    kept.StartCoroutine(kept.Fetch(Get("three")));
    // All three requests must have reached the server first; otherwise the test could end owners
    // whose transfers had not really begun.
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 3; }));
    EXPECT_EQ(HttpClient::Device().InFlight(), 3u);
    // One owner is destroyed and another only disabled, and either must end its request. The
    // destroyed one's reference is not touched again.
    destroyed.node().Destroy();
    disabled.SetEnabled(false);
    Runtime::World::Current().Step();
    EXPECT_EQ(HttpClient::Device().InFlight(), 1u);  // both transfers removed at once
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(StepUntil([&] { return !keptHandle->replies.empty(); }));
    StepFor(50ms);
    EXPECT_TRUE(disabled.replies.empty());
    EXPECT_EQ(keptHandle->replies.size(), 1u);
}

TEST_F(HttpClientTest, CompletionMayCancelAnotherOfTheSameFrame) {
    // Both replies arrive before the frame that hands them over; whichever completion runs
    // first cancels the other, which then must not run.
    server.SetReply([this](const TestSupport::RecordedRequest&) {
        // Holds each reply until both requests have come in, for about five seconds at most, so
        // that neither can complete alone.
        for (int i = 0; i < 5000 && server.RequestCount() < 2; ++i) std::this_thread::sleep_for(1ms);
        return TestSupport::CannedReply{};
    });
    int calls = 0;
    // Both ids are captured by reference and read only when a callback runs. By then both sends
    // have returned, so the first callback sees the second's id although it was created earlier.
    Net::TransferId a = 0, b = 0;
    a = HttpClient::Device().Send(Get("1"), [&](HttpResponse&) { ++calls; HttpClient::Device().Cancel(b); });
    b = HttpClient::Device().Send(Get("2"), [&](HttpResponse&) { ++calls; HttpClient::Device().Cancel(a); });
    for (int i = 0; i < 20000 && calls == 0; ++i) {
        HttpClient::Device().Poll();  // drive without handing over: poll only the sockets
        if (server.RequestCount() == 2) break;
        std::this_thread::sleep_for(50us);
    }
    // No frame runs during this pause, so both replies can reach the sockets and be waiting when
    // stepping starts.
    std::this_thread::sleep_for(100ms);
    StepFor(100ms);
    // Either request may win, so only the total is checked.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(HttpClient::Device().InFlight(), 0u);
}

}  // namespace

TEST_F(HttpClientTest, EveryRequestIsBoundInTimeAndInReplySize) {
    // The default cap is 8 × 1048576 = 8388608 bytes. The body built below is exactly that long,
    // and one more byte puts it over.
    EXPECT_EQ(HttpRequest{}.maxReplyBytes, 8u << 20);
    SilentListener silent;
    const std::string big(8u << 20, 'b');
    struct Case {
        const char* name;
        std::function<void(HttpRequest&)> shape;  // what the request allows
        TestSupport::CannedReply reply;
        bool connected;
    };
    // Each case breaks one limit, apart from the body of exactly the cap, which must pass. The
    // stalled body sends 200 bytes and then pauses for three seconds, below 1000 bytes per second
    // for longer than the one second allowed. A chunked reply declares no length, so its cap can
    // only be kept by counting bytes as they arrive. The last case is over by a single byte, 1001
    // against 1000.
    const Case cases[] = {
        {"handshake never answered",
         [&](HttpRequest& r) {
             r.url = "https://127.0.0.1:" + std::to_string(silent.port) + "/";
             r.connectTimeout = 300ms;
         },
         {}, false},
        {"reply slower than the whole request may take",
         [](HttpRequest& r) { r.requestTimeout = 400ms; },
         {200, "{}", "application/json", false, 2000ms}, false},
        {"body stalled mid-way",
         [](HttpRequest& r) {
             r.lowSpeedBytesPerSecond = 1000;
             r.lowSpeedTime = 1s;
         },
         {200, std::string(200, 's'), "text/plain", true, 3000ms}, false},
        {"body of exactly the cap", [](HttpRequest&) {}, {200, big, "text/plain"}, true},
        {"declared body over the cap", [](HttpRequest&) {}, {200, big + "x", "text/plain"}, false},
        {"chunked body over the cap", [](HttpRequest&) {}, {200, big + "x", "text/plain", true}, false},
        {"a smaller cap of the request's own",
         [](HttpRequest& r) { r.maxReplyBytes = 1000; },
         {200, std::string(1001, 'p'), "text/plain", true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply(c.reply);
        HttpRequest r = Get("limits");
        c.shape(r);
        int calls = 0;
        HttpResponse got;
        auto start = std::chrono::steady_clock::now();
        HttpClient::Device().Send(r, [&](HttpResponse& resp) { got = resp; ++calls; });
        // The wait is far longer than any limit under test, so a request that ends late is caught
        // by the time check below and not by this one.
        ASSERT_TRUE(StepUntil([&] { return calls > 0; }, 10s));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "ends at its limit, not later";
        EXPECT_EQ(got.connected, c.connected) << got.error;
        // The full size shows that a body at the cap is delivered whole. A request that hits its
        // limit must give an error text.
        if (c.connected) EXPECT_EQ(got.body.size(), big.size());
        else EXPECT_FALSE(got.error.empty());
        HttpClient::ResetDevice();  // no connection carries over to the next case
    }
}
