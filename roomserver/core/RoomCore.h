#pragma once
// The room service without its transport: sessions say hello, join lobbies
// and rooms, relay events. Single-threaded; time is passed in by the caller.
#include "roomprotocol/Messages.h"
#include "Room.h"
#include "TicketGate.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Ludo::Room {

struct CoreSettings {
    std::vector<std::string> appIds;    // accepted application ids
    std::int32_t pingIntervalMs = 1000; // advertised to clients
    std::int32_t timeoutMs = 10000;     // silence that ends a connection
    std::size_t maxNameBytes = 64;
    std::int32_t maxPlayerTtlMs = 0;  // ceiling of a room's player time-to-live (0: none)
    std::int32_t emptyRoomTtlMs = 0;  // a room with no active player ends after this (0: only by its players' TTLs)
    // Contest rooms: the rooms this gate guards admit only its ticket holders (none: no such rooms).
    std::shared_ptr<const TicketGate> tickets;
};

// Where the transport picks up what the core says.
class CoreOutput {
public:
    virtual ~CoreOutput() = default;
    virtual void Send(SessionId session, const ServerMessage& message) = 0;
    // The session is gone from the core; a Disconnected message (if any) was
    // sent just before. The transport flushes and closes the connection.
    virtual void Close(SessionId session, ErrorCode why) = 0;
    // The same with the link the transport gave the session at Open (see there): a transport
    // that gave one finds its connection without a look-up. By default the id is enough.
    virtual void Send(SessionId session, void* link, const ServerMessage& message) { Send(session, message); }
    virtual void Close(SessionId session, void* link, ErrorCode why) { Close(session, why); }
    // A room was created or removed (for the log and the match record).
    virtual void RoomLife(const std::string& name, bool created) {}
    // For the match record: a player took an actor number, an event was relayed.
    virtual void MemberEntered(const std::string& room, std::int32_t actor, const std::string& userId) {}
    virtual void EventRelayed(const std::string& room, std::int32_t sender, std::uint8_t code,
                              std::string_view content) {}
};

// Where a room is served: here (nothing set), by another worker or node
// (redirect), or nowhere for now (refused, with the reason).
struct Placement {
    std::optional<Out::Redirect> redirect;
    ErrorCode refused = ErrorCode::Ok;
    std::string why;
};
// Asked for every join, join-or-create and rejoin; existsHere says whether
// this core already holds the room.
using RoomPlacement = std::function<Placement(const std::string& roomName, Op request, bool existsHere)>;

// Room budget shared by the cores of one node: in all, and per owner (the address a room was
// made from; 0: no limit per owner).
class RoomQuota {
public:
    explicit RoomQuota(long limit, long perOwner = 0) : limit_(limit), perOwner_(perOwner) {}
    enum class Refusal { None, Node, Owner };
    Refusal TryTake(const std::string& owner = {});
    void Give(const std::string& owner = {});
    long Used() const { return used_.load(std::memory_order_relaxed); }

private:
    long limit_, perOwner_;
    std::atomic<long> used_{0};
    std::mutex mutex_;
    std::unordered_map<std::string, long> owned_;
};

class RoomCore {
public:
    RoomCore(CoreSettings settings, CoreOutput& output, RoomPlacement placement = {},
             RoomQuota* quota = nullptr);
    ~RoomCore();

    // `owner`: whom the rooms this session makes count against (its address); `link`: the
    // transport's own handle of the connection, handed back with everything sent to it.
    SessionId Open(std::int64_t nowMs, std::string owner = {}, void* link = nullptr);
    void Receive(SessionId session, const ClientMessage& message, std::int64_t nowMs);
    // The same for a transport that keeps the session's record (Record): no look-up. A record
    // is valid from Open until the core closes or drops that session.
    using SessionRecord = void*;
    SessionRecord Record(SessionId session);
    void Receive(SessionRecord session, const ClientMessage& message, std::int64_t nowMs);
    // A fault the transport found (oversized message, flood...): report and close.
    void Fail(SessionId session, ErrorCode code, std::string_view message, std::int64_t nowMs);
    // The connection is gone without the core asking for it.
    void Dropped(SessionId session, std::int64_t nowMs);
    // Heartbeat silence and player time-to-live.
    void Tick(std::int64_t nowMs);
    // Closes every session with ServerShutdown.
    void Shutdown(std::int64_t nowMs);

    std::size_t SessionCount() const { return sessions_.size(); }
    std::size_t RoomCount() const { return rooms_.size(); }
    const Room* FindRoom(const std::string& name) const;

private:
    enum class Stage { AwaitHello, Master, InRoom };
    struct Session {  // what every relayed event touches first, on one cache line
        SessionId id = 0;
        Stage stage = Stage::AwaitHello;
        std::int32_t actor = 0;
        Room* room = nullptr;
        void* link = nullptr;
        std::int64_t lastHeardMs = 0;
        std::int64_t lastSentMs = 0;
        std::string userId, nickName, lobby, owner;
    };

    void Handle(Session& s, const In::Hello& m, std::int64_t now);
    void Handle(Session& s, const In::Ping& m, std::int64_t now);
    void Handle(Session& s, const In::JoinLobby& m, std::int64_t now);
    void Handle(Session& s, const In::LeaveLobby& m, std::int64_t now);
    void Handle(Session& s, const In::JoinOrCreateRoom& m, std::int64_t now);
    void Handle(Session& s, const In::JoinRoom& m, std::int64_t now);
    void Handle(Session& s, const In::RejoinRoom& m, std::int64_t now);
    void Handle(Session& s, const In::LeaveRoom& m, std::int64_t now);
    void Handle(Session& s, const In::RaiseEvent& m, std::int64_t now);
    void Handle(Session& s, const In::SetMasterClient& m, std::int64_t now);
    void Handle(Session& s, const In::SetRoomVisible& m, std::int64_t now);
    void Handle(Session& s, const In::SetRoomOpen& m, std::int64_t now);
    void Handle(Session& s, const In::LoadScene& m, std::int64_t now);
    void Handle(Session& s, const In::Disconnect& m, std::int64_t now);

    void Send(SessionId id, const ServerMessage& m);
    void Send(Session& s, const ServerMessage& m);
    void SendToRoom(Room& room, const ServerMessage& m, std::int32_t exceptActor = 0);
    void Close(Session& s, ErrorCode code, std::string_view message, std::int64_t now);
    bool CheckName(Session& s, const std::string& name, std::int64_t now);
    bool Redirected(Session& s, const std::string& roomName, Op request);
    void Enter(Session& s, Room& room, bool created);
    // The user id a join of `name` enters under (the ticket's, for a contest room); nothing
    // after answering the refusal.
    std::optional<std::string> AdmittedAs(Session& s, const std::string& name, const std::string& ticket, Op request);
    // Why `room` cannot take `userId` now (Ok when it can).
    ErrorCode RefusalOf(const Room& room, const std::string& userId) const;
    void JoinExisting(Session& s, Room& room, const std::string& userId, Op request);
    void Detach(Session& s, std::int64_t now, bool keepInactive);
    void RemoveMember(Room& room, std::int32_t actor);
    void ChooseMaster(Room& room);
    void DropRoomIfEmpty(Room& room);
    void EndUnattendedRooms(std::int64_t now);
    void LeaveLobby(Session& s);

    CoreSettings settings_;
    CoreOutput& output_;
    RoomPlacement placement_;
    RoomQuota* quota_;
    SessionId nextSession_ = 1;
    std::int64_t now_ = 0;  // time of the call in progress
    std::unordered_map<SessionId, Session> sessions_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::unordered_map<std::string, std::size_t> lobbies_;  // name -> members
};

std::string RandomToken();

}  // namespace Ludo::Room
