/*
 * Drives the session-expired panel through the UI driver and checks what its button does to the
 * stored tokens, the token in memory and the scene to load next. The fixture builds a world, an
 * empty secret store and the overlay with the sign-out behind it; a test then shows the panel,
 * taps the button by its node path and reads the shared singletons for the outcome. Since that
 * state is global, it has to be reset before the overlay is opened, and a scene change shows up
 * only after a further frame.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "account/LoginManager.h"
#include "account/SessionSignOut.h"
#include "backend/BackendSession.h"
#include "engine/GameConstants.h"
#include "runtime/core/World.h"
#include "runtime/platform/SecretStore.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/testing/Driver.h"
#include "ui/LogoutUserPanelView.h"
#include "ui/Overlay.h"

using namespace Com::Zorvani::Pavrelo;
using Runtime::Driver::IsShown;
using Runtime::Driver::ReadText;
using Runtime::Driver::Tap;

namespace {

class AccountPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::World::ResetCurrent();
        Runtime::SettingsStore::Device().autoSave = false;
        Runtime::SettingsStore::Device().DeleteAll();
        Runtime::SecretStore::Install(nullptr);  // a fresh in-memory store
        // The default logger outlives the test, so TearDown has to take this same sink out again
        // or finished tests would keep collecting lines.
        spdlog::default_logger()->sinks().push_back(log);
        OpenOverlay();
    }
    // The overlay's session-expired panel, with the account's sign-out behind its button.
    static void OpenOverlay() {
        Overlay::Device();
        SessionSignOut::Install();
        Frame();
    }
    void TearDown() override {
        auto& sinks = spdlog::default_logger()->sinks();
        // Matches by shared pointer, so just this fixture's sink goes and the logger's others
        // stay.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), log), sinks.end());
        Runtime::World::ResetCurrent();
    }
    static void Frame() { Runtime::World::Current().Step(); }
    // Looks for a substring in the formatted lines still held; the sink keeps 64, so an older line
    // may already have been pushed out.
    bool Logged(const std::string& text) {
        for (auto& line : log->last_formatted())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
};

// The session-expired panel's button signs out, in a scene with a sign-in screen and in one
// without.
TEST_F(AccountPanelsTest, SessionExpiredButtonClearsTheTokensAndAsksForLogin) {
    for (bool signInScreenActive : {false, true}) {
        SCOPED_TRACE(signInScreenActive ? "sign-in screen active" : "no sign-in screen");
        // SetUp ran once for both passes, so the second pass needs its own reset, followed by a
        // new OpenOverlay below.
        Runtime::World::ResetCurrent();
        auto& store = Runtime::SecretStore::Device();
        store.Set("Guest_jwt", "Bearer guest");
        store.Set("Gmail_jwt", "Bearer gmail");
        store.Set("Facebook_jwt", "Bearer fb");
        GameConstants::Current().jwtToken = "Bearer guest";
        GameConstants::Current().isSocialLogOut = false;
        int signOuts = 0;
        // Zero means that nothing was registered, which the removal at the end of the pass relies
        // on.
        Runtime::Event<>::Id listener = 0;
        if (signInScreenActive) listener = LoginManager::socialLogOut().AddListener([&] { ++signOuts; });

        OpenOverlay();
        EXPECT_FALSE(IsShown("Overlay/LogoutUser/logOutPanel"));
        LogoutUserPanelView::Show("Your session has expired");
        LogoutUserPanelView::Show("Your session has expired");  // shown twice: the button still acts once
        EXPECT_TRUE(IsShown("Overlay/LogoutUser/logOutPanel"));
        EXPECT_EQ(ReadText("Overlay/LogoutUser/logOutPanel/Card/messageText"), "Your session has expired");

        ASSERT_TRUE(Tap("Overlay/LogoutUser/logOutPanel/Card/okButton"));
        for (const char* key : {"Guest_jwt", "Gmail_jwt", "Facebook_jwt"}) {
            // Signing out overwrites the tokens with empty text and leaves the keys in place, so a
            // stored sign-in must be judged by its value and not by Has.
            EXPECT_TRUE(store.Has(key));
            EXPECT_EQ(store.Get(key), "") << key;
        }
        EXPECT_EQ(GameConstants::Current().jwtToken, "");
        EXPECT_EQ(BackendSession::JwtToken(), "") << "the backend client sends the same, single copy";
        EXPECT_EQ(signOuts, signInScreenActive ? 1 : 0);
        EXPECT_EQ(GameConstants::Current().isSocialLogOut, signInScreenActive);
        // The callback holds a reference to this pass's signOuts, so it must be gone before that
        // variable is.
        if (listener) LoginManager::socialLogOut().RemoveListener(listener);
    }
}

TEST_F(AccountPanelsTest, SessionExpiredButtonLoadsLoginOnceThatSceneExists) {
    LogoutUserPanelView::Show("expired");
    ASSERT_TRUE(Tap("Overlay/LogoutUser/logOutPanel/Card/okButton"));
    EXPECT_TRUE(Logged("Scene \"Login\" is not part of this build; load refused"));
    EXPECT_EQ(Runtime::World::Current().PendingSceneName(), "");
    Frame();  // no crash; the panel stays up over the screen
    EXPECT_TRUE(IsShown("Overlay/LogoutUser/logOutPanel"));

    // Registered only after the refusal above was seen; the same panel, still up, is then tapped
    // again and the load is accepted.
    Runtime::RegisterScene("Login", [] { return std::make_unique<Runtime::Node>("Login"); });
    ASSERT_TRUE(Tap("Overlay/LogoutUser/logOutPanel/Card/okButton"));
    EXPECT_EQ(Runtime::World::Current().PendingSceneName(), "Login");
    Frame();
    EXPECT_EQ(Runtime::World::Current().ActiveSceneName(), "Login");
}

}  // namespace
