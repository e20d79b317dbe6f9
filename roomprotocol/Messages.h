/*
 * Plain data that travels between client and server: requests in In, replies and notices in Out,
 * and the room descriptions some of them share. Each direction is gathered into one variant, which
 * the codec encodes from or decodes into. A default-constructed variant is not empty but holds its
 * first alternative, Hello or Welcome. Text is owned by std::string, except the content of
 * RaiseEvent and Event, which borrows from the received bytes.
 */
#pragma once
// One struct per protocol message. Event contents stay in their msgpack form
// (`content`), so the server relays them without rebuilding them.
#include "Protocol.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Ludo::Room {

// Equality compares all four fields, so two options that differ in playerTtlMs alone are unequal.
struct RoomOptions {
    bool isVisible = true;
    bool isOpen = true;
    std::int32_t maxPlayers = 0;    // 0: no limit
    std::int32_t playerTtlMs = 0;   // how long a dropped player stays, inactive
    bool operator==(const RoomOptions&) const = default;
};

// Equality includes isActive: the same player before and after a drop compares unequal.
struct PlayerInfo {
    std::int32_t actorNumber = 0;
    std::string userId;
    std::string nickName;
    bool isActive = true;
    bool operator==(const PlayerInfo&) const = default;
};

// Owns its strings and player list, so it stays valid after the buffer it was decoded from is
// gone.
struct RoomSnapshot {
    std::string name;
    RoomOptions options;
    std::int32_t masterActor = 0;
    std::string scene;
    std::vector<PlayerInfo> players;
};

namespace In {  // client -> server
struct Hello { std::string appId, appVersion, userId, nickName; };
struct Ping { std::int64_t clientTime = 0; };
struct JoinLobby { std::string name; };
struct LeaveLobby {};
// `ticket`: the backend's room ticket, for rooms that admit only its holders ("" for none).
struct JoinOrCreateRoom { std::string name; RoomOptions options; std::string ticket; };
struct JoinRoom { std::string name; std::string ticket; };
// JoinedRoom carries the matching pair, localActor and rejoinToken.
struct RejoinRoom { std::string name; std::int32_t actorNumber = 0; std::string token; };
struct LeaveRoom {};
// Copying the struct copies a pointer and a length, not the payload, so a copy needs the same
// buffer alive.
struct RaiseEvent { std::uint8_t code = 0; std::string_view content; };
struct SetMasterClient { std::int32_t actorNumber = 0; };
struct SetRoomVisible { bool value = true; };
struct SetRoomOpen { bool value = true; };
struct LoadScene { std::string name; };
struct Disconnect {};
}  // namespace In

using ClientMessage = std::variant<In::Hello, In::Ping, In::JoinLobby, In::LeaveLobby,
    In::JoinOrCreateRoom, In::JoinRoom, In::RejoinRoom, In::LeaveRoom, In::RaiseEvent,
    In::SetMasterClient, In::SetRoomVisible, In::SetRoomOpen, In::LoadScene, In::Disconnect>;

namespace Out {  // server -> client
struct Welcome { std::string userId; std::int32_t pingIntervalMs = 0, timeoutMs = 0; };
struct Pong { std::int64_t clientTime = 0; };
struct LobbyJoined { std::string name; };
struct LobbyLeft { std::string name; };
struct JoinedRoom { RoomSnapshot room; bool created = false; std::int32_t localActor = 0; std::string rejoinToken; };
// Three requests ask for a room (JoinOrCreateRoom, JoinRoom, RejoinRoom); request tells which one
// the failure answers.
struct JoinFailed { Op request = Op::JoinRoom; ErrorCode code = ErrorCode::Ok; std::string message; };
struct LeftRoom {};
struct PlayerEntered { PlayerInfo player; };
struct PlayerActivity { std::int32_t actorNumber = 0; bool isActive = true; };
struct PlayerLeft { std::int32_t actorNumber = 0; };
struct MasterClientChanged { std::int32_t actorNumber = 0; };
// Carries both flags together, although SetRoomVisible and SetRoomOpen each name just one.
struct RoomPropertiesChanged { bool isVisible = true, isOpen = true; };
// RaiseEvent's code and content plus the sender's number; content is a view here too.
struct Event { std::uint8_t code = 0; std::int32_t sender = 0; std::string_view content; };
struct SceneLoad { std::string name; };
struct Redirect { std::string host; std::int32_t port = 0; };
struct Error { Op request = Op::Hello; ErrorCode code = ErrorCode::Ok; std::string message; };
struct Disconnected { ErrorCode code = ErrorCode::Ok; std::string message; };
struct Heartbeat {};
}  // namespace Out

using ServerMessage = std::variant<Out::Welcome, Out::Pong, Out::LobbyJoined, Out::LobbyLeft,
    Out::JoinedRoom, Out::JoinFailed, Out::LeftRoom, Out::PlayerEntered, Out::PlayerActivity,
    Out::PlayerLeft, Out::MasterClientChanged, Out::RoomPropertiesChanged, Out::Event,
    Out::SceneLoad, Out::Redirect, Out::Error, Out::Disconnected, Out::Heartbeat>;

}  // namespace Ludo::Room
