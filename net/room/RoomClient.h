#pragma once
// The client half of the room protocol, shared by every transport: the state
// machine, the room as this client knows it, heartbeats and the reports. A
// transport moves bytes and tells it when the link opens or closes; all of it
// happens inside Poll on the caller's thread.
#include "RoomService.h"
#include "roomprotocol/Codec.h"

#include <deque>
#include <functional>

namespace Ludo::Net {

class RoomClient : public RoomService {
public:
    RoomClient();
    ~RoomClient() override;

    void AddListener(RoomServiceListener* listener) override;
    void RemoveListener(RoomServiceListener* listener) override;
    void Poll(std::int64_t nowMs) override;
    void SendOutgoingCommands() override;

    bool ConnectUsingSettings(const AppSettings& settings) override;
    bool ConnectToRegion(const std::string& region) override;
    void Disconnect() override;
    bool IsConnected() const override;
    bool IsConnectedAndReady() const override;
    ClientState State() const override { return state_; }
    std::string CurrentRegion() const override { return region_; }
    DisconnectCause LastDisconnectCause() const override { return lastCause_; }
    bool ReconnectAndRejoin() override;
    bool RejoinRoom(const RoomSeat& seat) override;
    std::optional<RoomSeat> Seat() const override;

    bool JoinLobby(const std::string& name) override;
    bool LeaveLobby() override;
    bool InLobby() const override { return inLobby_; }
    std::string CurrentLobby() const override { return lobby_; }

    void SetJoinTicket(const std::string& room, const std::string& ticket) override;
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options) override;
    bool JoinRoom(const std::string& name) override;
    bool LeaveRoom() override;
    bool InRoom() const override { return state_ == ClientState::Joined; }
    std::string RoomName() const override { return InRoom() ? room_.name : std::string(); }
    int PlayerCount() const override { return InRoom() ? static_cast<int>(room_.players.size()) : 0; }
    int MaxPlayers() const override { return InRoom() ? room_.options.maxPlayers : 0; }
    std::vector<Player> PlayerList() const override;
    std::optional<Player> FindPlayer(std::int32_t actorNumber) const override;
    std::optional<Player> NextPlayer(std::int32_t actorNumber) const override;
    std::optional<Player> LocalPlayer() const override;
    std::int32_t LocalActorNumber() const override { return InRoom() ? localActor_ : 0; }
    bool IsMasterClient() const override { return InRoom() && room_.masterActor == localActor_; }
    std::optional<Player> MasterClient() const override;
    bool SetMasterClient(std::int32_t actorNumber) override;
    bool IsVisible() const override { return InRoom() && room_.options.isVisible; }
    bool IsOpen() const override { return InRoom() && room_.options.isOpen; }
    bool SetVisible(bool visible) override;
    bool SetOpen(bool open) override;

    bool RaiseEvent(std::uint8_t code, const RoomValue& content) override;
    bool LoadSceneForAll(const std::string& scene) override;
    void SetAutomaticallySyncScene(bool enabled) override { autoSyncScene_ = enabled; }

protected:
    // ---- what a transport provides ----
    virtual void TransportOpen(const std::string& address) = 0;  // ws:// or wss://host:port
    virtual void TransportSend(const std::string& bytes) = 0;    // one WebSocket message
    virtual void TransportClose(bool graceful) = 0;              // no report follows
    virtual void TransportPoll() = 0;                            // run completions
    // Host part of the current address, for redirects to another port of it.
    virtual std::string CurrentHost() const = 0;
    // The settings of the current connection (the trust settings of wss://).
    const AppSettings& Settings() const { return settings_; }

    // ---- what a transport calls (from TransportPoll) ----
    void OnTransportOpened();
    void OnTransportBytes(std::string_view bytes);
    void OnTransportClosed(DisconnectCause cause);

private:
    enum class Pending { None, JoinOrCreate, Join, Rejoin };

    void Open(const std::string& address, ClientState state);
    void Queue(const Room::ClientMessage& message);
    void Handle(const Room::ServerMessage& message);
    void Handle(const Room::Out::Welcome& m);
    void Handle(const Room::Out::JoinedRoom& m);
    void Handle(const Room::Out::Redirect& m);
    void SendPendingJoin();
    void EndConnection(DisconnectCause cause);
    Player ToPlayer(const Room::PlayerInfo& info) const;
    template <class F> void Report(F&& call);
    void Later(std::function<void()> report) { deferred_.push_back(std::move(report)); }
    bool Ready() const { return state_ == ClientState::ConnectedToMaster; }

    std::vector<RoomServiceListener*> listeners_;
    std::deque<std::function<void()>> deferred_;  // local outcomes, reported at the next Poll
    AppSettings settings_;
    std::string region_;
    ClientState state_ = ClientState::Disconnected;
    DisconnectCause lastCause_ = DisconnectCause::None;
    DisconnectCause serverCause_ = DisconnectCause::None;  // what the server said before closing
    bool linkOpen_ = false;
    bool inPoll_ = false;
    bool clockPending_ = false;  // the time-out of a new link starts at the next Poll
    int quietLobbyReplies_ = 0;  // lobby re-entries after a redirect, not reported
    std::string outbox_;
    std::vector<std::size_t> messageEnds_;  // where each queued message ends in outbox_
    std::int64_t now_ = 0, lastHeardMs_ = 0, lastPingMs_ = 0;

    bool inLobby_ = false;
    std::string lobby_;
    bool autoSyncScene_ = false;

    Pending pending_ = Pending::None;
    bool rejoinReconnects_ = false;  // the pending rejoin made a new connection (ReconnectAndRejoin)
    std::string pendingRoom_;
    RoomOptions pendingOptions_;
    std::string ticketRoom_, ticket_;  // presented only with joins of that room

    Room::RoomSnapshot room_;
    std::int32_t localActor_ = 0;
    // What ReconnectAndRejoin needs.
    std::string lastRoomAddress_, lastRoomName_, lastRejoinToken_, currentAddress_;
    std::int32_t lastActor_ = 0;

    msgpack::zone zone_;
};

}  // namespace Ludo::Net
