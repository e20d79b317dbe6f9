#include <thread>

#include <gtest/gtest.h>

#include "engine/GameConstants.h"
#include "runtime/platform/SettingsStore.h"

using namespace Com::Zorvani::Pavrelo;

namespace {
// Each device thread sees the class fresh, so its first use can be staged.
template <class F>
void OnFreshDevice(F f) {
    std::thread t(f);
    t.join();
}
}  // namespace

TEST(GameConstants, AvatarComesFromTheStoreOnFirstUse) {
    int withoutStored = 0, withStored = 0;
    OnFreshDevice([&] { withoutStored = GameConstants::AvatarNumber; });
    OnFreshDevice([&] {
        auto& store = Runtime::SettingsStore::Device();
        store.autoSave = false;
        store.SetInt("Avatar", 7);
        withStored = GameConstants::AvatarNumber;
    });
    EXPECT_EQ(withoutStored, 1);
    EXPECT_EQ(withStored, 7);
}

TEST(GameConstants, InitialValuesAndDeviceScope) {
    OnFreshDevice([] {
        EXPECT_EQ(GameConstants::jwtToken, "");
        EXPECT_EQ(GameConstants::UserPhotoURL, "");
        EXPECT_EQ(GameConstants::minBetAmt, 500);
        EXPECT_EQ(GameConstants::minCoinConvertAmt, 100);
        EXPECT_EQ(GameConstants::gameClientType, GameClientType::PlayStore);
        GameConstants::tokenCaptured = 3;
    });
    OnFreshDevice([] { EXPECT_EQ(GameConstants::tokenCaptured, 0) << "another device has its own counters"; });
    EXPECT_EQ(int(GameResultState::InternetDisconnection), 6);
    EXPECT_EQ(int(RewardType::VOUCHER_REFUND), 14);
    EXPECT_EQ(int(GameClientType::Zorvani), 1);
}
