// The "Login" scene as the player meets it: the loader's version check and routing, the
// update panel and the guest sign-in, against a pinned HTTPS server that plays the backend.
#include <gtest/gtest.h>

#include <atomic>

#include <map>

#include "account/AppVersion.h"
#include "account/GmailLoginHandler.h"
#include "account/LoaderScreen.h"
#include "account/LoginManager.h"
#include "account/PlatoformDetector.h"
#include "engine/GameConstants.h"
#include "runtime/platform/PlatformServices.h"
#include "runtime/platform/SecretStore.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/Effects.h"
#include "scenes/AppScenes.h"
#include "tests/backend/support/BackendFixture.h"

using namespace Com::Zorvani::Pavrelo;
using Runtime::Driver::IsShown;
using Runtime::Driver::ReadText;
using Runtime::Driver::Tap;
using TestSupport::CannedReply;
using TestSupport::RecordedRequest;

namespace {

// Request targets, compared in full; they also serve as the keys under which the fixture keeps its
// canned replies.
constexpr const char* kCheck = "/api/profile/getLatestConfiguration";
constexpr const char* kGuest = "/api/auth/guest";
constexpr const char* kSignIn = "Login/LoginCanvas";
constexpr const char* kLoading = "Login/LoadingCanvas";
// Ends in a slash so that a node name can be appended directly, as does kErrorCard; kSignIn has
// none, so its children are written with a leading slash.
constexpr const char* kPanel = "Login/ForceUpgradeBase/AppUpgradeView/Panel/Card/";
constexpr const char* kErrorCard = "Overlay/ErrorPopup/errorPanel/Card/";

// Pastes the version into the JSON unescaped, so it must hold no quotes or backslashes.
// VersionReply("1.0.6", true) yields a data object with "app_version":"1.0.6" and
// "force_update":true.
std::string VersionReply(const std::string& version, bool force) {
    return R"({"response_code":200,"message":"ok","data":{"app_version":")" + version +
           R"(","force_update":)" + (force ? "true" : "false") + "}}";
}

// Keeps the names of the one-shot clips in the order played and ignores volume and music.
struct Clicks : Runtime::AudioSink {
    std::vector<std::string> played;
    void PlayOnce(const std::string& clip, float) override { played.push_back(clip); }
    void StartMusic(const std::string&, float, bool) override {}
    void StopMusic() override {}
};

// Stands in for the system's browser: notes the address and reports success. The list belongs to
// the fixture and is held by raw pointer, so it must outlive this object.
struct Opened : Runtime::Platform::UrlOpener {
    std::vector<std::string>* urls;
    explicit Opened(std::vector<std::string>* u) : urls(u) {}
    bool OpenUrl(const std::string& url) override {
        urls->push_back(url);
        return true;
    }
};

// Puts the app's global state into a known start and plays the backend from a table of replies
// keyed by request target. Tests change the table with Reply, load "Login", step game time past
// the routing delay and then look at the screen, the stores and the requests received.
class LoginSceneTest : public TestSupport::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The static initialiser runs once per process, so the two scenes are registered a single
        // time while the rest of SetUp is repeated for each test.
        static bool registered = [] {
            Runtime::RegisterScene(Scenes::Login, [] { return Scenes::BuildLogin(); });
            Runtime::RegisterScene(Scenes::HomeScene, [] { return std::make_unique<Runtime::Node>("HomeScene"); });
            return true;
        }();
        (void)registered;
        GameConstants::Current().jwtToken = "";
        GameConstants::Current().isSocialLogOut = false;
        GameConstants::Current().loginState = LoginState::None;
        // Installed and published version both start as 1.0.5, so a test that changes neither gets
        // no update panel.
        AppVersion::Installed() = "1.0.5";
        DeploymentSettings::Current().storeLink = "https://store.example/app";
        Runtime::Platform::Device().urls = std::make_unique<Opened>(&opened);
        replies[kCheck] = CannedReply{200, VersionReply("1.0.5", false)};
        replies[kGuest] = CannedReply{200, R"({"status":true,"jwt":"g.u.e","numOfCoins":"500","message":"ok"})"};
        // Looks the target up at the moment of the request, so a reply swapped halfway through a
        // test takes effect from the next request on. A target missing from the table gets a 404.
        server.SetReply([this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            auto it = replies.find(r.target);
            return it == replies.end() ? CannedReply{404, "{}"} : it->second;
        });
    }
    void TearDown() override {
        // Drops the URL opener, which points at this fixture's list, while that list still exists.
        Runtime::Platform::Device() = {};
        BackendTest::TearDown();
    }
    // Takes the same lock as the server's handler, which may be reading the table while the test
    // replaces an entry.
    void Reply(const char* target, CannedReply reply) {
        std::lock_guard lock(mutex);
        replies[target] = std::move(reply);
    }
    // Counts over the whole test and not since the last load, so tests that load "Login"
    // repeatedly compare against an earlier count.
    int Count(const std::string& target) const {
        int n = 0;
        for (auto& r : server.Requests()) n += r.target == target;
        return n;
    }
    static Runtime::World& W() { return Runtime::World::Current(); }
    static double Now() { return W().GetClock().Time(); }
    // Game time runs on while frames are stepped.
    static void StepGameSeconds(double seconds) {
        // The end is fixed before stepping, and whole frames are stepped, so the clock may run
        // slightly past it. Callers therefore keep a margin around the 3 s routing delay, such as
        // 2.8 or 3.1.
        const double end = Now() + seconds;
        while (Now() < end) W().Step();
    }
    // The pending name matters when the scene being loaded is already the active one: its name
    // matches from the start, and only the emptied pending name shows that the reload took place.
    static bool InScene(const char* name) {
        return StepUntil([&] { return W().ActiveSceneName() == name && W().PendingSceneName().empty(); });
    }
    // Loads "Login" and waits until the version check's reply has been handled; returns its game time.
    double OpenLoginAndAwaitCheck() {
        // Taken before the load, so that a version check from an earlier visit cannot be mistaken
        // for the new one.
        const int before = Count(kCheck);
        W().LoadScene(Scenes::Login);
        EXPECT_TRUE(InScene(Scenes::Login));
        EXPECT_TRUE(StepUntil([&] { return Count(kCheck) > before; }));
        EXPECT_TRUE(Settle());
        W().Step();  // the completion is handed over in the next frame's input stage
        return Now();
    }

    std::vector<std::string> opened;
    // Guards replies, which the test and the server's handler both use.
    std::mutex mutex;
    std::map<std::string, CannedReply> replies;
};

// Each case brackets the delay: 2.8 s after the reply nothing may have changed, and another 0.3 s
// brings the total to 3.1 s, when the outcome must be there.
TEST_F(LoginSceneTest, VersionCheckRoutesThreeSecondsAfterItsReply) {
    struct Case {
        const char* installed;
        const char* published;
        bool force;
        bool tokenStored;
        enum { Panel, SignIn, Home } outcome;
    } cases[] = {
        {"1.0.5", "1.0.6", false, false, Case::Panel},
        {"1.0.5", "1.0.6", true, true, Case::Panel},  // an update wins over a stored token
        {"1.0.5", "1.0.5", false, false, Case::SignIn},
        {"1.9", "1.10", false, false, Case::Panel},  // compared as numbers: 1.10 is newer
        {"1.0.5", "1.0.5", false, true, Case::Home},
        {"1.0.6", "1.0.5", false, true, Case::Home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " vs " + c.published + (c.tokenStored ? " with a token" : ""));
        // The cases share one test, so without a new store the token of the second case would send
        // the third one home instead of to the sign-in view.
        Runtime::SecretStore::Install(nullptr);
        if (c.tokenStored) Runtime::SecretStore::Device().Set("Guest_jwt", "Bearer stored");
        AppVersion::Installed() = c.installed;
        Reply(kCheck, {200, VersionReply(c.published, c.force)});

        OpenLoginAndAwaitCheck();
        EXPECT_TRUE(IsShown(kLoading));
        EXPECT_FALSE(IsShown(kSignIn));
        StepGameSeconds(2.8);
        EXPECT_TRUE(IsShown(kLoading)) << "nothing happens before the 3 s are up";
        EXPECT_EQ(W().PendingSceneName(), "");
        StepGameSeconds(0.3);
        switch (c.outcome) {
            case Case::Panel:
                EXPECT_TRUE(IsShown(std::string(kPanel) + "updateNowBtn"));
                EXPECT_EQ(ReadText(std::string(kPanel) + "NewVersionTxt"), std::string("New Version v") + c.published);
                EXPECT_EQ(ReadText(std::string(kPanel) + "OldVersionTxt"),
                          std::string("Current Version v") + c.installed);
                // A forced update leaves the player no way past the panel, so the "later" button
                // is shown exactly when force is false.
                EXPECT_EQ(IsShown(std::string(kPanel) + "updateLaterBtn"), !c.force);
                EXPECT_TRUE(IsShown(kLoading)) << "the loading view stays behind the panel";
                EXPECT_FALSE(IsShown("Login/LoadingCanvas/LoaderAnimation"));
                // A refused tap proves more than a hidden view would: the sign-in button cannot be
                // reached while the panel is up.
                EXPECT_FALSE(Tap(std::string(kSignIn) + "/GuestSignInBTN"));
                break;
            case Case::SignIn:
                EXPECT_TRUE(IsShown(kSignIn));
                EXPECT_FALSE(IsShown(kLoading));
                // Looks for the node itself and not its visibility: without an update the panel is
                // not even created.
                EXPECT_FALSE(Runtime::Driver::Find("Login/ForceUpgradeBase/AppUpgradeView"));
                break;
            case Case::Home:
                EXPECT_TRUE(InScene(Scenes::HomeScene));
                break;
        }
    }
}

// The token is stored on purpose: it would lead to the home screen if no update were offered, so
// the sign-in view after "later" shows that this route does not consult it.
TEST_F(LoginSceneTest, UpdatePanelButtons) {
    Runtime::SecretStore::Device().Set("Guest_jwt", "Bearer stored");
    Reply(kCheck, {200, VersionReply("1.0.6", false)});
    OpenLoginAndAwaitCheck();
    StepGameSeconds(3.1);
    const std::string now = std::string(kPanel) + "updateNowBtn";

    ASSERT_TRUE(Tap(now));
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/app"});
    EXPECT_TRUE(IsShown(now)) << "the panel stays";
    PlatoformDetector::Instance().gameType = PlatoformDetector::GameType::Cash;
    ASSERT_TRUE(Tap(now));
    // The list still holds the address from the first tap, so a size of 1 means that the second
    // tap added nothing.
    EXPECT_EQ(opened.size(), 1u) << "the cash edition opens nothing";

    ASSERT_TRUE(Tap(std::string(kPanel) + "updateLaterBtn"));
    EXPECT_FALSE(IsShown(now));
    EXPECT_TRUE(IsShown(kSignIn)) << "later leads to the sign-in view even with a token stored";
    EXPECT_FALSE(IsShown(kLoading));
    // One more frame gives a scene load requested by the tap's aftermath a chance to show up
    // before the pending name is checked.
    W().Step();
    EXPECT_EQ(W().PendingSceneName(), "");
}

TEST_F(LoginSceneTest, SessionExpiredDuringTheCheckStillRoutesUnlessThePlayerSignsOutFirst) {
    Runtime::SecretStore::Device().Set("Guest_jwt", "Bearer old");
    // The transfer itself succeeds with 200; it is the 803 inside the body that brings up the
    // session-expired panel.
    Reply(kCheck, {200, R"({"response_code":803,"message":"Session expired"})"});
    OpenLoginAndAwaitCheck();
    EXPECT_TRUE(IsShown("Overlay/LogoutUser/logOutPanel"));
    EXPECT_EQ(ReadText("Overlay/LogoutUser/logOutPanel/Card/messageText"), "Session expired");
    StepGameSeconds(3.1);
    EXPECT_TRUE(InScene(Scenes::HomeScene)) << "the stored token still routes to the home screen";

    // Again, and this time the player takes the panel's button before the 3 s are up: the
    // loader comes back on the sign-in view at once, without a second version check.
    OpenLoginAndAwaitCheck();
    // Read after the second visit's check has been answered, so one more request from here on
    // would be a repeated check.
    const int checks = Count(kCheck);
    ASSERT_TRUE(Tap("Overlay/LogoutUser/logOutPanel/Card/okButton"));
    // "Login" is already active, so its name cannot tell whether the reload is done; the emptied
    // pending name can.
    ASSERT_TRUE(StepUntil([&] { return W().PendingSceneName().empty(); }));
    W().Step();
    EXPECT_EQ(W().ActiveSceneName(), Scenes::Login);
    EXPECT_TRUE(IsShown(kSignIn));
    EXPECT_FALSE(IsShown(kLoading));
    EXPECT_EQ(Runtime::SecretStore::Device().Get("Guest_jwt"), "");
    // Four seconds is longer than the 3 s delay, so a routing step left over from the previous
    // loader, or one started by the new one, would have acted by now.
    StepGameSeconds(4);
    EXPECT_EQ(Count(kCheck), checks);
    EXPECT_EQ(W().ActiveSceneName(), Scenes::Login);
    EXPECT_FALSE(GameConstants::Current().isSocialLogOut) << "the flag is spent by the loader";
}

TEST_F(LoginSceneTest, CheckWithoutUsableReplyIsAskedAgainThenRoutesAsIfNoUpdate) {
    struct Case {
        const char* name;
        CannedReply failing;
        // How many checks in a row get the failing reply before a usable one. The 99 lies far
        // beyond the four checks the loader makes, so in that case the usable reply is never
        // reached.
        int failures;
        bool signInExpected;
        int delayMs = 0;
    } cases[] = {
        {"no reply body, then an answer", {200, ""}, 1, false},
        {"a reply without data, then an answer", {200, R"({"response_code":200})"}, 2, false},
        {"never an answer", {200, ""}, 99, true},
        // Past the check's deadline (shortened here to 200 ms): timed out, asked again, and the
        // late reply never used.
        {"a reply too late, then an answer", {200, R"({"response_code":803,"message":"late"})"}, 1, false, 400},
        {"an unreadable reply, then an answer", {502, "<html>Bad gateway</html>"}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The session's limit would carry over to the next case, so the cases without a delay put
        // it back to unset.
        if (c.delayMs) BackendSession::Current().longestCall = std::chrono::milliseconds(200);
        else BackendSession::Current().longestCall.reset();
        // A reply held past the deadline is still being written by the server when the next
        // case starts: the server's handler holds its own copies.
        auto counter = std::make_shared<std::atomic<int>>(0);
        server.SetReply([counter, c](const RecordedRequest& r) {
            if (r.target != kCheck) return CannedReply{404, "{}"};
            // The incremented counter is the number of this request: with two failures, requests 1
            // and 2 fail and request 3 gets the forced update to 1.0.6.
            if (++*counter > c.failures) return CannedReply{200, VersionReply("1.0.6", true)};
            // With 400 ms here against a limit of 200 ms the client has given up before the answer
            // leaves; the other cases sleep for 0 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
            return c.failing;
        });
        const std::atomic<int>& served = *counter;
        W().LoadScene(Scenes::Login);
        ASSERT_TRUE(InScene(Scenes::Login));
        // 1 + 2 + 4 s of waits between the checks, 3 s of routing, and the transfers.
        for (int i = 0; i < 60 && IsShown(kLoading) && !IsShown(std::string(kPanel) + "updateNowBtn"); ++i) {
            // Transfers take real time while the waits between checks run on game time, so the
            // loop alternates between the two. Sixty rounds of half a second allow about 30 s of
            // game time, well above the roughly 10 s needed.
            ASSERT_TRUE(Settle());
            StepGameSeconds(0.5);
        }
        // Without an answer there is the first check plus one after each of the three waits, four
        // in total. Otherwise the failures are followed by the one that succeeds, so two failures
        // mean three checks.
        const int expectedChecks = c.signInExpected ? 4 : c.failures + 1;
        EXPECT_EQ(served.load(), expectedChecks);
        if (c.signInExpected) {
            EXPECT_TRUE(IsShown(kSignIn)) << "the player is not left on the loading view";
        } else {
            EXPECT_TRUE(IsShown(std::string(kPanel) + "updateNowBtn")) << "the later answer is used";
        }
        // The late reply carries an 803, which would have raised this panel had it been used.
        EXPECT_FALSE(IsShown("Overlay/LogoutUser/logOutPanel"));
    }
}

// Follows one guest sign-in from the tap to the stored token, then starts "Login" a second time to
// show that the stored token replaces a new sign-in.
TEST_F(LoginSceneTest, GuestSignInPostsAnEmptyFormAndStoresTheBearerToken) {
    Clicks sounds;
    Runtime::AudioSink::SetDevice(&sounds);
    OpenLoginAndAwaitCheck();
    StepGameSeconds(3.1);
    ASSERT_TRUE(IsShown(kSignIn));
    ASSERT_TRUE(Tap(std::string(kSignIn) + "/GuestSignInBTN"));
    // Unhooked straight after the tap, so the list holds the sound of that tap and nothing played
    // later.
    Runtime::AudioSink::SetDevice(nullptr);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"ButtonClick"});
    EXPECT_TRUE(IsShown("Overlay/ProgressLoading/loaderPanel"));
    EXPECT_FALSE(Tap(std::string(kSignIn) + "/GuestSignInBTN")) << "the busy overlay takes the second tap";
    ASSERT_TRUE(InScene(Scenes::HomeScene));

    auto requests = server.Requests();
    ASSERT_EQ(Count(kGuest), 1);
    // The last request is the guest sign-in because the home scene registered here is an empty
    // node that sends nothing. The reference points into the local copy of the list, which later
    // requests do not touch.
    const auto& post = requests.back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, "");
    // The server sends the bare "g.u.e"; the prefix is added before storing, so the store, the
    // game's state and the backend client hold the identical text.
    EXPECT_EQ(Runtime::SecretStore::Device().Get("Guest_jwt"), "Bearer g.u.e");
    EXPECT_EQ(GameConstants::Current().jwtToken, "Bearer g.u.e");
    EXPECT_EQ(BackendSession::JwtToken(), "Bearer g.u.e");
    EXPECT_EQ(GameConstants::Current().loginState, LoginState::Guest);
    EXPECT_EQ(GameConstants::Current().joiningBonus, "500");
    EXPECT_FALSE(Runtime::SettingsStore::Device().HasKey("Guest_jwt")) << "tokens stay out of the plain settings";

    // The next start: no sign-in request, and the stored text, prefix included, is what
    // the requests carry.
    GameConstants::Current().jwtToken = "";
    // The token in memory has just been emptied, so the value found after this load must have come
    // from the secret store.
    const double replied = OpenLoginAndAwaitCheck();
    (void)replied;
    EXPECT_EQ(GameConstants::Current().jwtToken, "Bearer g.u.e");
    StepGameSeconds(3.1);
    ASSERT_TRUE(InScene(Scenes::HomeScene));
    // The count covers the first visit too, so 1 means that the second visit sent no guest
    // sign-in.
    EXPECT_EQ(Count(kGuest), 1);
    EXPECT_EQ(server.Requests().back().Header("authorization"), "Bearer g.u.e");
}

// The cases run one after another in the same "Login" scene without a reload, so each tap also
// proves that the failure before it released the busy overlay and the button.
TEST_F(LoginSceneTest, RefusedOrUnansweredGuestSignInSaysWhyAndLetsThePlayerTryAgain) {
    struct Case {
        const char* name;
        CannedReply reply;
        const char* shown;
    } cases[] = {
        {"refused", {200, R"({"status":false,"message":"Too many guest accounts"})"}, "Too many guest accounts"},
        {"refused without a message", {200, R"({"status":false})"}, LoginManager::kRefused},
        {"a success without a token", {200, R"({"status":true})"}, LoginManager::kRefused},
        {"an empty answer", {200, ""}, LoginManager::kUnreadable},
        {"an answer that is no reply", {200, "<html>Welcome</html>", "text/html"}, LoginManager::kUnreadable},
        // Once read by nobody, which left the overlay up and the button dead.
        {"an error page", {502, "<html>Bad gateway</html>", "text/html"}, LoginManager::kNoAnswer},
    };
    OpenLoginAndAwaitCheck();
    StepGameSeconds(3.1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reply(kGuest, c.reply);
        ASSERT_TRUE(Tap(std::string(kSignIn) + "/GuestSignInBTN"));
        ASSERT_TRUE(Settle());
        StepGameSeconds(0.1);
        EXPECT_TRUE(IsShown("Overlay/ErrorPopup/errorPanel"));
        EXPECT_EQ(ReadText(std::string(kErrorCard) + "errorHeader"), "InValid Login");
        EXPECT_EQ(ReadText(std::string(kErrorCard) + "errorText"), c.shown);
        EXPECT_FALSE(IsShown("Overlay/ProgressLoading/loaderPanel"));
        // Neither the store nor the memory may keep a token after a failure; a leftover one would
        // let the next tap skip the sign-in request.
        EXPECT_EQ(Runtime::SecretStore::Device().Get("Guest_jwt"), "");
        EXPECT_EQ(GameConstants::Current().jwtToken, "");
        // The pop-up is closed before the next case, so the error text read there belongs to that
        // case's own reply.
        ASSERT_TRUE(Tap(std::string(kErrorCard) + "okBtn"));
        EXPECT_EQ(W().PendingSceneName(), "");
    }
    // The buttons still work: the next try goes out and succeeds.
    Reply(kGuest, {200, R"({"status":true,"jwt":"x.y.z"})"});
    ASSERT_TRUE(Tap(std::string(kSignIn) + "/GuestSignInBTN"));
    EXPECT_TRUE(InScene(Scenes::HomeScene));
    // One request per tap: the six failing cases plus the final success make seven, so a failed
    // sign-in is not repeated on its own.
    EXPECT_EQ(Count(kGuest), static_cast<int>(std::size(cases)) + 1);
}

TEST_F(LoginSceneTest, GuestButtonWithATokenInMemoryGoesHomeAtOnce) {
    OpenLoginAndAwaitCheck();
    StepGameSeconds(3.1);
    // Set once the sign-in view is up, so it is the button and not the loader's routing that has
    // to notice it.
    GameConstants::Current().jwtToken = "Bearer from.the.host";
    ASSERT_TRUE(Tap(std::string(kSignIn) + "/GuestSignInBTN"));
    // Read without stepping a frame: the tap itself requests the home scene, with no server answer
    // to wait for.
    EXPECT_EQ(W().PendingSceneName(), Scenes::HomeScene);
    ASSERT_TRUE(InScene(Scenes::HomeScene));
    EXPECT_EQ(Count(kGuest), 0);
}

TEST_F(LoginSceneTest, GoogleAndFacebookButtonsSendNothing) {
    OpenLoginAndAwaitCheck();
    StepGameSeconds(3.1);
    EXPECT_FALSE(IsShown(std::string(kSignIn) + "/GmailLoginHandler"));
    ASSERT_TRUE(Tap(std::string(kSignIn) + "/GoogleSignInBTN"));
    EXPECT_TRUE(IsShown(std::string(kSignIn) + "/GmailLoginHandler")) << "the handler is switched on";
    {
        // Were a provider to hand over an identity token, the handler takes note of it
        // without writing the secret to the log.
        TestSupport::LogCapture log;
        GmailLoginHandler& handler = *LoginManager::instance()->handler.Get();
        handler.accessToken = "google.identity.s3cret";
        // The handler looks at this flag as frames are stepped, so a single step is enough to
        // consume it and set it back to false.
        handler.canCallLogin = true;
        W().Step();
        EXPECT_FALSE(handler.canCallLogin);
        // The log must name the flag, which proves that the branch ran; without that, the missing
        // secret in the next check would prove nothing.
        EXPECT_TRUE(log.Contains("canCallLogin"));
        EXPECT_FALSE(log.Contains("s3cret"));
    }
    ASSERT_TRUE(Tap(std::string(kSignIn) + "/FaceBookSignInBTN"));
    // Gives a delayed request or error time to appear before the count is taken.
    StepGameSeconds(1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.RequestCount(), 1u) << "only the version check went out";
    EXPECT_EQ(W().PendingSceneName(), "");
    EXPECT_TRUE(IsShown(kSignIn));
    EXPECT_FALSE(IsShown("Overlay/ErrorPopup/errorPanel"));
}

// The first case stores three tokens at once, and each later one empties the winner before it, so
// the order of precedence is tested step by step.
TEST_F(LoginSceneTest, CheckJwtStateTakesFacebookThenGuestThenGmail) {
    struct Case {
        const char *facebook, *guest, *gmail;
        const char* token;
        LoginState state;
    } cases[] = {
        {"Bearer f", "Bearer g", "Bearer m", "Bearer f", LoginState::Facebook},
        {"", "Bearer g", "Bearer m", "Bearer g", LoginState::Guest},
        {"", "", "Bearer m", "Bearer m", LoginState::Gmail},
        {"", "", "", "Bearer kept", LoginState::None},  // nothing stored: the token in memory stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        auto& store = Runtime::SecretStore::Device();
        // Empty text stands for "not signed in", the same form that signing out leaves behind, so
        // the keys exist in each case and only their values differ.
        store.Set("Facebook_jwt", c.facebook);
        store.Set("Guest_jwt", c.guest);
        store.Set("Gmail_jwt", c.gmail);
        // A recognisable value instead of an empty one, so that the last case can tell a token
        // left alone from one that was cleared.
        GameConstants::Current().jwtToken = "Bearer kept";
        GameConstants::Current().loginState = LoginState::None;
        LoginManager::CheckJwtState();
        EXPECT_EQ(GameConstants::Current().jwtToken, c.token);
        EXPECT_EQ(GameConstants::Current().loginState, c.state);
    }
}

// Sends three exchanges in a row, an expired session, a provider error and a success, then signs
// out again. The first two must leave the scene in place, since the same manager is used for the
// next try.
TEST_F(LoginSceneTest, GmailExchangeConvertsAGuestAndItsSignOutReturnsToLogin) {
    constexpr const char* kGmail = "/api/auth/gmail";
    OpenLoginAndAwaitCheck();
    StepGameSeconds(3.1);
    LoginManager& manager = *LoginManager::instance().Get();
    // The exchange takes its idToken from the handler, so it is set here without a Google sign-in.
    manager.handler->accessToken = "google.id.token";
    GameConstants::Current().playerID = "P1";

    Reply(kGmail, {200, R"({"response_code":803,"message":"Expired"})"});
    manager.SetGmailAccount(LoginState::Guest);
    ASSERT_TRUE(Settle());
    StepGameSeconds(0.1);
    EXPECT_TRUE(IsShown("Overlay/LogoutUser/logOutPanel"));
    // The Guest argument adds the player's id to the form so that the existing account is
    // converted; with None, further down, the id is left out although playerID is still set.
    EXPECT_EQ(server.Requests().back().body, "idToken=google.id.token&userId=P1");

    Reply(kGmail, {200, R"({"response_code":500,"message":"Provider down"})"});
    manager.SetGmailAccount(LoginState::None);
    ASSERT_TRUE(Settle());
    StepGameSeconds(0.1);
    EXPECT_EQ(ReadText(std::string(kErrorCard) + "errorHeader"), "InValid ");
    EXPECT_EQ(ReadText(std::string(kErrorCard) + "errorText"), "Provider down");
    EXPECT_EQ(server.Requests().back().body, "idToken=google.id.token") << "only a guest account is converted";

    auto& store = Runtime::SecretStore::Device();
    // Filled in beforehand so that clearing the guest and Facebook tokens on success can be seen;
    // in an empty store those checks would pass regardless.
    store.Set("Guest_jwt", "Bearer guest");
    store.Set("Facebook_jwt", "Bearer fb");
    Reply(kGmail, {200, R"({"response_code":200,"jwt":"m.a.il","isPreviousLogin":"true","numOfCoins":"50"})"});
    manager.SetGmailAccount(LoginState::Guest);
    // The manager came from the "Login" scene, so it is not used again after this scene change.
    ASSERT_TRUE(InScene(Scenes::HomeScene));
    EXPECT_EQ(store.Get("Gmail_jwt"), "Bearer m.a.il");
    EXPECT_EQ(store.Get("Guest_jwt"), "");
    EXPECT_EQ(store.Get("Facebook_jwt"), "");
    EXPECT_EQ(GameConstants::Current().jwtToken, "Bearer m.a.il");
    EXPECT_EQ(GameConstants::Current().isPrevLogin, "true");
    EXPECT_EQ(GameConstants::Current().loginState, LoginState::Gmail);

    // Back on "Login", the sign-in screen restores the Gmail sign-in; its sign-out, raised
    // through socialLogOut, clears the Gmail token and loads "Login" again.
    W().LoadScene(Scenes::Login);
    ASSERT_TRUE(InScene(Scenes::Login));
    // One extra frame for the newly loaded screen to restore the sign-in before its state is read.
    W().Step();
    ASSERT_EQ(GameConstants::Current().loginState, LoginState::Gmail);
    // The token and the pending scene are checked without stepping a frame, so the listeners do
    // their work within this call.
    LoginManager::socialLogOut().Invoke();
    EXPECT_EQ(store.Get("Gmail_jwt"), "");
    EXPECT_EQ(GameConstants::Current().jwtToken, "");
    EXPECT_EQ(W().PendingSceneName(), Scenes::Login);
}

}  // namespace

namespace {

// The state a host message leaves (the bridge's DataReceiver hands it over the same way).
void HostSends(const std::string& token, const std::string& contest) { GameConstants::Current().HoldHostMessage(token, contest); }

}  // namespace

// Crosses a host message with a stored sign-in. A host message wins for the session's token but is
// not written to the store, so the stored sign-in survives it unchanged.
TEST_F(LoginSceneTest, RoutingByHostMessageAndStoredSignIn) {
    struct Case {
        bool hostMessage;
        bool stored;
        bool home;
        const char* token;  // the session's token, which the requests carry
    } cases[] = {
        {true, true, true, "Bearer host"},  // the host's sign-in counts; the stored one stays stored
        {true, false, true, "Bearer host"},
        {false, true, true, "Bearer stored"},
        {false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hostMessage ? "host message" : "no host message") +
                     (c.stored ? ", sign-in stored" : ", nothing stored"));
        // The loop does not empty the session's token itself: the last case expects none right
        // after one that ended with "Bearer stored", so it depends on this reset.
        Runtime::World::ResetCurrent();  // a fresh device for each case
        Runtime::SecretStore::Install(nullptr);
        if (c.stored) Runtime::SecretStore::Device().Set("Guest_jwt", "Bearer stored");
        if (c.hostMessage) HostSends("Bearer host", "contest-7");
        // The server's list grows across the cases; its size now is the index of the next request,
        // which is this case's version check.
        const std::size_t before = server.Requests().size();

        OpenLoginAndAwaitCheck();
        EXPECT_EQ(server.Requests().at(before).Header("authorization"), c.token) << "the version check";
        StepGameSeconds(3.1);
        if (c.home) {
            EXPECT_TRUE(InScene(Scenes::HomeScene));
        } else {
            EXPECT_TRUE(IsShown(kSignIn));
            EXPECT_EQ(W().PendingSceneName(), "");
        }
        EXPECT_EQ(GameConstants::Current().jwtToken, c.token);
        EXPECT_EQ(Runtime::SecretStore::Device().Get("Guest_jwt"), c.stored ? "Bearer stored" : "");
        EXPECT_EQ(Count(kGuest), 0) << "nobody signs in as a guest";
    }
}

TEST_F(LoginSceneTest, AHostMessageMovesTheSignInViewOn) {
    // It comes while the sign-in view shows.
    OpenLoginAndAwaitCheck();
    StepGameSeconds(3.1);
    ASSERT_TRUE(IsShown(kSignIn));
    // No tap follows: the message alone has to move the visible sign-in view on to the home scene.
    HostSends("Bearer host", "contest-7");
    EXPECT_TRUE(InScene(Scenes::HomeScene));
    EXPECT_EQ(GameConstants::Current().jwtToken, "Bearer host");

    // It is held when the update panel's "Later" would lead to the sign-in view.
    Reply(kCheck, {200, VersionReply("1.0.6", false)});
    OpenLoginAndAwaitCheck();
    StepGameSeconds(3.1);
    // No second message is sent, so the one from the first half must still count here. In
    // UpdatePanelButtons, where just a stored token is present, the same button leads to the
    // sign-in view.
    ASSERT_TRUE(Tap(std::string(kPanel) + "updateLaterBtn"));
    EXPECT_FALSE(IsShown(kSignIn));
    EXPECT_TRUE(InScene(Scenes::HomeScene));
    EXPECT_EQ(Count(kGuest), 0);
}
