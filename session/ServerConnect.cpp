#include "session/ServerConnect.h"

#include <utility>

#include "engine/GameConstants.h"
#include "engine/PlayerPictures.h"
#include "engine/outcome/ContestExit.h"
#include "engine/resume/MatchStart.h"
#include "net/pictures/PictureLoader.h"
#include "panels/BackBtnFunc.h"
#include "runtime/core/DeviceState.h"
#include "runtime/core/World.h"
#include "runtime/platform/Log.h"
#include "session/DisconnectionRecovery.h"
#include "session/MatchSeatWait.h"
#include "session/NativeCommunicator.h"
#include "session/RoomRejoin.h"
#include "session/SessionBackend.h"
#include "session/SessionRoom.h"
#include "session/WaitingLobbyPanelView.h"
#include "ui/ErrorPopupPanelView.h"
#include "ui/PanelAnimation.h"
#include "ui/ProgressLoading.h"

namespace Com::Zorvani::Pavrelo {

using Runtime::Log::Info;

Runtime::Event<bool>& ServerConnect::onJoinStatus() {
    static Runtime::DeviceValue<Runtime::Event<bool>> notification;
    return notification;
}

Ludo::Net::RoomService& ServerConnect::Service() { return SessionRoom::Current().Service(); }

// --- lifecycle ---------------------------------------------------------------------------

void ServerConnect::Awake() {
    Service().SetAutomaticallySyncScene(true);
    if (!SC) SC = Runtime::Handle<ServerConnect>(this);
    GameConstants::Current().gameClientType = GameClientType::Zorvani;
    GameConstants::Current().WaitingPanel = PlayersWaitingPanel;
}

namespace {
// The loader covers the screen while the session connects and verifies only for a contest the
// host handed over; without one the home screen stays usable meanwhile.
void ShowLoaderForContest() {
    if (!GameConstants::Current().contestId.empty()) ProgressLoading::Show();
}
}  // namespace

void ServerConnect::OnEnable() {
    ShowLoaderForContest();
    if (!listening_) {
        Service().AddListener(this);
        listening_ = true;
    }
    Connect();
}

void ServerConnect::OnDisable() {
    if (listening_ && SessionRoom::Exists()) Service().RemoveListener(this);
    listening_ = false;
}

void ServerConnect::OnDestroy() {
    NativeCommunicator::onDataFromNative().RemoveListener(hostListener_);
    if (SC == this) SC.Reset();
}

void ServerConnect::Start() {
    // The game never sleeps and keeps running in the background: nothing to switch here.
    if (HomeScreenMainPanel) HomeScreenMainPanel->SetActive(true);
    // With a contest handed over by the host the waiting lobby is the screen from the start,
    // so its exit button is there whatever the verification says.
    if (!GameConstants::Current().contestId.empty()) ShowLobby();
    hostListener_ = NativeCommunicator::onDataFromNative().AddListener(
        [this](const std::string&, const std::string& contest) { OnContestHandedOver(contest); });
    if (!Service().IsConnected() && Service().State() != Ludo::Net::ClientState::Disconnected) ShowLoaderForContest();
    InvokeRepeating("CheckConnection", [this] { CheckConnection(); }, 1, 1);
    if (ServerErrorPopUp)
        ServerErrorPopUp->onClick.AddListener([this] {
            Animation(ServerErrorPanel.Get(), 0);
            Animation(GameConstants::Current().WaitingPanel.Get(), 0);
        });
}

void ServerConnect::OnApplicationPause(bool paused) {
    if (paused) {
        if (GameConstants::Current().WaitingPanel && GameConstants::Current().WaitingPanel->ActiveInHierarchy() && !GameConstants::Current().isShared)
            Service().SendOutgoingCommands();
    } else {
        GameConstants::Current().isShared = false;
        Connect();
    }
}

// --- connection ----------------------------------------------------------------------------

void ServerConnect::Connect() {
    auto& service = Service();
    // Both requests are refused while a connection is up or under way.
    if (service.ConnectUsingSettings(SessionRoom::Settings())) Info("ServerConnect :: connecting");
    service.ConnectToRegion(Region);
    // Refused with no connection under way (no room server in the settings): there is
    // nothing to wait for under the loader.
    if (service.State() == Ludo::Net::ClientState::Disconnected) ProgressLoading::Hide();
}

// A host message that comes while this device already waits on the master server is
// verified at once: nothing else would verify it before the next connection.
void ServerConnect::OnContestHandedOver(const std::string& contest) {
    if (contest.empty()) return;
    ShowLobby();
    auto& service = Service();
    if (service.State() != Ludo::Net::ClientState::ConnectedToMaster || service.InRoom()) return;
    ShowLoaderForContest();
    StopVerification();
    verifyRoutine_ = StartCoroutine(VerifyUser());
}

void ServerConnect::CheckConnection() {
    if (!Service().IsConnected()) Connect();
}

void ServerConnect::OnConnected() { Info("ServerConnect :: connected to the room service"); }

void ServerConnect::OnConnectedToMaster() {
    Info("ServerConnect :: on the master server, region " + Service().CurrentRegion());
    ShowLoaderForContest();
    if (DisconnectionRecovery::instance) DisconnectionRecovery::instance->ConnectionStarted();
    else GameConstants::Current().isInConnection = true;
    if (auto* lobby = WaitingLobbyPanelView::WaitingLobby.Get()) lobby->ShowOutage(false);
    StopVerification();
    if (GameConstants::Current().contestId.empty()) {
        // Nothing to verify: the standalone home screen stays usable.
        Info("ServerConnect :: no hosted contest to verify");
        ProgressLoading::Hide();
        return;
    }
    verifyRoutine_ = StartCoroutine(VerifyUser());
}

void ServerConnect::OnDisconnected(Ludo::Net::DisconnectCause cause) {
    Info(std::string("ServerConnect :: disconnected: ") + Ludo::Net::ToString(cause));
    StopVerification();
    rejoining_ = false;  // asked again on the next arrival on the master server
    // No room server to be reached: the check goes on every second, and the player is not
    // held under the loader meanwhile.
    if (cause == Ludo::Net::DisconnectCause::ExceptionOnConnect) ProgressLoading::Hide();
    // The waiting lobby says so, with a retry and a way out, instead of waiting in silence.
    if (auto* lobby = WaitingLobbyPanelView::WaitingLobby.Get();
        lobby && PlayersWaitingPanel && PlayersWaitingPanel->ActiveInHierarchy() && !Service().InRoom())
        lobby->ShowOutage(true);
}

// --- verification ----------------------------------------------------------------------------

Runtime::Routine ServerConnect::VerifyUser() {
    co_await Runtime::WaitForSeconds(1);
    const int number = ++verification_;
    SessionBackend::Current().VerifyUser(*this, [this, number](BackendReply<VerifyUserModel> reply) {
        if (number != verification_) return;  // a newer verification is under way
        ++verification_;
        if (!reply.record || !reply.record->response) return ReleaseUnansweredVerification();
        OnVerifyUserResponse(std::move(reply.record));
    });
}

Runtime::Routine ServerConnect::RetryVerification() {
    co_await SessionRoom::WaitNetworkSeconds(VerifyRetrySeconds);
    auto& service = Service();
    if (service.State() != Ludo::Net::ClientState::ConnectedToMaster || service.InRoom()) co_return;
    ProgressLoading::Show();
    verifyRoutine_ = StartCoroutine(VerifyUser());
}

void ServerConnect::StopVerification() {
    ++verification_;
    for (auto id : {verifyRoutine_, retryRoutine_}) StopCoroutine(id);
    verifyRoutine_ = retryRoutine_ = 0;
}

// No usable reply: the player is not left under the loader. The exit button runs its lock,
// the pop-up says what happened, and the verification is asked again while this device is
// still on the master server (a reconnection verifies anyway).
void ServerConnect::ReleaseUnansweredVerification() {
    Runtime::Log::Error("ServerConnect :: the verification got no usable reply");
    ProgressLoading::Hide();
    ErrorPopupPanelView::Show("The server could not be reached. Trying again...", VerifyTitle);
    StartExitLock();
    retryRoutine_ = StartCoroutine(RetryVerification());
}

void ServerConnect::OnVerifyUserResponse(std::shared_ptr<VerifyUserModel> reply) {
    const UserResponse& r = *reply->response;
    if (r.status) {
        verifyUserModel = *reply;
        const ContestInfo info = r.contestInfo.value_or(ContestInfo{});
        const UserDetails self = r.userDetails.value_or(UserDetails{});
        const OpponentUser opponent = r.opponentUser.value_or(OpponentUser{});
        GameConstants::Current().betAmount = info.entry_fees;
        GameConstants::Current().winningAmt = info.winning_amount;
        GameConstants::Current().playerName = self.name.value_or("");
        GameConstants::Current().UserPhotoURL = self.dp.value_or("");
        GameConstants::Current().OpponentPlayerName = opponent.name.value_or("");
        GameConstants::Current().OppPhotoURL = opponent.dp.value_or("");
        // Without a picture a player is drawn as an avatar (PlayerPictures), not the default figure.
        if (!GameConstants::Current().UserPhotoURL.empty()) DownloadUserImage(GameConstants::Current().UserPhotoURL, "Player");
        if (!GameConstants::Current().OppPhotoURL.empty()) DownloadOpponentImage(GameConstants::Current().OppPhotoURL, "Opponent");
        GameConstants::Current().timerZV = r.timer;
        // The contest's room admits only holders of the backend's ticket for it.
        Service().SetJoinTicket(info.room_id.value_or(""), r.ticket.value_or(""));
        auto* lobby = WaitingLobbyPanelView::WaitingLobby.Get();
        if (lobby) lobby->ShowContest();
        if (GameConstants::Current().gameClientType == GameClientType::Zorvani && lobby)
            lobby->StartCoroutine(lobby->WaitForConnection(std::to_string(info.entry_fees)));
    } else {
        Runtime::Log::Info(std::string("ServerConnect :: ") + VerifyTitle + " refused: " + r.message.value_or(""));
        ErrorPopupPanelView::Show(r.message.value_or(""), VerifyTitle);
    }
    StartExitLock();
    ProgressLoading::Hide();
}

// The timed exit button's lock runs from the verification. A button not on screen yet (the
// lobby shows later) takes up what is left of it when it appears.
void ServerConnect::StartExitLock() {
    exitUnlocksAt_ = Runtime::World::Current().GetClock().Time() + GameConstants::Current().timerZV;
    ResumeExitLock();
}

void ServerConnect::ResumeExitLock() {
    BackBtnFunc* back = BackBtnFunc::instance().Get();
    if (!back || !back->IsActiveAndEnabled() || exitUnlocksAt_ < 0) return;
    const double left = exitUnlocksAt_ - Runtime::World::Current().GetClock().Time();
    back->StopAllCoroutines();
    back->StartCoroutine(back->TimerFunction(static_cast<float>(left > 0 ? left : 0)));
}

void ServerConnect::ShowLobby() {
    if (auto* panel = PlayersWaitingPanel.Get(); panel && !panel->ActiveSelf()) {
        panel->rect.localScale = {1, 1, 1};
        panel->SetActive(true);
    }
}

void ServerConnect::ShowWaitingLobby() {
    if (GameConstants::Current().FriendsPanel && GameConstants::Current().FriendsPanel->ActiveInHierarchy())
        Animation(GameConstants::Current().FriendsPanel.Get(), 0);
    if (GameConstants::Current().QuickPanel && GameConstants::Current().QuickPanel->ActiveInHierarchy())
        Animation(GameConstants::Current().QuickPanel.Get(), 0);
    if (BlackPanel) BlackPanel->SetActive(false);
    if (MatchSeatWait* wait = MatchSeatWait::instance().Get(); wait && wait->Waiting()) {
        // Nothing is at stake in leaving a wait but the wait: the exit is open at once.
        exitUnlocksAt_ = Runtime::World::Current().GetClock().Time();
    }
    ShowLobby();
    ResumeExitLock();
}

void ServerConnect::HideWaitingLobby() {
    if (PlayersWaitingPanel && PlayersWaitingPanel->ActiveSelf()) Animation(PlayersWaitingPanel.Get(), 0);
    exitUnlocksAt_ = -1;
    roomCode.clear();
}

void ServerConnect::PlayMatchedContest(const std::string& contest) {
    ContestExit::HoldMatched(contest);
    // The contest's lock starts with its verification, as a host's does.
    if (BackBtnFunc* back = BackBtnFunc::instance().Get()) back->Lock();
    exitUnlocksAt_ = -1;
    OnContestHandedOver(contest);
}

// --- pictures ----------------------------------------------------------------------------------

void ServerConnect::DownloadUserImage(const std::string& MediaUrl, const std::string& name) {
    DownloadImage(MediaUrl, name);
}

void ServerConnect::DownloadOpponentImage(const std::string& MediaUrl, const std::string& name) {
    DownloadImage(MediaUrl, name);
}

// The loader answers on the game thread while this controller lives.
void ServerConnect::DownloadImage(const std::string& MediaUrl, const std::string& name) {
    Net::PictureLoader::Device().Load(*this, MediaUrl, [name](const Net::PictureResult& picture) {
        if (!picture) {
            Runtime::Log::Error("ServerConnect :: picture " + name + " not loaded: " + picture.error);
            return;
        }
        if (name == "Player") GameConstants::Current().UserPhoto = picture.sprite;
        else if (name == "Opponent") GameConstants::Current().OppPhoto = picture.sprite;
    });
}


// --- room making ---------------------------------------------------------------------------------

// A request the room service refuses at once (not on the master server) gets no report:
// the player is released here instead of being left under the loader.
void ServerConnect::Refused(const std::string& what) {
    Info("ServerConnect :: " + what + " refused: not connected");
    ProgressLoading::Hide();
    onJoinStatus().Invoke(false);
}

void ServerConnect::QuickMatch(const std::string& BetAmt) {
    if (!Service().JoinLobby("Online" + BetAmt)) Refused("the lobby");
}

void ServerConnect::GenerateCustomRoom(const std::string& BetAmt) {
    if (!Service().JoinLobby("PWF_" + BetAmt)) Refused("the lobby");
}

void ServerConnect::OnJoinedLobby() {
    Info("ServerConnect :: in lobby " + Service().CurrentLobby());
    RoomMaking();
}

void ServerConnect::OnLeftLobby() { Info("ServerConnect :: left the lobby"); }

void ServerConnect::RoomMaking() {
    GameConstants::Current().gamePlayState = GamePlayState::Friends;
    const std::string room = verifyUserModel && verifyUserModel->response && verifyUserModel->response->contestInfo
                                 ? verifyUserModel->response->contestInfo->room_id.value_or("")
                                 : std::string();
    if (room.empty()) {
        // No verified contest names a room: the player stays in the lobby, not under the loader.
        ProgressLoading::Hide();
        ErrorPopupPanelView::Show("There is no verified contest to play.", VerifyTitle);
        return;
    }
    GameConstants::Current().roomName = room;
    // A seat this device held in the contest's match before its app stopped is taken back.
    if (auto seat = RoomRejoin::Find(GameConstants::Current().contestId, room); seat && Service().RejoinRoom(*seat)) {
        Info("ServerConnect :: taking back the seat in room " + room);
        rejoining_ = true;
        return;
    }
    Ludo::Net::RoomOptions options{true, true, 2, PlayerTtlMs};
    // Joined or created in the default lobby, whichever lobby the player entered.
    if (!Service().JoinOrCreateRoom(room, options)) Refused("the room");
}

void ServerConnect::JoinRoomWithCode(const std::string& code) {
    if (!Service().JoinRoom(code)) Refused("the room");
}

void ServerConnect::OnCreatedRoom() { Info("ServerConnect :: room created"); }

void ServerConnect::OnJoinedRoom() {
    auto& service = Service();
    if (std::exchange(rejoining_, false)) {
        // Back in the match: its scene loads with the room's, and takes the match up again.
        Info("ServerConnect :: rejoined the match in room " + service.RoomName());
        MatchStart::next = MatchStart::Kind::Rejoined;
        return;
    }
    MatchStart::next = MatchStart::Kind::Fresh;
    Info("ServerConnect :: in room " + service.RoomName() + " with " + std::to_string(service.PlayerCount()) +
         " player(s)");
    service.RaiseEvent(SendClientTotalAmt, Content(LobbyEvent::SendClientTotalAmt{
                                               GameConstants::Current().totalCoins, GameConstants::Current().playerName, GameConstants::Current().playerID}));
    // In a room the waiting lobby is the screen, at once: it shows the loader as it appears,
    // and the steps below hide it (the joiner's event 12 pops it in again).
    ShowLobby();
    auto* lobby = WaitingLobbyPanelView::WaitingLobby.Get();
    if (lobby) lobby->SetOwnPlayer(GameConstants::Current().playerName, OrDefault(PlayerPictures::Own()));
    ProgressLoading::Hide();
    if (!service.IsMasterClient() && lobby)
        lobby->SetOpponent(GameConstants::Current().OpponentPlayerName, OrDefault(PlayerPictures::Opponent()));
    roomCode = service.RoomName();
}

void ServerConnect::OnPlayerEnteredRoom(const Ludo::Net::Player& player) {
    auto& service = Service();
    Info("ServerConnect :: player " + std::to_string(player.actorNumber) + " entered");
    if (LeaveGamePanel && LeaveGamePanel->ActiveInHierarchy()) Animation(LeaveGamePanel.Get(), 0);
    if (auto* lobby = WaitingLobbyPanelView::WaitingLobby.Get())
        lobby->SetOpponent(GameConstants::Current().OpponentPlayerName, OrDefault(PlayerPictures::Opponent()));
    if (service.PlayerCount() == 2 && service.IsMasterClient()) Invoke("LoadArena", [this] { LoadArena(); }, 3);
    service.RaiseEvent(SendMasterBetAmtToOther, Content(LobbyEvent::SendMasterBetAmtToOther{
                                                    GameConstants::Current().playerName, GameConstants::Current().playerID}));
}

void ServerConnect::OnPlayerLeftRoom(const Ludo::Net::Player& player) {
    Info("ServerConnect :: player " + std::to_string(player.actorNumber) + " left");
}

void ServerConnect::OnJoinRoomFailed(Ludo::Net::ErrorCode code, const std::string& message) {
    Info("ServerConnect :: joining failed: " + message);
    if (std::exchange(rejoining_, false)) {
        // The seat is gone (its time-to-live ran out, or the room): the match is settled on its
        // screen through the backend.
        Runtime::Log::Warn("ServerConnect :: the room refused the rejoin: " + message);
        RoomRejoin::Forget();
        MatchStart::next = MatchStart::Kind::RejoinRefused;
        MatchStart::why = "the room refused the rejoin: " + message;
        Runtime::World::Current().LoadScene(MatchScene);
        return;
    }
    ProgressLoading::Hide();
    onJoinStatus().Invoke(false);
}

void ServerConnect::OnLeftRoom() {
    if (PlayersWaitingPanel && PlayersWaitingPanel->ActiveInHierarchy()) {
        if (BlackPanel) BlackPanel->SetActive(false);
        roomCode.clear();
    }
    Runtime::World::Current().LoadScene("HomeScene");
}

void ServerConnect::OnEvent(const Ludo::Net::RoomEvent& event) {
    auto decoded = DecodeLobbyEvent(event.code, event.senderActor, event.content);
    if (decoded.refusal) Runtime::Log::Error("ServerConnect :: " + decoded.refusal->Describe());
    if (!decoded.event) return;
    auto& service = Service();
    if (auto* joined = std::get_if<LobbyEvent::SendClientTotalAmt>(&*decoded.event)) {
        OppTotalAmt = joined->totalCoins;
        GameConstants::Current().OpponentID = joined->playerID;
        if (service.PlayerCount() == 2) {
            service.SetVisible(false);
            service.SetOpen(false);
        }
    } else if (auto* welcome = std::get_if<LobbyEvent::SendMasterBetAmtToOther>(&*decoded.event)) {
        GameConstants::Current().OpponentID = welcome->playerID;
        if (GameConstants::Current().FriendsPanel && GameConstants::Current().FriendsPanel->ActiveInHierarchy())
            Animation(GameConstants::Current().FriendsPanel.Get(), 0);
        else if (GameConstants::Current().QuickPanel && GameConstants::Current().QuickPanel->ActiveInHierarchy())
            Animation(GameConstants::Current().QuickPanel.Get(), 0);
        Animation(PlayersWaitingPanel.Get(), 1);
        roomCode = service.RoomName();
    } else if (auto* profile = std::get_if<LobbyEvent::SendProfilePic>(&*decoded.event)) {
        GameConstants::Current().OpponentAvatarNumber = profile->avatarNumber;
        GameConstants::Current().OpponentPlayerName = profile->playerName;
    }  // DeductBetAmt is not handled
}

void ServerConnect::LoadArena() {
    auto& service = Service();
    if (service.PlayerCount() != 2) {
        if (ServerErrorHeader) ServerErrorHeader->text = "";
        if (ServerErrorResponse) ServerErrorResponse->text = "Opponent left the game.";
        Animation(ServerErrorPanel.Get(), 1);
        return;
    }
    Info("ServerConnect :: loading the match for both players");
    service.LoadSceneForAll(MatchScene);
}

void ServerConnect::QuitRoom() {
    auto& service = Service();
    if (service.PlayerCount() == 2) {
        auto players = service.PlayerList();
        if (players.size() > 1) service.SetMasterClient(players[1].actorNumber);
    }
    if (BlackPanel) BlackPanel->SetActive(false);
    service.LeaveRoom();
}

void ServerConnect::WaitingQuitRoom() {
    auto& service = Service();
    if (service.PlayerCount() == 2) return;
    if (BlackPanel) BlackPanel->SetActive(false);
    service.LeaveRoom();
}

void ServerConnect::showPlayerList() {
    for (const auto& p : Service().PlayerList())
        Info("ServerConnect :: player " + std::to_string(p.actorNumber) + " " + p.nickName +
             (p.isInactive ? " (inactive)" : ""));
}

void ServerConnect::Animation(Runtime::Node* panel, int mode) {
    if (!panel) return;
    PanelAnimation::Pop(panel, mode);
}

}  // namespace Com::Zorvani::Pavrelo
