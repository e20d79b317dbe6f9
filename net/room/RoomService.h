#pragma once
// The game's view of the realtime room service: one interface, whatever the
// transport. Nothing here runs on its own: the game calls Poll once a frame,
// and every report and event reaches the listeners inside that call.
#include "roomprotocol/Messages.h"
#include "roomprotocol/RoomValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Ludo::Net {

using Ludo::Room::ErrorCode;
using Ludo::Room::PlayerRef;
using Ludo::Room::RoomArray;
using Ludo::Room::RoomOptions;
using Ludo::Room::RoomValue;

enum class ClientState {
    Disconnected,
    ConnectingToMaster,
    ConnectedToMaster,
    ConnectingToGameServer,  // following the server to the node that hosts the room
    Joining,
    Joined,
    Leaving,
};

enum class DisconnectCause {
    None,
    ExceptionOnConnect,    // the server could not be reached
    Exception,             // the connection broke for any other reason
    ServerTimeout,         // nothing heard from the server within the time-out
    ClientTimeout,         // the server dropped us for our silence, and said so
    DisconnectByServer,    // the server closed the connection
    DisconnectByClient,    // Disconnect() was called
    InvalidApplication,    // the server does not know the application id
    MaxConnectionsReached, // the server is full
};

const char* ToString(ClientState state);
const char* ToString(DisconnectCause cause);

struct AppSettings {
    std::string appId;
    std::string appVersion;
    std::string serverAddress;  // wss://host:port (ws:// on loopback only), used for every region
    std::string fixedRegion;    // reported as the current region
    std::string userId;         // empty: the server picks one
    std::string nickName;
    std::int32_t pingIntervalMs = 1000;
    std::int32_t timeoutMs = 10000;  // silence before a server time-out
    std::size_t maxMessageBytes = 8192;  // the server's limit: batches are cut to fit
    // wss:// trust: the hex of the server certificate's public key, as the backend's pin;
    // empty: the system's certificate authorities, with the host name checked.
    std::string pinnedKey;
    std::string caFile;  // extra trusted roots (PEM file) besides the system's; tests use it
};

struct Player {
    std::int32_t actorNumber = 0;
    std::string userId;
    std::string nickName;
    bool isInactive = false;
    bool isLocal = false;
    bool isMasterClient = false;
};

// The seat a player holds in a room: what it needs to take its place back after its
// connection (or its app) ended, within the room's player time-to-live. The token is a
// secret: it alone allows the rejoin.
struct RoomSeat {
    std::string room;
    std::int32_t actorNumber = 0;
    std::string rejoinToken;
};

struct RoomEvent {
    std::uint8_t code = 0;
    std::int32_t senderActor = 0;
    RoomValue content;
};

// Reports of the room service. Every method has an empty default.
class RoomServiceListener {
public:
    virtual ~RoomServiceListener() = default;
    virtual void OnConnected() {}
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause cause) {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(ErrorCode code, const std::string& message) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const Player& player) {}
    virtual void OnPlayerLeftRoom(const Player& player) {}
    // A player became inactive (dropped, within the room's time-to-live) or returned.
    virtual void OnPlayerActivityChanged(const Player& player) {}
    virtual void OnMasterClientSwitched(const Player& newMaster) {}
    virtual void OnRoomPropertiesUpdate() {}
    virtual void OnEvent(const RoomEvent& event) {}
    // The master client loaded a scene for the room (automatic scene sync).
    virtual void OnLoadScene(const std::string& scene) {}
    virtual void OnError(ErrorCode code, const std::string& message) {}
};

class RoomService {
public:
    virtual ~RoomService() = default;

    // Listeners may be added or removed at any time, also from a report.
    virtual void AddListener(RoomServiceListener* listener) = 0;
    virtual void RemoveListener(RoomServiceListener* listener) = 0;

    // Runs the transport and delivers what arrived; `nowMs` is the game's clock.
    virtual void Poll(std::int64_t nowMs) = 0;
    // Sends everything queued now instead of at the end of the next Poll.
    virtual void SendOutgoingCommands() = 0;

    // Connection. Both connects are refused (false) while connected or connecting.
    virtual bool ConnectUsingSettings(const AppSettings& settings) = 0;
    virtual bool ConnectToRegion(const std::string& region) = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() const = 0;
    virtual bool IsConnectedAndReady() const = 0;
    virtual ClientState State() const = 0;
    virtual std::string CurrentRegion() const = 0;
    virtual DisconnectCause LastDisconnectCause() const = 0;
    // Reconnects to the node of the last room and takes back the same actor.
    virtual bool ReconnectAndRejoin() = 0;
    // On the master server: takes back a seat held before (by an earlier run of the app).
    // Reported as a join: OnJoinedRoom, or OnJoinRoomFailed (RejoinRefused).
    virtual bool RejoinRoom(const RoomSeat& seat) = 0;
    // The seat held in the current room; none outside a room.
    virtual std::optional<RoomSeat> Seat() const = 0;

    // Lobbies.
    virtual bool JoinLobby(const std::string& name) = 0;
    virtual bool LeaveLobby() = 0;
    virtual bool InLobby() const = 0;
    virtual std::string CurrentLobby() const = 0;

    // Rooms.
    // The backend's ticket for `room`, presented with every join of that room from now on: a
    // contest room admits only its holders. One room at a time; another call replaces it.
    virtual void SetJoinTicket(const std::string& room, const std::string& ticket) {}
    virtual bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual bool JoinRoom(const std::string& name) = 0;
    virtual bool LeaveRoom() = 0;
    virtual bool InRoom() const = 0;
    virtual std::string RoomName() const = 0;
    virtual int PlayerCount() const = 0;
    virtual int MaxPlayers() const = 0;
    virtual std::vector<Player> PlayerList() const = 0;  // by actor number
    virtual std::optional<Player> FindPlayer(std::int32_t actorNumber) const = 0;
    // The player after `actorNumber` in actor order, wrapping around.
    virtual std::optional<Player> NextPlayer(std::int32_t actorNumber) const = 0;
    virtual std::optional<Player> LocalPlayer() const = 0;
    virtual std::int32_t LocalActorNumber() const = 0;
    virtual bool IsMasterClient() const = 0;
    virtual std::optional<Player> MasterClient() const = 0;
    virtual bool SetMasterClient(std::int32_t actorNumber) = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsOpen() const = 0;
    virtual bool SetVisible(bool visible) = 0;
    virtual bool SetOpen(bool open) = 0;

    // Events go to every other active player of the room, reliably and in order.
    virtual bool RaiseEvent(std::uint8_t code, const RoomValue& content) = 0;
    // Master client only: every other player loads `scene`, and so does a later joiner.
    virtual bool LoadSceneForAll(const std::string& scene) = 0;
    virtual void SetAutomaticallySyncScene(bool enabled) = 0;
};

}  // namespace Ludo::Net
