#pragma once
// The session controller of "HomeScene": keeps the connection to the realtime room service
// up (a check every second), verifies the player and the contest with the backend on every
// connection to the master server, fetches both players' pictures, makes the contest room
// (quick match, friends' rooms or the hosted waiting lobby) and handles the lobby's room
// reports and events until the master client loads the match for both devices.
// Published as ServerConnect::SC while it exists.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/DeviceState.h"
#include "wirerecords/MatchRecords.h"
#include "engine/events/RoomEvents.h"
#include "net/room/RoomService.h"
#include "runtime/core/Behaviour.h"
#include "runtime/core/Event.h"
#include "runtime/core/Node.h"
#include "runtime/core/Object.h"
#include "runtime/routines/Routine.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Sprite.h"

namespace Com::Zorvani::Pavrelo {

class ServerConnect : public Runtime::Behaviour, private Ludo::Net::RoomServiceListener {
public:
    // Lobby event codes (engine/events/RoomEvents.h holds them with their contents).
    static constexpr std::uint8_t SendProfilePic = LobbyEvent::SendProfilePic::Code;
    static constexpr std::uint8_t SendMasterBetAmtToOther = LobbyEvent::SendMasterBetAmtToOther::Code;
    static constexpr std::uint8_t SendClientTotalAmt = LobbyEvent::SendClientTotalAmt::Code;
    static constexpr std::uint8_t DeductBetAmt = LobbyEvent::DeductBetAmt::Code;

    static constexpr const char* Region = "in";
    static constexpr const char* MatchScene = "ZorvaniLudo";
    static constexpr const char* VerifyTitle = "Verify User";
    static constexpr std::int32_t PlayerTtlMs = 180000;
    // A verification that brings no usable reply (none within its deadline included) releases
    // the player from the loader; it is asked again after VerifyRetrySeconds while still on
    // the master server.
    static constexpr float VerifyRetrySeconds = 5;

    static inline Runtime::DeviceValue<Runtime::Handle<ServerConnect>> SC;

    // --- scene objects ---
    Runtime::Handle<Runtime::Node> ServerErrorPanel;
    Runtime::Handle<Runtime::Text> ServerErrorHeader, ServerErrorResponse;
    Runtime::Handle<Runtime::Button> ServerErrorPopUp;  // the panel's OK button
    const Runtime::Sprite* defaultSprite = nullptr;
    Runtime::Handle<Runtime::Node> HomeScreenMainPanel;
    Runtime::Handle<Runtime::Node> PlayersWaitingPanel;
    Runtime::Handle<Runtime::Node> LeaveGamePanel;  // the home screen's, when it has one
    Runtime::Handle<Runtime::Node> BlackPanel;      // the home screen's dimming backdrop

    // --- state ---
    std::optional<VerifyUserModel> verifyUserModel;  // the last reply whose status was true
    std::string roomCode;
    int OppTotalAmt = 0;
    // Raised with false when joining a room by name fails.
    static Runtime::Event<bool>& onJoinStatus();

    // --- connection and verification ---
    void Connect();
    void CheckConnection();
    void OnVerifyUserResponse(std::shared_ptr<VerifyUserModel> reply);

    // --- room making ---
    void QuickMatch(const std::string& BetAmt);
    void GenerateCustomRoom(const std::string& BetAmt);
    void RoomMaking();
    void JoinRoomWithCode(const std::string& code);
    void QuitRoom();
    void WaitingQuitRoom();
    void LoadArena();
    void showPlayerList();

    // --- pictures through the device's picture loader: target "Player" or "Opponent" ---
    void DownloadUserImage(const std::string& MediaUrl, const std::string& name);
    void DownloadOpponentImage(const std::string& MediaUrl, const std::string& name);

    // Pops a panel in (1) or out (0) with the home screens' pop animation.
    void Animation(Runtime::Node* panel, int mode);
    // Shows the waiting lobby at once (it shows the loader as it appears).
    void ShowLobby();
    // The waiting lobby of a standalone player's seat: the quick-match or friends panel goes,
    // the lobby shows; while the seat waits its exit leaves the wait, unlocked.
    void ShowWaitingLobby();
    // The seat's wait ended without an opponent: back to the home screen.
    void HideWaitingLobby();
    // The backend matched this player into `contest`: it is verified and played as a
    // contest the host handed over would be, and ends on the home screen.
    void PlayMatchedContest(const std::string& contest);
    // The timed exit button takes up what is left of the lock (when it appears late).
    void ResumeExitLock();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    // Room service reports.
    void OnConnected() override;
    void OnConnectedToMaster() override;
    void OnDisconnected(Ludo::Net::DisconnectCause cause) override;
    void OnJoinedLobby() override;
    void OnLeftLobby() override;
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;
    void OnJoinRoomFailed(Ludo::Net::ErrorCode code, const std::string& message) override;
    void OnLeftRoom() override;
    void OnPlayerEnteredRoom(const Ludo::Net::Player& player) override;
    void OnPlayerLeftRoom(const Ludo::Net::Player& player) override;
    void OnEvent(const Ludo::Net::RoomEvent& event) override;

    Runtime::Routine VerifyUser();
    Runtime::Routine RetryVerification();
    void StopVerification();
    void DownloadImage(const std::string& MediaUrl, const std::string& name);
    void ReleaseUnansweredVerification();
    void StartExitLock();
    void Refused(const std::string& what);
    void OnContestHandedOver(const std::string& contest);
    const Runtime::Sprite* OrDefault(const Runtime::Sprite* picture) const { return picture ? picture : defaultSprite; }
    Ludo::Net::RoomService& Service();

    bool listening_ = false;
    bool rejoining_ = false;  // taking back a seat kept from before the app stopped
    int verification_ = 0;
    double exitUnlocksAt_ = -1;  // game time; none before a verification reply
    Runtime::Event<const std::string&, const std::string&>::Id hostListener_ = 0;
    Runtime::RoutineId verifyRoutine_ = 0, retryRoutine_ = 0;  // numbers the verifications, so that a late reply to an old one is known
};

}  // namespace Com::Zorvani::Pavrelo
