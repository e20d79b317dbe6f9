// The bridge to the host app: the token and contest id taken from each message, and the one
// record the game hands back.
#include <gtest/gtest.h>

#include "engine/GameConstants.h"
#include "runtime/core/World.h"
#include "session/NativeCommunicator.h"
#include "tests/session/SessionDevices.h"

using namespace Com::Zorvani::Pavrelo;

class HostBridge : public ::testing::Test {
protected:
    HostBridge() {
        Runtime::World::ResetCurrent();
        auto fake = std::make_unique<Testing::FakeHost>();
        host = fake.get();
        Runtime::Platform::Device().host = std::move(fake);
        NativeCommunicator::Ensure();
        GameConstants::Current().jwtToken = "old-token";
        GameConstants::Current().contestId = "old-contest";
    }
    ~HostBridge() override {
        Runtime::World::DestroyCurrent();
        Runtime::Platform::Device() = {};
    }
    void Deliver(const std::string& m) { host->onMessage(m); }
    Testing::FakeHost* host = nullptr;
};

TEST_F(HostBridge, EachMessageWithAColonSetsTheTokenAndTheContest) {
    struct Case {
        const char* message;
        const char* token;
        const char* contest;
    } cases[] = {
        {"Bearer abc:c-1", "Bearer abc", "c-1"},
        {"tok:c-2:dropped:too", "tok", "c-2"},
        {"no colon at all", "tok", "c-2"},  // ignored: the last values stay
        {":", "", ""},
        {"new:c-3", "new", "c-3"},  // a later message replaces both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Deliver(c.message);
        EXPECT_EQ(GameConstants::Current().jwtToken, c.token);
        EXPECT_EQ(GameConstants::Current().contestId, c.contest);
    }
}

TEST_F(HostBridge, OneBridgePerDeviceAcrossScenesAndTheEndOfGameRecordGoesToTheHost) {
    EXPECT_EQ(&NativeCommunicator::Ensure(), NativeCommunicator::instance.Get());
    Runtime::RegisterScene("BridgeTestScene", [] { return std::make_unique<Runtime::Node>("BridgeTestScene"); });
    ASSERT_TRUE(Runtime::World::Current().LoadScene("BridgeTestScene"));
    Runtime::World::Current().Step();
    ASSERT_EQ(Runtime::World::Current().ActiveSceneName(), "BridgeTestScene");
    Deliver("after:load");
    EXPECT_EQ(GameConstants::Current().contestId, "load") << "the bridge survives scene loads";

    NativeCommunicator::instance->node().GetComponent<DataReceiver>()->SendData();
    ASSERT_EQ(host->sent.size(), 1u);
    EXPECT_EQ(host->sent[0], R"({"game_id":"data_from_unity","winner_id":"data_from_unity"})");
}
