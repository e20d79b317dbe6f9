#pragma once
// "HomeScene" with its reward panels against a pinned HTTPS server of the test, and an
// advertisement service the test finishes by hand.
#include <functional>
#include <memory>
#include <vector>

#include "ui/ProgressLoading.h"
#include "rewards/RewardedAds.h"
#include "tests/home/HomeFixture.h"

namespace RewardsTesting {

using namespace HomeTesting;

// Shows nothing; each advertisement ends when the test says how.
class ManualAds : public RewardedAdService {
public:
    void Prepare(AdPlacement placement) override { prepared.push_back(placement); }
    void Show(AdPlacement placement, std::function<void(AdOutcome)> done) override {
        shown.push_back(placement);
        pending = std::move(done);
    }
    void End(AdOutcome outcome) {
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done(outcome);
    }
    std::vector<AdPlacement> prepared, shown;
    std::function<void(AdOutcome)> pending;
};

class RewardsTest : public HomeSceneTest {
protected:
    void TearDown() override {
        hookup.reset();
        HomeSceneTest::TearDown();
    }
    // The home screen, usable: no room service runs here, so the session's loader, which
    // waits for one, is put away.
    void LoadHome() {
        Load();
        ProgressLoading::Hide();
        Frame();
    }
    void AttachAds() { hookup = std::make_unique<RewardedAdHookup>(ads); }
    // Runs the frames until every request has its reply, then the given seconds more.
    void Answer(float seconds = 0.7f) {
        Frames(0.1f);  // a panel popping in sends its request at the end of a frame
        ASSERT_TRUE(Settle());
        Frames(seconds);
    }
    std::vector<std::string> Bodies(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& r : RequestsTo(path)) out.push_back(r.body);
        return out;
    }
    static std::string Wheel(const std::string& part) { return At("SpinWheelPanel/Card/" + part); }

    ManualAds ads;
    std::unique_ptr<RewardedAdHookup> hookup;
};

}  // namespace RewardsTesting
