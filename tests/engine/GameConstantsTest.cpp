/*
 * Checks the values a device starts with and that they belong to that device alone. Each test
 * stages its devices on short-lived threads through OnFreshDevice, copies what it needs into
 * locals of the test and compares them once the thread has ended. Fields turns the state of the
 * current device into one line of text, so that a fresh, a used and a reset device can be compared
 * as strings. Settings that influence the first use have to be stored before
 * GameConstants::Current is first called on the thread.
 */
#include <thread>

#include <gtest/gtest.h>

#include "engine/GameConstants.h"
#include "runtime/core/World.h"
#include "runtime/platform/SettingsStore.h"

using namespace Com::Zorvani::Pavrelo;

namespace {
// Each thread starts with no device, so its first use can be staged.
template <class F>
void OnFreshDevice(F f) {
    // The body runs first and the world is destroyed on the same thread, since the current world
    // belongs to the thread that uses it.
    std::thread t([&] {
        f();
        Runtime::World::DestroyCurrent();
    });
    // Joining before returning keeps the references captured by f valid and makes its results
    // readable by the caller.
    t.join();
}
}  // namespace

TEST(GameConstants, AvatarComesFromTheStoreOnFirstUse) {
    int withoutStored = 0, withStored = 0;
    OnFreshDevice([&] { withoutStored = GameConstants::Current().AvatarNumber; });
    OnFreshDevice([&] {
        auto& store = Runtime::SettingsStore::Device();
        store.autoSave = false;
        // Stored before Current is called for the first time on this thread, because the avatar is
        // read from the store at that moment.
        store.SetInt("Avatar", 7);
        withStored = GameConstants::Current().AvatarNumber;
    });
    EXPECT_EQ(withoutStored, 1);
    EXPECT_EQ(withStored, 7);
}

TEST(GameConstants, InitialValuesAndDeviceScope) {
    OnFreshDevice([] {
        EXPECT_EQ(GameConstants::Current().jwtToken, "");
        EXPECT_EQ(GameConstants::Current().UserPhotoURL, "");
        EXPECT_EQ(GameConstants::Current().minBetAmt, 500);
        EXPECT_EQ(GameConstants::Current().minCoinConvertAmt, 100);
        EXPECT_EQ(GameConstants::Current().gameClientType, GameClientType::PlayStore);
        GameConstants::Current().tokenCaptured = 3;
    });
    // The device before this one set 3; a counter shared between threads would still show it here.
    OnFreshDevice([] { EXPECT_EQ(GameConstants::Current().tokenCaptured, 0) << "another device has its own counters"; });
    // These numbers are fixed by the test: inserting an enumerator before one of them shifts its
    // value and fails here.
    EXPECT_EQ(int(GameResultState::InternetDisconnection), 6);
    EXPECT_EQ(int(RewardType::VOUCHER_REFUND), 14);
    EXPECT_EQ(int(GameClientType::Zorvani), 1);
}

namespace {
// Every field a device changes, as one line, to compare a device with a fresh one.
std::string Fields() {
    // A new field that a device changes has to be added to one of the three lists, or a reset that
    // misses it goes unnoticed. Pointers and handles are written only as set or not set.
    GameConstants& G = GameConstants::Current();
    std::string s;
    for (const std::string& v : {G.playerID, G.playerName, G.referralCode, G.jwtToken, G.isPrevLogin,
                                 G.joiningBonus, G.roomName, G.roomId, G.contestId, G.OpponentID,
                                 G.OpponentPlayerName, G.UserPhotoURL, G.OppPhotoURL})
        s += v + "|";
    for (int v : {G.AvatarNumber, G.UserXP, G.totalCoins, G.gamerCash, G.minBetAmt, G.minCoinConvertAmt,
                  G.winningAmt, G.betAmount, G.timerZV, G.OpponentAvatarNumber, G.TokenCaptured,
                  G.TokenGotCaptured, G.tokenCaptured, static_cast<int>(G.loginState),
                  static_cast<int>(G.gamePlayState), static_cast<int>(G.gameClientType)})
        s += std::to_string(v) + "|";
    for (bool v : {G.isSocialLogOut, G.isInConnection, G.isShared, G.UserPhoto != nullptr,
                   G.OppPhoto != nullptr, static_cast<bool>(G.QuickPanel), static_cast<bool>(G.FriendsPanel),
                   static_cast<bool>(G.WaitingPanel)})
        s += v ? "1" : "0";
    return s;
}
}  // namespace

TEST(GameConstants, AFreshWorldIsAFreshDevice) {
    std::string fresh, reset, used;
    OnFreshDevice([&] { fresh = Fields(); });
    OnFreshDevice([&] {
        // Every field listed in Fields gets a value here. The panel and the photo are locals that
        // outlive the reset, so the pointers to them stay valid while they are in use.
        GameConstants& G = GameConstants::Current();
        Runtime::Node panel("QuickPanel");
        const Runtime::Sprite photo;
        for (std::string* v : {&G.playerID, &G.playerName, &G.referralCode, &G.jwtToken, &G.isPrevLogin,
                               &G.joiningBonus, &G.roomName, &G.roomId, &G.contestId, &G.OpponentID,
                               &G.OpponentPlayerName, &G.UserPhotoURL, &G.OppPhotoURL})
            *v = "set";
        for (int* v : {&G.AvatarNumber, &G.UserXP, &G.totalCoins, &G.gamerCash, &G.minBetAmt,
                       &G.minCoinConvertAmt, &G.winningAmt, &G.betAmount, &G.timerZV, &G.OpponentAvatarNumber,
                       &G.TokenCaptured, &G.TokenGotCaptured, &G.tokenCaptured})
            *v = 9;
        G.loginState = LoginState::Guest;
        G.gamePlayState = GamePlayState::Online;
        G.gameClientType = GameClientType::Zorvani;
        G.isSocialLogOut = G.isInConnection = G.isShared = true;
        G.UserPhoto = G.OppPhoto = &photo;
        G.QuickPanel = G.FriendsPanel = G.WaitingPanel = Runtime::Handle<Runtime::Node>(&panel);
        used = Fields();
        // Same thread, new world: this is the path a restart takes without ending the thread, and
        // it has to clear as much as a new thread does.
        Runtime::World::ResetCurrent();
        reset = Fields();
    });
    // Guards the next check: if the changes did not show in the text, reset and fresh would be
    // equal for no reason.
    EXPECT_NE(used, fresh);
    EXPECT_EQ(reset, fresh);
}
