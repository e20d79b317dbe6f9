/*
 * Drives HomeScreenBackend through whole requests to a local server and checks the request sent,
 * the lines logged and the scene components changed. SetUp stores a token and builds a small scene
 * around the backend. Most tests then set the canned reply, start a request and wait for Settle
 * before reading the recorded requests, so that order matters. The picture test serves its images
 * from a second server of its own, which it must also shut down.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <httplib.h>

#include "backend/direct/HomeScreenBackend.h"
#include "tests/backend/support/BackendFixture.h"
#include "tests/support/TestPng.h"

using namespace Com::Zorvani::Pavrelo;
using namespace std::chrono_literals;
using TestSupport::BackendTest;
using TestSupport::CannedReply;
using TestSupport::LogCapture;

namespace {

class DirectRequestsTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // Stored with its scheme word, because the Authorization header is expected to be exactly
        // this text.
        Runtime::SecretStore::Device().Set("Guest_jwt", "Bearer g.t");
        auto& node = Runtime::World::Current().SceneRoot().CreateChild("home");
        homeScreen = &node.AddComponent<TestSupport::Screen>();
        backend = &node.AddComponent<HomeScreenBackend>();
        auto& input = node.CreateChild("name input").AddComponent<Runtime::InputField>();
        auto& text = node.CreateChild("name").AddComponent<Runtime::Text>();
        // The backend gets handles instead of raw pointers, since one test destroys homeScreen and
        // then lets another request complete.
        backend->homeScreen = Runtime::Handle<Runtime::Behaviour>(homeScreen);
        backend->userNameInput = Runtime::Handle<Runtime::InputField>(&input);
        backend->userNameText = Runtime::Handle<Runtime::Text>(&text);
    }
    // Points into the scene, which owns the component, so it must not be used once the object is
    // destroyed.
    TestSupport::Screen* homeScreen = nullptr;
    HomeScreenBackend* backend = nullptr;
};

TEST_F(DirectRequestsTest, IntegerUpdatesGoToTheTestRootByFieldName) {
    // No frame has been stepped since SetUp added the component, so Instance must find it without
    // waiting for one.
    EXPECT_EQ(HomeScreenBackend::Instance().Get(), backend);
    server.SetReply(CannedReply{200, R"({"response_code":200,"response":{"ok":1}})"});
    struct Case {
        const char* field;
        const char* target;
    } cases[] = {
        {"numOfCoins", "/test/api/reward/updateCoins"}, {"userXp", "/test/api/reward/updateXp"},
        {"wins", "/test/api/reward/updateWins"},        {"loss", "/test/api/reward/updateLoss"},
        {"tokenCaptured", "/test/api/reward/updateTokenCaptured"},
    };
    // The server's record grows across the loop, so case n must have sent exactly one request for
    // index n to be its own.
    std::size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        backend->Integer_Data_Update(c.field, 7);
        ASSERT_TRUE(Settle());
        auto r = server.Requests().at(n++);
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, c.target);
        // The field name doubles as the form key, while the path uses another word: "numOfCoins"
        // goes to updateCoins with the body "numOfCoins=7".
        EXPECT_EQ(r.body, std::string(c.field) + "=7");
        EXPECT_EQ(r.Header("Authorization"), "Bearer g.t");
        EXPECT_FALSE(r.HasHeader("secureKey"));
    }
}

TEST_F(DirectRequestsTest, UnknownFieldOrNoStoredTokenSendsNothing) {
    LogCapture log;
    // The token is still stored here, so only the unknown field can stop this call.
    backend->Integer_Data_Update("gems", 1);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(log.Contains("Error!Looks like there is some http error, Please try again! "));
    // Each of the three calls below logs the missing token once, which gives the count of 3.
    Runtime::SecretStore::Device().Remove("Guest_jwt");
    backend->Integer_Data_Update("userXp", 1);
    backend->UserProfile_Update();
    backend->FreeCoins_Fetch();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(log.Count("Guest jwt does not exists :"), 3);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(DirectRequestsTest, ProfileUpdateShowsTheStoredNameOnlyOnCode200) {
    backend->userNameInput->SetText("Ravi");
    // The code comes as text here and as a number in other replies; both count as 200. The name
    // differs from the one typed, so the check shows that the reply's name is displayed.
    server.SetReply(CannedReply{200, R"({"response_code":"200","data":{"userName":"Ravi K"}})"});
    backend->UserProfile_Update();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.Requests().at(0).target, "/test/api/profile/update");
    EXPECT_EQ(server.Requests().at(0).body, "name=Ravi");
    EXPECT_EQ(backend->userNameText->text, "Ravi K");

    LogCapture log;
    // The HTTP status is still 200, so it is the code in the body that keeps the old name on
    // screen.
    server.SetReply(CannedReply{200, R"({"response_code":500,"data":{"userName":"Other"}})"});
    backend->UserProfile_Update();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(backend->userNameText->text, "Ravi K");
    EXPECT_TRUE(log.Contains("Error!Looks like there is some issue, Please try again!"));
}

TEST_F(DirectRequestsTest, FreeCoinsCarryNoAuthorizationAndCompletionsSkipAGoneHomeScreen) {
    server.SetReply(CannedReply{200, R"({"response_code":200,"response":[{"numOfCoins":5}]})"});
    backend->FreeCoins_Fetch();
    ASSERT_TRUE(Settle());
    auto r = server.Requests().at(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/test/admin/coin/fetch");
    EXPECT_FALSE(r.HasHeader("Authorization"));

    homeScreen->Destroy();
    // The step lets the destruction take effect before the next request starts.
    Runtime::World::Current().Step();
    LogCapture log;
    // A code other than 200, like the 500 in the profile test, so the missing error line shows
    // that the completion stopped at the absent home screen.
    server.SetReply(CannedReply{200, R"({"response_code":401})"});
    backend->UserProfile_Update();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(log.Contains("Error!Looks like there is some issue"));
}

TEST_F(DirectRequestsTest, UserPictureGoesIntoBothPlayerImages) {
    httplib::Server pictures;
    // A 3x2 PNG, over plain HTTP on loopback.
    pictures.Get("/p.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(TestSupport::Png(3, 2), "image/png"); });
    // Binding comes before the thread starts, so the port is known here while the blocking listen
    // call runs elsewhere.
    int port = pictures.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { pictures.listen_after_bind(); });
    while (!pictures.is_running()) std::this_thread::sleep_for(100us);

    auto& images = Runtime::World::Current().SceneRoot().CreateChild("pictures");
    auto& a = images.CreateChild("a").AddComponent<Runtime::Image>();
    auto& b = images.CreateChild("b").AddComponent<Runtime::Image>();
    backend->player_image = Runtime::Handle<Runtime::Image>(&a);
    backend->player_image_Homescreen = Runtime::Handle<Runtime::Image>(&b);
    LogCapture log;
    backend->Fetch_user_image("http://127.0.0.1:" + std::to_string(port) + "/p.png");
    // This path has no route and gets a 404, which must be logged without disturbing the picture
    // from the first request.
    backend->Fetch_user_image("http://127.0.0.1:" + std::to_string(port) + "/missing.png");
    ASSERT_TRUE(Settle());
    ASSERT_NE(a.sprite, nullptr);
    // The same pointer is expected twice: one sprite is shared by both images.
    EXPECT_EQ(a.sprite, b.sprite);
    EXPECT_EQ(a.sprite->width, 3);
    EXPECT_EQ(a.sprite->height, 2);
    EXPECT_EQ(a.sprite->rgba.at(0), 200);
    EXPECT_TRUE(log.Contains("HTTP/1.1 404"));

    // Drops the client's kept-alive connections first, since an open one could hold up the
    // server's shutdown and the join.
    Net::HttpClient::ResetDevice();
    pictures.stop();
    thread.join();
}

}  // namespace
