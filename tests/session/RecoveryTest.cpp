// What a lost room connection means, by cause and by where the player is: in a live match,
// after the match was decided, in the lobby, and before any connection.
#include <gtest/gtest.h>

#include "backend/DeploymentSettings.h"
#include "engine/GameConstants.h"
#include "engine/GameController.h"
#include "runtime/core/World.h"
#include "runtime/testing/Driver.h"
#include "session/InternetConnection.h"
#include "session/SessionRoom.h"
#include "tests/session/SessionDevices.h"

using namespace Com::Zorvani::Pavrelo;
using Ludo::Net::CutMode;
using Testing::SessionDevices;

namespace {

constexpr const char* NetworkPanel = "SessionOverlay/NetworkErrorPanel";

void IntoMatch(SessionDevices& s) {
    s.Open(0);
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
    s.Open(1);
    ASSERT_TRUE(s.Until([&] { return s.Scene(0) == "ZorvaniLudo" && s.Scene(1) == "ZorvaniLudo"; }, 8));
    s.Seconds(5.5);  // through the start-of-match panel
}

GameResultState Result(SessionDevices& s, int d) {
    return s.On<GameResultState>(d, [] { return GameController::gameResultState; });
}

}  // namespace

TEST(Recovery, ALostConnectionSettlesTheMatchByItsCause) {
    struct Case {
        const char* name;
        CutMode cut;
        bool decided;              // the match was won on this device before the cut
        const char* upload;        // "result/reason" this device then reports, "" for none
        bool internetPanel;        // the result panel's internet disconnection
        bool disconnectionPanel;   // the app's disconnection panel
    };
    const Case cases[] = {
        {"server time-out cancels", CutMode::Silent, false, "3/4", false, false},
        {"client time-out loses", CutMode::Mute, false, "2/7", false, false},
        {"any other cause shows the disconnection", CutMode::Break, false, "", true, false},
        {"server time-out after a win changes nothing", CutMode::Silent, true, "", false, false},
        {"client time-out after a win reports no loss", CutMode::Mute, true, "", false, false},
        {"other cause after a win opens the disconnection panel", CutMode::Break, true, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionDevices s;
        IntoMatch(s);
        if (c.decided) s.Run(1, [] { GameController::gameResultState = GameResultState::Win; });
        const auto before = s.Contest().Uploads().size();
        s.Cut(1, c.cut);
        ASSERT_TRUE(s.Until([&] { return !s.On<bool>(1, [] { return SessionRoom::Current().Service().IsConnected(); }); },
                            15));
        s.Seconds(1.5);  // replies of the fake backend
        std::string uploaded;
        for (auto& u : s.Contest().Uploads())
            if (u.device == 1) uploaded = u.result + "/" + u.reason;
        if (*c.upload) {
            EXPECT_EQ(uploaded, c.upload);
        } else {
            EXPECT_EQ(s.Contest().Uploads().size(), before) << uploaded;
        }
        EXPECT_EQ(s.Shown(1, "ZorvaniLudo/Hud/ResultPanel/internetPanel"), c.internetPanel);
        if (c.internetPanel) {
            EXPECT_EQ(Result(s, 1), GameResultState::InternetDisconnection);
        }
        EXPECT_EQ(s.Shown(1, NetworkPanel), c.disconnectionPanel);
    }
}

// Outside a match a lost room connection opens the panel, with a retry beside the button
// that closes the app; the connection check making the connection again takes the panel
// away, and the next loss shows it again, at full size.
TEST(Recovery, OutsideAMatchTheDisconnectionPanelShowsEachLossUntilTheConnectionIsBack) {
    SessionDevices s;
    s.Open(0);
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
    auto state = [&] { return s.On<InternetConnection::InternetState>(0, [] { return InternetConnection::internetState; }); };
    auto scale = [&] {
        return s.On<float>(0, [] { return Runtime::Driver::Find(NetworkPanel)->rect.localScale.x; });
    };
    const std::string appId = s.On<std::string>(0, [] { return DeploymentSettings::Current().roomAppId; });
    auto refuseConnections = [&](bool refused) {
        s.Run(0, [&] { DeploymentSettings::Current().roomAppId = refused ? "not-this-game" : appId; });
    };
    for (int loss = 1; loss <= 2; ++loss) {
        SCOPED_TRACE(loss);
        refuseConnections(true);  // the service stays out of reach for a while
        s.Cut(0, CutMode::Break);
        s.Frames(5);
        ASSERT_TRUE(s.Shown(0, NetworkPanel));
        EXPECT_EQ(s.Read(0, std::string(NetworkPanel) + "/Card/headerText"), "Disconnected");
        EXPECT_EQ(state(), InternetConnection::InternetState::Disconnected);
        s.Seconds(2.5);  // failed attempts to connect again meanwhile
        EXPECT_TRUE(s.Shown(0, NetworkPanel));
        EXPECT_FLOAT_EQ(scale(), 1.f) << "the panel has grown in";
        EXPECT_TRUE(s.Shown(0, std::string(NetworkPanel) + "/Card/CheckNetwork_Btn"));
        EXPECT_TRUE(s.Shown(0, std::string(NetworkPanel) + "/Card/homeBtn"));
        refuseConnections(false);
        ASSERT_TRUE(s.Until([&] { return !s.Shown(0, NetworkPanel); }, 3)) << "the connection is made again";
        EXPECT_EQ(state(), InternetConnection::InternetState::Internet);
        s.Seconds(1);
        EXPECT_FALSE(s.Shown(0, NetworkPanel));
    }
    refuseConnections(true);
    s.Cut(0, CutMode::Break);
    s.Seconds(0.6);  // the pop animation
    ASSERT_TRUE(s.Tap(0, std::string(NetworkPanel) + "/Card/homeBtn"));
    EXPECT_TRUE(s.On<bool>(0, [] { return Runtime::World::Current().quitRequested; }));
    EXPECT_EQ(s.On<int>(0, [&] { return s.Host(0).quits; }), 1);
}

TEST(Recovery, ADisconnectionBeforeTheFirstConnectionShowsNothing) {
    SessionDevices s;
    s.Run(0, [] { DeploymentSettings::Current().roomAppId = "not-this-game"; });  // refused at hello
    s.Open(0);
    s.Seconds(3);
    EXPECT_FALSE(s.On<bool>(0, [] { return GameConstants::Current().isInConnection; }));
    EXPECT_FALSE(s.Shown(0, NetworkPanel));
}

// The connectivity monitor: the panel opens within a second of the network going and closes
// within a second of its return; a room connection that timed out meanwhile is made again
// (and verified again).
TEST(Recovery, TheMonitorOpensAndClosesThePanelWithTheNetwork) {
    for (bool roomTimedOut : {false, true}) {
        SCOPED_TRACE(roomTimedOut ? "room connection timed out" : "room connection kept");
        SessionDevices s;
        s.Open(0);
        ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
        const int verified = s.On<int>(0, [&] { return s.Backend(0).verifications; });
        s.Network(0).up = false;
        if (roomTimedOut) s.Cut(0, CutMode::Silent);
        ASSERT_TRUE(s.Until([&] { return s.Shown(0, NetworkPanel); }, 1.1));
        s.Seconds(roomTimedOut ? 12 : 3);
        EXPECT_TRUE(s.Shown(0, NetworkPanel));
        s.Network(0).up = true;
        ASSERT_TRUE(s.Until([&] { return !s.Shown(0, NetworkPanel); }, 1.6));
        s.Seconds(3);
        EXPECT_TRUE(s.On<bool>(0, [] { return SessionRoom::Current().Service().IsConnected(); }));
        EXPECT_EQ(s.On<int>(0, [&] { return s.Backend(0).verifications; }) > verified, roomTimedOut)
            << "a new connection is verified again";
    }
}
