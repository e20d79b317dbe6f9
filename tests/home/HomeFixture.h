#pragma once
// "HomeScene" on a fresh device whose backend is a pinned HTTPS server of the test: each
// path answers with the reply the test set for it (by default a guest profile).
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/GameConstants.h"
#include "home/HomeScript.h"
#include "home/UIManagerHomeScreen.h"
#include "home/UserProfile.h"
#include "runtime/core/World.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/testing/Driver.h"
#include "scenes/AppScenes.h"
#include "tests/backend/support/BackendFixture.h"

namespace HomeTesting {

using namespace Com::Zorvani::Pavrelo;
using Runtime::Driver::IsShown;
using Runtime::Driver::ReadSprite;
using Runtime::Driver::ReadText;
using Runtime::Driver::Tap;

inline const std::string kGuestProfile =
    R"({"response_code":200,"message":"ok","data":{"_id":"u-17","name":"Guest 4821","photo":"3","numOfCoins":2500,)"
    R"("gamerCash":40,"userXp":12,"totalWins":5,"totalLosses":2,"totalOpponentCaptured":9,"adsLeft":4,)"
    R"("referralCode":"QX7P"}})";

class HomeSceneTest : public TestSupport::BackendTest {
protected:
    static constexpr const char* kShellScene = "HomeShellOnly";
    void SetUp() override {
        BackendTest::SetUp();
        // The home shell alone, under a root named as in the app: the online session's layer,
        // which the app builds over it, is not what these tests are about.
        static const bool registered = (Runtime::RegisterScene(kShellScene, [] {
                                            auto root = std::make_unique<Runtime::Node>(Scenes::HomeScene);
                                            root->rect.anchorMin = {0, 0};
                                            root->rect.anchorMax = {1, 1};
                                            root->rect.sizeDelta = {0, 0};
                                            Scenes::BuildHomeShell(*root);
                                            return root;
                                        }),
                                        true);
        (void)registered;
        GameConstants::Current().loginState = LoginState::Guest;
        GameConstants::Current().isPrevLogin.clear();
        GameConstants::Current().joiningBonus.clear();
        GameConstants::Current().playerName.clear();
        GameConstants::Current().referralCode.clear();
        GameConstants::Current().totalCoins = 0;
        GameConstants::Current().gamerCash = 0;
        GameConstants::Current().AvatarNumber = 1;
        GameConstants::Current().gamePlayState = GamePlayState::None;
        GameConstants::Current().QuickPanel.Reset();
        GameConstants::Current().FriendsPanel.Reset();
        GameConstants::Current().isSocialLogOut = false;
        Runtime::SettingsStore::Device().SetString("TutorialCompleted", "true");
        SetReplyFor("/api/profile/fetch", 200, kGuestProfile);
        // The server's threads may still answer while the fixture goes: they share the table.
        server.SetReply([replies = replies](const TestSupport::RecordedRequest& r) {
            std::lock_guard lock(replies->mutex);
            const std::string path = r.target.substr(0, r.target.find('?'));
            auto it = replies->byPath.find(path);
            return it == replies->byPath.end()
                       ? TestSupport::CannedReply{404, R"({"response_code":404,"message":"none"})"}
                       : it->second;
        });
    }

    void SetReplyFor(const std::string& path, int code, const std::string& body) {
        std::lock_guard lock(replies->mutex);
        replies->byPath[path] = {code, body};
    }

    // Loads the scene and steps until the first profile reply has been applied.
    void Load() {
        Runtime::World::Current().LoadScene(kShellScene);
        Frame();
        Frame();
        ASSERT_TRUE(UIManagerHomeScreen::Instance);
        ASSERT_TRUE(Settle());
        Frame();
    }
    static void Frame() { Runtime::World::Current().Step(); }
    static void Frames(float seconds) {
        const int n = int(seconds * 60) + 1;
        for (int i = 0; i < n; ++i) Frame();
    }
    std::vector<TestSupport::RecordedRequest> RequestsTo(const std::string& path) const {
        std::vector<TestSupport::RecordedRequest> out;
        for (auto& r : server.Requests())
            if (r.target.rfind(path, 0) == 0) out.push_back(r);
        return out;
    }
    static UIManagerHomeScreen& Screen() { return *UIManagerHomeScreen::Instance; }
    static HomeScript& Home() { return *HomeScript::HS; }
    static std::string At(const std::string& path) { return "HomeScene/Home/" + path; }

    struct Replies {
        std::mutex mutex;
        std::map<std::string, TestSupport::CannedReply> byPath;
    };
    std::shared_ptr<Replies> replies = std::make_shared<Replies>();
};

}  // namespace HomeTesting
