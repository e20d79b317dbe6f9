// Two devices meet in the contest room through the in-process hub: verification, the lobby
// events, the closed room, the match loaded by the master for both, and what the lobby does
// when things go wrong (refused or unanswered verification, an opponent who leaves before
// the match, a third player, the quit confirmation).
#include <algorithm>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "engine/GameConstants.h"
#include "net/room/RoomHub.h"
#include "runtime/core/World.h"
#include "runtime/platform/SettingsStore.h"
#include "runtime/testing/Driver.h"
#include "runtime/ui/Effects.h"
#include "session/ServerConnect.h"
#include "session/SessionRoom.h"
#include "tests/session/SessionDevices.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/ProgressLoading.h"

using namespace Com::Zorvani::Pavrelo;
using Testing::SessionDevices;

namespace {

// Full paths counted from the scene root, because FindPath is called on that root. The tests add
// children with a leading slash, as in Lobby + "/share_Btn".
constexpr const char* Lobby = "HomeScene/Session/WaitingLobby/PlayersWaitingPanel";
constexpr const char* ExitButton = "HomeScene/Session/WaitingLobby/PlayersWaitingPanel/BackBtnFunc/Back_Btn";

std::string OwnName(SessionDevices& s, int d) { return s.Read(d, std::string(Lobby) + "/SelfCard/playerName"); }
std::string OppName(SessionDevices& s, int d) { return s.Read(d, std::string(Lobby) + "/OppCard/OpponentsplayerName"); }
// The lambda runs on device d, so it sees that device's own loader. A loader or panel that does
// not exist counts as not shown.
bool LoaderShown(SessionDevices& s, int d) {
    return s.On<bool>(d, [] {
        auto* l = ProgressLoading::instance().Get();
        return l && l->loaderPanel && l->loaderPanel->ActiveSelf();
    });
}
// True proves two things at once: the button's node exists and it can be pressed. A missing node
// reads as locked.
bool ExitUnlocked(SessionDevices& s, int d) {
    return s.On<bool>(d, [] {
        auto* n = Runtime::World::Current().SceneRoot().FindPath(ExitButton);
        return n && n->GetComponent<Runtime::Button>()->interactable;
    });
}

}  // namespace

TEST(Lobby, TwoVerifiedDevicesMeetInTheContestRoomAndTheMasterLoadsTheMatchForBoth) {
    SessionDevices s;
    s.Open(0);
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
    EXPECT_EQ(s.On<std::string>(0, [] { return SessionRoom::Current().Service().RoomName(); }), "ZV-room");
    EXPECT_EQ(s.On<std::string>(0, [] { return SessionRoom::Current().Service().CurrentLobby(); }), "PWF_10");
    EXPECT_EQ(OwnName(s, 0), "Player 1");
    EXPECT_EQ(OppName(s, 0), "Waiting...") << "alone in the room, the opponent is awaited";
    EXPECT_EQ(s.Read(0, std::string(Lobby) + "/betAmountCoins"), "10");
    EXPECT_FALSE(LoaderShown(s, 0));

    s.Open(1);
    ASSERT_TRUE(s.Until([&] { return s.InRoom(1); }, 5));
    // The joiner knows its opponent from the verification at once.
    EXPECT_EQ(OppName(s, 1), "Player 1");
    s.Frames(10);
    EXPECT_EQ(OppName(s, 0), "Player 2");
    EXPECT_TRUE(s.On<bool>(0, [] { return SessionRoom::Current().Service().IsMasterClient(); }));
    EXPECT_FALSE(s.On<bool>(0, [] { return SessionRoom::Current().Service().IsOpen(); }))
        << "closed to others once both are in";
    EXPECT_EQ(s.On<std::string>(1, [] { return ServerConnect::SC->roomCode; }), "ZV-room");
    EXPECT_EQ(s.On<int>(1, [] { return static_cast<int>(GameConstants::Current().gamePlayState); }),
              static_cast<int>(GamePlayState::Friends));

    // A third player is refused by the closed room.
    auto third = s.Hub().CreateClient();
    Ludo::Net::AppSettings settings{"ludo-quorra", "1.0", "hub", "local", "", "", 1000, 10000};
    ASSERT_TRUE(third->ConnectUsingSettings(settings));
    struct Refusal : Ludo::Net::RoomServiceListener {
        bool refused = false;
        void OnJoinRoomFailed(Ludo::Net::ErrorCode, const std::string&) override { refused = true; }
    } refusal;
    third->AddListener(&refusal);
    auto poll = [&] { third->Poll(static_cast<std::int64_t>(s.Time() * 1000)); };
    for (int i = 0; i < 5; ++i) s.Frames(), poll();
    third->JoinOrCreateRoom("ZV-room", {true, true, 2, 180000});
    for (int i = 0; i < 5; ++i) s.Frames(), poll();
    EXPECT_TRUE(refusal.refused);
    EXPECT_FALSE(third->InRoom());

    // Three seconds after the second arrival both devices are in the match scene.
    s.Seconds(2.0);
    EXPECT_EQ(s.Scene(0), "HomeScene");
    ASSERT_TRUE(s.Until([&] { return s.Scene(0) == "ZorvaniLudo" && s.Scene(1) == "ZorvaniLudo"; }, 2));
    EXPECT_TRUE(s.InRoom(0) && s.InRoom(1));
    third->Disconnect();
}

TEST(Lobby, ARefusedVerificationShowsTheBackendsMessageAndStartsNoLobby) {
    SessionDevices s;
    s.Run(0, [&] { s.Backend(0).verifyReply = SessionDevices::Refused("No such contest."); });
    s.Open(0);
    s.Seconds(4);
    EXPECT_FALSE(s.InRoom(0));
    EXPECT_EQ(s.On<std::string>(0, [] { return SessionRoom::Current().Service().CurrentLobby(); }), "");
    const std::string ErrorPanel = s.PathOf(0, "errorPanel");
    EXPECT_TRUE(s.Shown(0, ErrorPanel));
    EXPECT_EQ(s.Read(0, ErrorPanel + "/Card/errorHeader"), "Verify User");
    EXPECT_EQ(s.Read(0, ErrorPanel + "/Card/errorText"), "No such contest.");
    EXPECT_FALSE(LoaderShown(s, 0));
    // The pop-up is the overlay's, over the lobby (it used to open under it): its OK takes the tap.
    EXPECT_TRUE(s.Tap(0, ErrorPanel + "/Card/okBtn"));
    EXPECT_FALSE(s.Shown(0, ErrorPanel));
    EXPECT_TRUE(ExitUnlocked(s, 0)) << "no lock before a successful verification";
}

TEST(Lobby, AnUnansweredVerificationReleasesTheLoaderAndIsAskedAgain) {
    SessionDevices s;
    // While down is set the fake backend counts each request and drops it, so the app sees neither
    // a reply nor an error.
    s.Run(0, [&] { s.Backend(0).down = true; });
    s.Open(0);
    s.Seconds(10);
    EXPECT_TRUE(LoaderShown(s, 0)) << "still waiting for the reply";
    // The loader is still up after 10 s and has to be gone after 17 s, so its time-out may lie
    // anywhere between the two.
    s.Seconds(7);
    EXPECT_FALSE(LoaderShown(s, 0));
    EXPECT_EQ(s.Read(0, s.PathOf(0, "errorPanel") + "/Card/errorHeader"), "Verify User");
    EXPECT_TRUE(ExitUnlocked(s, 0));
    // The dropped requests stay unanswered, as no reply was ever scheduled for them. Only a new
    // request made by the app can lead into the room.
    s.Run(0, [&] { s.Backend(0).down = false; });
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 8)) << "the next attempt is answered";
    EXPECT_GE(s.On<int>(0, [&] { return s.Backend(0).verifications; }), 2);
}

TEST(Lobby, AnOpponentWhoLeavesBeforeTheMatchStartsItShowsOpponentLeft) {
    SessionDevices s;
    s.Open(0);
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
    s.Open(1);
    ASSERT_TRUE(s.Until([&] { return s.InRoom(1); }, 5));
    s.Frames(5);
    // Device 1 leaves within the three seconds before the master loads the match, which is the
    // only span in which this case can arise.
    s.Run(1, [] { SessionRoom::Current().Service().LeaveRoom(); });
    // Longer than the three-second wait, so finding the home scene afterwards shows that the start
    // was called off and not merely still to come.
    s.Seconds(3.5);
    EXPECT_EQ(s.Scene(0), "HomeScene");
    EXPECT_TRUE(s.Shown(0, "HomeScene/Session/ServerErrorPanel"));
    EXPECT_EQ(s.Read(0, "HomeScene/Session/ServerErrorPanel/Card/ServerErrorResponse"), "Opponent left the game.");
    ASSERT_TRUE(s.Tap(0, "HomeScene/Session/ServerErrorPanel/Card/ServerErrorPopUp"));
    s.Seconds(1);
    EXPECT_FALSE(s.Shown(0, "HomeScene/Session/ServerErrorPanel"));
}

// The quit confirmation behind the exit button: unlocked after the contest's lock time, it
// reports a cancelled contest and closes the app on the reply, or after a while without one.
TEST(Lobby, QuitAfterTheLockTimeReportsTheCancellationAndClosesTheApp) {
    for (bool backendDown : {false, true}) {
        SCOPED_TRACE(backendDown ? "backend down" : "backend up");
        // The fixture puts the 4 seconds into the timer of the verification reply. A new set of
        // devices in each turn keeps the first quit out of the second.
        SessionDevices s(/*lockSeconds=*/4);
        // Only the contest reports are cut off. The verification has a backend of its own that
        // stays up, so the room is reached in both turns.
        s.Contest().down = backendDown;
        s.Open(0);
        ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
        EXPECT_FALSE(ExitUnlocked(s, 0));
        EXPECT_FALSE(s.Tap(0, ExitButton));
        // Counted from a moment when the device is already in the room, after the verification, so
        // the whole lock time has passed by the end.
        s.Seconds(4);
        ASSERT_TRUE(ExitUnlocked(s, 0));
        ASSERT_TRUE(s.Tap(0, ExitButton));
        s.Seconds(1);
        ASSERT_TRUE(s.Tap(0, std::string(Lobby) + "/QuitPanel/Card/YesQuitWaitingRoom_Btn"));
        // With a reply the app closes soon after it; without one it first waits for the report,
        // hence the longer limit of 12 s.
        ASSERT_TRUE(s.Until([&] { return s.On<bool>(0, [] { return Runtime::World::Current().quitRequested; }); },
                            backendDown ? 12 : 3));
        EXPECT_EQ(s.On<int>(0, [&] { return s.Host(0).quits; }), 1);
        if (backendDown) continue;  // the report stays stored for the next start
        auto uploads = s.Contest().Uploads();
        // Exactly one upload: confirming the quit must not report the contest twice.
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].result, "3");
        EXPECT_EQ(uploads[0].reason, "6");
    }
}

// The lobby's own buttons: share (after the frame, with the room text) and the switches.
TEST(Lobby, ShareAndTheSwitches) {
    SessionDevices s;
    struct Share : Runtime::Platform::ShareService {
        std::vector<std::string> shared;
        void ShareText(const std::string& title, const std::string& subject, const std::string& text) override {
            shared.push_back(title + "|" + subject + "|" + text);
        }
        void ShareImage(const std::string&, const std::string&, const std::string&) override {}
    };
    Share* share = nullptr;
    s.Run(0, [&] {
        auto fake = std::make_unique<Share>();
        share = fake.get();
        Runtime::Platform::Device().share = std::move(fake);
    });
    s.Open(0);
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
    s.Run(0, [] {
        Runtime::Driver::Find(std::string(Lobby) + "/Roomcode")->GetComponent<Runtime::Text>()->text = "ZV-room";
    });
    ASSERT_TRUE(s.Tap(0, std::string(Lobby) + "/share_Btn"));
    EXPECT_TRUE(s.On<bool>(0, [] { return GameConstants::Current().isShared; }));
    s.Frames(2);
    ASSERT_EQ(s.On<std::size_t>(0, [&] { return share->shared.size(); }), 1u);
    EXPECT_EQ(s.On<std::string>(0, [&] { return share->shared[0]; }),
              "Share Via|Ludo Quorra|Ludo QuorraHi I am Playing Ludo Quorra Come Join me game using RoomCode ZV-room");
    // Back from the share sheet: the flag is cleared and the live connection left alone.
    s.Run(0, [] {
        Runtime::World::Current().SetApplicationPaused(true);
        Runtime::World::Current().SetApplicationPaused(false);
    });
    EXPECT_FALSE(s.On<bool>(0, [] { return GameConstants::Current().isShared; }));
    EXPECT_TRUE(s.InRoom(0));

    for (const char* sw : {"music_Btn", "sound_Btn"}) {
        const std::string key = std::string(sw) == "music_Btn" ? "Music" : "Sound";
        const std::string icon = std::string(Lobby) + "/" + sw + (key == "Music" ? "/waitingAreaMusic" : "/waitingAreaSound");
        ASSERT_TRUE(s.Tap(0, std::string(Lobby) + "/" + sw));
        EXPECT_EQ(s.On<std::string>(0, [&] { return Runtime::SettingsStore::Device().GetString(key); }), "False");
        EXPECT_EQ(s.On<std::string>(0, [&] { return Runtime::Driver::ReadSprite(icon); }), "Kit/SwitchOff");
        ASSERT_TRUE(s.Tap(0, std::string(Lobby) + "/" + sw));
        EXPECT_EQ(s.On<std::string>(0, [&] { return Runtime::SettingsStore::Device().GetString(key); }), "True");
    }
}

// The switches open as the player left them, and a switch is heard at once: the device's
// sound follows it.
TEST(Lobby, TheSwitchesShowAndApplyTheStoredChoice) {
    struct Sink : Runtime::AudioSink {
        int changes = 0;
        void PlayOnce(const std::string&, float) override {}
        void StartMusic(const std::string&, float, bool) override {}
        void StopMusic() override {}
        void SwitchesChanged() override { ++changes; }
    };
    SessionDevices s;
    Sink* sink = nullptr;
    s.Run(0, [&] {
        static thread_local Sink device;
        sink = &device;
        Runtime::AudioSink::SetDevice(&device);
        Runtime::SettingsStore::Device().SetString("Music", "False");
    });
    s.Open(0);
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
    const std::string music = std::string(Lobby) + "/music_Btn/waitingAreaMusic";
    const std::string sound = std::string(Lobby) + "/sound_Btn/waitingAreaSound";
    EXPECT_EQ(s.On<std::string>(0, [&] { return Runtime::Driver::ReadSprite(music); }), "Kit/SwitchOff");
    EXPECT_EQ(s.On<std::string>(0, [&] { return Runtime::Driver::ReadSprite(sound); }), "Kit/SwitchOn");
    const int before = s.On<int>(0, [&] { return sink->changes; });
    ASSERT_TRUE(s.Tap(0, std::string(Lobby) + "/music_Btn"));
    EXPECT_EQ(s.On<std::string>(0, [] { return Runtime::SettingsStore::Device().GetString("Music"); }), "True");
    EXPECT_EQ(s.On<int>(0, [&] { return sink->changes; }), before + 1) << "the music follows the switch";
    s.Run(0, [] { Runtime::AudioSink::SetDevice(nullptr); });
}

// Without a contest nothing is verified and no lobby covers the home screen; a host message
// that comes later is verified at once and leads to the contest room.
TEST(Lobby, AHostMessageThatComesLateIsVerifiedAtOnce) {
    SessionDevices s;
    s.Run(0, [] { GameConstants::Current().contestId.clear(); });
    s.Open(0);
    s.Seconds(3);
    EXPECT_EQ(s.On<int>(0, [&] { return s.Backend(0).verifications; }), 0);
    EXPECT_FALSE(s.Shown(0, Lobby));
    s.Run(0, [&] { s.Host(0).onMessage("Bearer late:contest-1"); });
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
    EXPECT_TRUE(s.Shown(0, Lobby));
    EXPECT_EQ(s.On<std::string>(0, [] { return GameConstants::Current().jwtToken; }), "Bearer late");
}

TEST(Lobby, AMalformedLobbyEventIsLoggedAndChangesNothing) {
    SessionDevices s;
    s.Open(0);
    ASSERT_TRUE(s.Until([&] { return s.InRoom(0); }, 5));
    auto other = s.Hub().CreateClient();
    Ludo::Net::AppSettings settings{"ludo-quorra", "1.0", "hub", "local", "", "", 1000, 10000};
    ASSERT_TRUE(other->ConnectUsingSettings(settings));
    auto poll = [&] { other->Poll(static_cast<std::int64_t>(s.Time() * 1000)); };
    for (int i = 0; i < 5; ++i) s.Frames(), poll();
    other->JoinOrCreateRoom("ZV-room", {true, true, 2, 180000});
    for (int i = 0; i < 5; ++i) s.Frames(), poll();
    ASSERT_TRUE(other->InRoom());

    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    spdlog::default_logger()->sinks().push_back(log);
    // Arrived without its player id: the room would be closed by a whole event 13.
    other->RaiseEvent(ServerConnect::SendClientTotalAmt, Ludo::Room::RoomArray{std::int32_t(5), "Intruder"});
    for (int i = 0; i < 5; ++i) s.Frames(), poll();
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), log), sinks.end());
    std::string lines;
    for (const std::string& line : log->last_formatted()) lines += line;
    EXPECT_NE(lines.find("ServerConnect :: room event 13 from actor 2 refused: 2 value(s), needs 3"), std::string::npos)
        << lines;
    EXPECT_TRUE(s.On<bool>(0, [] { return SessionRoom::Current().Service().IsOpen(); }));
    EXPECT_EQ(s.On<int>(0, [] { return ServerConnect::SC->OppTotalAmt; }), 0);
    other->Disconnect();
}
