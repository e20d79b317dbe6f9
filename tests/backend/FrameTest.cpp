/*
 * Runs backend calls against local servers and checks what comes back to the caller, what went
 * over the wire, and what was logged and counted. A typical test starts a call whose callback
 * writes into local variables, steps the world with StepUntil until that callback has run, then
 * asserts on the locals. A further StepFor gives a second, unwanted callback time to show up.
 * Where a server has to hold a reply back, its handler waits on a flag that the test body or
 * another callback sets, so such flags are atomic or guarded by a mutex. DeploymentSettings
 * decides which server a call goes to and must be set before the request starts.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "backend/endpoints/Endpoints.h"
#include "backend/frame/UriText.h"
#include "backend/frame/WebServiceRequest.h"
#include "tests/backend/support/BackendFixture.h"
#include "tests/net/http/support/RawTlsCapture.h"
#include "tests/net/http/support/SilentListener.h"

using namespace Com::Zorvani::Pavrelo;
using namespace std::chrono_literals;
using TestSupport::BackendTest;
using TestSupport::CannedReply;
using TestSupport::LogCapture;
using TestSupport::RecordedRequest;

namespace {

class FrameTest : public BackendTest {
protected:
    // A profile request whose outcome is kept.
    struct ProfileCall {
        // Counted rather than kept as a flag, so that a test can tell no callback, one callback
        // and a repeated one apart.
        int calls = 0;
        BackendReply<UserProfileModel> reply;
        // Null when the reply could not be read into a record, or when no reply came.
        const std::shared_ptr<UserProfileModel>& record() const { return reply.record; }
    };
    // The callback holds a reference to `into`, so that object has to outlive the call. Without a
    // deadline the request keeps its default one.
    void RequestProfile(Runtime::Behaviour& on, ProfileCall& into,
                        std::optional<std::chrono::milliseconds> deadline = std::nullopt) {
        auto api = std::make_shared<UserProfileAPI>();
        if (deadline) api->webServiceData->deadline = *deadline;
        api->GetUserProfileInfo(on, [&into](BackendReply<UserProfileModel> r) {
            ++into.calls;
            into.reply = std::move(r);
        });
    }
};

TEST_F(FrameTest, BeforeSignInTheAuthorizationHeaderIsSentEmpty) {
    // The capture keeps the request as raw bytes, which lets the test see how an empty header is
    // really written.
    TestSupport::RawTlsCapture wire(TestSupport::BackendCertificate());
    DeploymentSettings::Current().apiRoot = wire.Root();
    ProfileCall call;
    RequestProfile(*screen, call);
    ASSERT_TRUE(StepUntil([&] { return call.calls > 0; }));
    std::string raw = wire.Request();
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the text begins with the request line.
    EXPECT_EQ(raw.rfind("GET /api/profile/fetch HTTP/1.1\r\n", 0), 0u) << raw;
    // The line break on both sides pins down the whole line: the header is present, with not even
    // a space after the colon.
    EXPECT_NE(raw.find("\r\nauthorization:\r\n"), std::string::npos) << raw;
    EXPECT_NE(raw.find(std::string("\r\nsecureKey: ") + TestSupport::kClientKey + "\r\n"), std::string::npos) << raw;
}

// A failing status does not stop the body from being read: the outcome is HttpError, yet the
// record is filled from the JSON.
TEST_F(FrameTest, ErrorStatusWithJsonBodyReachesTheHandler) {
    server.SetReply(CannedReply{401, R"({"response_code":803,"message":"Session expired"})"});
    ProfileCall call;
    RequestProfile(*screen, call);
    ASSERT_TRUE(StepUntil([&] { return call.calls > 0; }));
    EXPECT_EQ(call.reply.outcome, CallOutcome::HttpError);
    EXPECT_EQ(call.reply.httpStatus, 401);
    ASSERT_TRUE(call.record());
    EXPECT_EQ(call.record()->response_code, 803);
    EXPECT_EQ(call.record()->message, "Session expired");
}

TEST_F(FrameTest, NoServerGivesExactlyOneCallWithoutRecord) {
    // The server lives only to obtain a port number. It is destroyed at the end of the block, so
    // the call then goes to a port where it no longer listens.
    int port;
    {
        TestSupport::TestHttpsServer gone(TestSupport::BackendCertificate());
        port = gone.Port();
    }
    DeploymentSettings::Current().apiRoot = "https://127.0.0.1:" + std::to_string(port) + "/";
    ProfileCall call;
    RequestProfile(*screen, call);
    ASSERT_TRUE(StepUntil([&] { return call.calls > 0; }));
    StepFor(50ms);
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.reply.outcome, CallOutcome::HttpError);
    // Status 0 stands for no HTTP response at all, which sets this apart from an HttpError that
    // carries a real status such as 401.
    EXPECT_EQ(call.reply.httpStatus, 0);
    EXPECT_FALSE(call.record());
}

// A reply that is not its record still ends the call, once, and says why in the log.
TEST_F(FrameTest, UnreadableRepliesReachTheCallerOnceWithoutRecord) {
    // The status is weighed before the body: an HTML page under 502 is HttpError, while one under
    // 200 is Unreadable. The third row is valid JSON whose text value does not fit the int field,
    // and the empty body has a log message of its own.
    struct Case {
        int status;
        const char* body;
        CallOutcome outcome;
        const char* logged;
    } cases[] = {
        {502, "<html><body>502 Bad Gateway</body></html>", CallOutcome::HttpError, "Exception in response :: "},
        {200, "<html><body>Maintenance</body></html>", CallOutcome::Unreadable, "Exception in response :: "},
        {200, R"({"response_code":"two hundred"})", CallOutcome::Unreadable, "Exception in response :: "},
        {200, "", CallOutcome::Unreadable, "the reply is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The content type is the same for each row, so it cannot be what makes the outcomes
        // differ.
        server.SetReply(CannedReply{c.status, c.body, "text/html"});
        // A new capture for each row keeps the count of 1 below from including lines of earlier
        // rows.
        LogCapture log;
        ProfileCall call;
        RequestProfile(*screen, call);
        ASSERT_TRUE(StepUntil([&] { return call.calls > 0; }));
        StepFor(20ms);
        EXPECT_EQ(call.calls, 1);
        EXPECT_EQ(call.reply.outcome, c.outcome);
        EXPECT_FALSE(call.record());
        EXPECT_EQ(log.Count(std::string("UserProfileModel :: OnRequestCallBack :: ")), 1);
        EXPECT_TRUE(log.Contains(c.logged));
    }
}

// A server that takes the connection and never finishes, before or after the TLS handshake:
// the call ends at its deadline, once, as a time-out.
TEST_F(FrameTest, ACallWithoutReplyEndsAtItsDeadline) {
    // Set at the end so that the waiting handler can return. The handler also gives up after 5000
    // sleeps of 1ms, a little over five seconds, so it cannot wait for ever.
    std::atomic<bool> release{false};
    server.SetReply([&](const RecordedRequest&) {
        for (int i = 0; i < 5000 && !release; ++i) std::this_thread::sleep_for(1ms);
        return CannedReply{};
    });
    TestSupport::SilentListener silent;
    const struct {
        const char* name;
        std::string root;
    } cases[] = {
        {"handshake never done", "https://127.0.0.1:" + std::to_string(silent.port) + "/"},
        {"reply never sent", server.Root()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeploymentSettings::Current().apiRoot = c.root;
        ProfileCall call;
        // Taken before the request starts, so the measured time cannot come out shorter than the
        // time the call really waited.
        const auto start = std::chrono::steady_clock::now();
        RequestProfile(*screen, call, 400ms);
        ASSERT_TRUE(StepUntil([&] { return call.calls > 0; }, 5s));
        // The lower bound shows that the call ended because of its deadline and not through an
        // earlier connection failure.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
        StepFor(50ms);
        EXPECT_EQ(call.calls, 1);
        EXPECT_EQ(call.reply.outcome, CallOutcome::TimedOut);
        EXPECT_FALSE(call.record());
    }
    release = true;
}

TEST_F(FrameTest, AReplyAfterTheScreenWasLeftGoesNowhere) {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    // The handler holds its reply until `release` is set, or for five seconds at most, so that the
    // screen can be destroyed while the call is still open.
    server.SetReply([&](const RecordedRequest&) {
        std::unique_lock lock(m);
        cv.wait_for(lock, 5s, [&] { return release; });
        return CannedReply{};
    });
    ProfileCall call;
    RequestProfile(*screen, call);
    // The request has to be at the server before the screen goes; otherwise the test could pass
    // with a call that was never sent.
    ASSERT_TRUE(StepUntil([&] { return server.RequestCount() == 1; }));
    screen->node().Destroy();
    // After one step the client must have nothing in flight, so the request itself is dropped and
    // not merely its callback.
    Runtime::World::Current().Step();
    EXPECT_EQ(Net::HttpClient::Device().InFlight(), 0u);
    {
        // `release` is a plain bool that the handler reads on another thread under the same mutex.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // Gives the released reply time to arrive, so that a count of 0 means it was not delivered.
    StepFor(100ms);
    EXPECT_EQ(call.calls, 0);
}

TEST_F(FrameTest, TwoRequestsInFlightEachReachTheirOwnCaller) {
    // The profile reply is held until the spin-wheel reply has reached its caller, so
    // replies come back in the other order (waiting only for the spin handler to run let
    // both replies race on the wire).
    std::atomic<bool> spinDelivered{false};
    // One handler serves both calls and tells them apart by their target.
    server.SetReply([&](const RecordedRequest& r) {
        if (r.target == "/api/profile/fetch") {
            for (int i = 0; i < 5000 && !spinDelivered; ++i) std::this_thread::sleep_for(1ms);
            return CannedReply{200, R"({"response_code":200,"data":{"name":"Mira"}})"};
        }
        return CannedReply{200, R"({"status":true,"response":{"spin":[5,10,15]}})"};
    });
    // The calls belong to different screens, so the test also covers replies going to separate
    // owners.
    auto& other = MakeScreen("other");
    ProfileCall profile;
    std::shared_ptr<SpinWheelModel> spin;
    std::vector<std::string> order;
    std::make_shared<UserProfileAPI>()->GetUserProfileInfo(*screen, [&](BackendReply<UserProfileModel> r) {
        profile.reply = std::move(r);
        order.push_back("profile");
    });
    std::make_shared<SpinWheelAPI>()->FetchSpinWheelData(other, [&](BackendReply<SpinWheelModel> r) {
        spin = r.record;
        order.push_back("spin");
        // Set only after "spin" is in `order`, so the profile reply cannot be released before that
        // entry is there.
        spinDelivered = true;
    });
    ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"spin", "profile"}));
    ASSERT_TRUE(profile.record() && profile.record()->data);
    EXPECT_EQ(profile.record()->data->name, "Mira");
    ASSERT_TRUE(spin && spin->response && spin->response->spin);
    EXPECT_EQ(*spin->response->spin, (std::vector<int>{5, 10, 15}));
}

// The last argument is the missing value. The call is refused before anything reaches the server,
// but the caller still gets one callback, with status 0 as when no server answers.
TEST_F(FrameTest, AFieldWithoutValueStopsTheRequestBeforeSending) {
    LogCapture log;
    // The counter is static and carries over from earlier tests, so only its growth can be
    // checked. It goes up even though nothing is sent.
    int before = WebServiceRequest::callCount;
    int calls = 0;
    BackendReply<GameWInModel> reply;
    std::make_shared<GameWinAPI>()->UpdateGameWin(
        *screen, [&](BackendReply<GameWInModel> r) { ++calls, reply = std::move(r); }, 500, "R", std::nullopt);
    StepFor(50ms);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(calls, 1) << "the call still ends, as one that got no reply";
    EXPECT_EQ(reply.outcome, CallOutcome::HttpError);
    EXPECT_EQ(reply.httpStatus, 0);
    EXPECT_EQ(WebServiceRequest::callCount, before + 1);
    EXPECT_TRUE(log.Contains("\"roomId\" has no value; nothing was sent"));
}

TEST_F(FrameTest, LogsNeverShowTheBearerTokenOrUserToken) {
    // The space in the token shows up as %20 in the request target below, which proves that the
    // real token was sent and escaped.
    Runtime::SessionToken() = "Bearer s3cr3tvalue";
    LogCapture log;
    int calls = 0;
    std::make_shared<GameStatusAPI>()->GetGameStatus(
        *screen, [&](BackendReply<GameStatusModel>, bool, std::string) { ++calls; }, std::string("C1"), false, "");
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    EXPECT_EQ(server.Requests().at(0).target, "/api/auth/checkGameStatusOfZV?contestId=C1&userToken=Bearer%20s3cr3tvalue");
    EXPECT_TRUE(log.Contains("URI : "));
    // The server received the token, but no captured line may hold its secret part. The check for
    // "URI : " above makes sure that the address was logged in the first place.
    for (auto& line : log.Lines()) EXPECT_EQ(line.find("s3cr3tvalue"), std::string::npos) << line;
    // The masking itself, apart from the log's own redaction.
    EXPECT_EQ(UriText::MaskForLog("https://h/p?contestId=C1&userToken=plain&x=1"), "https://h/p?contestId=C1&userToken=***&x=1");
}

TEST_F(FrameTest, CountersAndTheirReport) {
    int before = WebServiceRequest::callCount;
    float timeBefore = WebServiceRequest::totalTimeForServer;
    ProfileCall call;
    RequestProfile(*screen, call);
    ASSERT_TRUE(StepUntil([&] { return call.calls > 0; }));
    EXPECT_EQ(WebServiceRequest::callCount, before + 1);
    EXPECT_GT(WebServiceRequest::totalTimeForServer, timeBefore);  // at least one frame passed
    // The capture starts after the call has ended, so what it holds comes from the report and not
    // from the request.
    LogCapture log;
    WebServiceRequest::PrintCallCount();
    EXPECT_TRUE(log.Contains("Web Service Call Count: " + std::to_string(before + 1)));
    EXPECT_TRUE(log.Contains("Web Service Total Seconds: "));
}

TEST_F(FrameTest, UriNormalisationAndFormEncoding) {
    // Characters not allowed in a URI are escaped and an existing escape such as %41 is left
    // alone. The é becomes two escapes because it is two bytes in UTF-8.
    EXPECT_EQ(UriText::Normalise("https://h/a b?q=x y&r=%41|\"é"), "https://h/a%20b?q=x%20y&r=%41%7C%22%C3%A9");
    // A percent sign that does not begin a valid escape is itself escaped, giving %25.
    EXPECT_EQ(UriText::Normalise("https://h/100%"), "https://h/100%25");
    OrderedForm form;
    form.Add("b key", "x&y=z");
    form.Add("a", "ü +");
    form.Add("b key", "replaced");  // keeps its place
    // Forms follow other rules than URIs: a space becomes a plus, so a real plus must become %2B.
    // Adding "b key" again replaced its value but left it ahead of "a".
    EXPECT_EQ(UriText::EncodeForm(form), "b+key=replaced&a=%C3%BC+%2B");
    EXPECT_EQ(UriText::EncodeForm(OrderedForm{}), "");
}

// A plain local server for the two routines that do not use the pinned check.
class PlainServer {
public:
    // The routes are set and the port is bound before the thread starts, so `port` is final by the
    // time a URL is built. The wait at the end keeps a test from sending, or the destructor from
    // stopping the server, before it runs.
    PlainServer() {
        server.Post("/json", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on server threads, so what they record is written under `m` and must be
            // read under it too.
            std::lock_guard lock(m);
            body = req.body;
            contentType = req.get_header_value("Content-Type");
            hadAuthorization = req.has_header("authorization") || req.has_header("secureKey");
            res.set_content(R"({"ok":true})", "application/json");
        });
        server.Post("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        server.Get("/doc", [](const httplib::Request&, httplib::Response& res) { res.set_content("%PDF-1.4 test", "application/pdf"); });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(100us);
    }
    ~PlainServer() {
        Net::HttpClient::ResetDevice();  // close kept-alive connections first
        server.stop();
        // The thread must be joined after the stop, as destroying a joinable std::thread ends the
        // process.
        thread.join();
    }
    // The path has to bring its own leading slash.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex m;
    std::string body, contentType;
    // Starts as true so that a check for false passes only if the /json handler really ran and
    // found neither header.
    bool hadAuthorization = true;
};

struct Outcome {
    int calls = 0;
    WebServiceSuccessType type{};
    std::string text;
};

// Builds a bare request without an endpoint class, to run a routine directly. `out` is held by
// reference and must outlive the coroutine.
std::shared_ptr<WebServiceRequest> RequestTo(const std::string& url, Outcome& out) {
    auto r = std::make_shared<WebServiceRequest>();
    r->webServiceData->apiRequestURL = url;
    r->webServiceData->callback = [&out](WebServiceType, WebServiceSuccessType t, std::string text) {
        ++out.calls;
        out.type = t;
        out.text = std::move(text);
    };
    return r;
}

TEST_F(FrameTest, PostWithJsonBody) {
    // With a token set, the missing authorization header below is a result of the routine and not
    // of being signed out.
    Runtime::SessionToken() = "Bearer x.y";
    PlainServer plain;
    Outcome ok, failed, refused;
    // The three requests are open at the same time, each with its own Outcome, so a mixed-up
    // callback would show.
    screen->StartCoroutine(RequestTo(plain.Url("/json"), ok)->doPostWithBody(R"({"a":1})"));
    screen->StartCoroutine(RequestTo(plain.Url("/fail"), failed)->doPostWithBody("{}"));
    // Without the pinned check the self-signed backend is refused like any untrusted server.
    screen->StartCoroutine(RequestTo(server.Root() + "x", refused)->doPostWithBody("{}"));
    ASSERT_TRUE(StepUntil([&] { return ok.calls && failed.calls && refused.calls; }));
    EXPECT_EQ(ok.type, WebServiceSuccessType::WS_SUCCESS);
    EXPECT_EQ(ok.text, R"({"ok":true})");
    {
        std::lock_guard lock(plain.m);
        EXPECT_EQ(plain.body, R"({"a":1})");
        EXPECT_EQ(plain.contentType, "application/json");
        EXPECT_FALSE(plain.hadAuthorization);
    }
    EXPECT_EQ(failed.type, WebServiceSuccessType::WS_ERROR);
    // For an error status the text handed over is the protocol and the code, not the body.
    EXPECT_EQ(failed.text, "HTTP/1.1 500");
    EXPECT_EQ(refused.type, WebServiceSuccessType::WS_ERROR);
    // The refused request never got as far as being an HTTP request on the backend.
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(FrameTest, DownloadFileTakesOnlyADigitYear) {
    PlainServer plain;
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("ludo-download-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    DeploymentSettings::Current().persistentDataPath = folder.string();
    // The year becomes part of a file name, so anything but digits is refused: path parts, a
    // space, and the empty text as well.
    struct Case {
        std::string year;
        bool accepted;
    } cases[] = {{"2024", true}, {"../../etc/x", false}, {"", false}, {"20 24", false}, {"2024/../1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        Outcome out;
        screen->StartCoroutine(RequestTo(plain.Url("/doc"), out)->DownloadFile(c.year));
        ASSERT_TRUE(StepUntil([&] { return out.calls > 0; }));
        if (c.accepted) {
            EXPECT_EQ(out.type, WebServiceSuccessType::WS_SUCCESS);
            // On success the text is the full path of the saved file, with the year placed just
            // before the extension.
            EXPECT_EQ(out.text, (folder / "TDS-MORVIK-Rummy2024.pdf").string());
            std::ifstream f(out.text);
            std::string content((std::istreambuf_iterator<char>(f)), {});
            EXPECT_EQ(content, "%PDF-1.4 test");
        } else {
            EXPECT_EQ(out.type, WebServiceSuccessType::WS_ERROR);
            EXPECT_EQ(out.text, "Fail");
        }
    }
    std::size_t files = 0;
    // Each regular file adds 1 and a folder adds 0. The total must be 1, since only "2024" was
    // accepted.
    for (auto& e : std::filesystem::recursive_directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    std::filesystem::remove_all(folder);
}

}  // namespace
