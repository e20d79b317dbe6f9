#pragma once
// Wire vocabulary of the room protocol: operation numbers, error codes and
// WebSocket close codes. docs/room-protocol.md describes every message.
#include <cstdint>

namespace Ludo::Room {

enum class Op : std::uint8_t {
    // client -> server
    Hello = 1,
    Ping = 2,
    JoinLobby = 3,
    LeaveLobby = 4,
    JoinOrCreateRoom = 5,
    JoinRoom = 6,
    RejoinRoom = 7,
    LeaveRoom = 8,
    RaiseEvent = 9,
    SetMasterClient = 10,
    SetRoomVisible = 11,
    SetRoomOpen = 12,
    LoadScene = 13,
    Disconnect = 14,
    // server -> client
    Welcome = 101,
    Pong = 102,
    LobbyJoined = 103,
    LobbyLeft = 104,
    JoinedRoom = 105,
    JoinFailed = 106,
    LeftRoom = 107,
    PlayerEntered = 108,
    PlayerActivity = 109,
    PlayerLeft = 110,
    MasterClientChanged = 111,
    RoomPropertiesChanged = 112,
    Event = 113,
    SceneLoad = 114,
    Redirect = 115,
    Error = 116,
    Disconnected = 117,
    Heartbeat = 118,
};

enum class ErrorCode : std::int32_t {
    Ok = 0,
    // protocol faults: the connection is closed
    MalformedMessage = 1,
    UnknownOp = 2,
    BadArguments = 3,
    MessageTooBig = 4,
    RateLimited = 5,
    InvalidName = 6,
    UnknownApplication = 7,
    NotWelcomed = 8,
    ServerFull = 9,
    TooManyRooms = 10,
    ClientTimeout = 11,
    ServerShutdown = 12,
    Replaced = 13,
    SendQueueFull = 14,
    // request failures: reported, the connection stays
    RoomNotFound = 20,
    RoomClosed = 21,
    RoomFull = 22,
    AlreadyInRoom = 23,
    NotInRoom = 24,
    NotMasterClient = 25,
    RejoinRefused = 26,
    NoSuchPlayer = 27,
    RoomExists = 28,
    DirectoryUnavailable = 29,  // a node cannot reach the shared room directory: no new rooms for now
    TicketRefused = 30,         // a contest room: no valid ticket for it, or its holder is already in
};

// True for the codes after which the server closes the connection.
constexpr bool IsFatal(ErrorCode code) {
    auto value = static_cast<std::int32_t>(code);
    return value >= 1 && value < 20;
}

// WebSocket close codes the server uses.
enum class CloseCode : std::uint16_t {
    Normal = 1000,
    GoingAway = 1001,
    ProtocolError = 1002,
    PolicyViolation = 1008,
    TooBig = 1009,
    InternalError = 1011,
    TryAgainLater = 1013,
    ClientTimeout = 4000,
};

CloseCode CloseCodeFor(ErrorCode code);
const char* ErrorName(ErrorCode code);

// Event codes are one byte; a room player value travels as this msgpack ext type.
constexpr std::int8_t PlayerExtType = 1;
constexpr int MaxValueDepth = 8;

}  // namespace Ludo::Room
