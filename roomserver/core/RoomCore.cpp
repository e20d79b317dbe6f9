/*
 * Carries clients from hello through lobbies to rooms and passes events between the players of a
 * room. A message enters by Receive, is dispatched by its type to a Handle overload, and is
 * answered through output_. A session and its seat point at each other (room and actor on one
 * side, session and sessionRecord on the other), and both sides have to change together. Close
 * destroys the session and DropRoomIfEmpty may destroy the room, so callers must not touch them
 * afterwards. Tick does what time alone brings about: heartbeats, time-outs, expired players and
 * unattended rooms.
 */
#include "RoomCore.h"

#include "roomprotocol/Utf8.h"

#include <algorithm>
#include <random>

namespace Ludo::Room {

std::string RandomToken() {
    static thread_local std::random_device device;  // the kernel's generator
    static const char* hex = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 4; ++i) {
        auto word = device();
        // Takes the lowest four bits first, so the word 0x1234abcd becomes "dcba4321". Four words
        // of eight digits make 32 characters.
        for (int k = 0; k < 8; ++k, word >>= 4) token.push_back(hex[word & 0xf]);
    }
    return token;
}

RoomCore::RoomCore(CoreSettings settings, CoreOutput& output, RoomPlacement placement, RoomQuota* quota)
    : settings_(std::move(settings)), output_(output), placement_(std::move(placement)), quota_(quota) {}

RoomQuota::Refusal RoomQuota::TryTake(const std::string& owner) {
    // Counts first and takes it back on refusal, so two cores racing for the last place cannot
    // both get it. With a limit of 2 and 2 in use, n is 2 and the call is refused.
    long n = used_.fetch_add(1, std::memory_order_relaxed);
    if (n >= limit_) {
        used_.fetch_sub(1, std::memory_order_relaxed);
        return Refusal::Node;
    }
    if (perOwner_ > 0 && !owner.empty()) {
        std::lock_guard lock(mutex_);
        // A new owner starts at 0, which is below any positive perOwner_, so a refusal never
        // leaves an empty entry behind.
        long& held = owned_[owner];
        if (held >= perOwner_) {
            used_.fetch_sub(1, std::memory_order_relaxed);
            return Refusal::Owner;
        }
        ++held;
    }
    return Refusal::None;
}

// Expects the same owner that TryTake was given, or the per-owner counts drift. An owner's entry
// goes with its last room, which keeps the map from growing with every address seen.
void RoomQuota::Give(const std::string& owner) {
    used_.fetch_sub(1, std::memory_order_relaxed);
    if (perOwner_ > 0 && !owner.empty()) {
        std::lock_guard lock(mutex_);
        if (auto it = owned_.find(owner); it != owned_.end() && --it->second <= 0) owned_.erase(it);
    }
}

// Rooms still standing give their places back here, so the quota has to outlive the core.
RoomCore::~RoomCore() {
    if (quota_)
        for (auto& [name, room] : rooms_) quota_->Give(room->Owner());
}

SessionId RoomCore::Open(std::int64_t nowMs, std::string owner, void* link) {
    SessionId id = nextSession_++;
    // Both clocks start at the opening, so a client that never says hello still runs into the
    // time-out.
    Session s{id, Stage::AwaitHello, 0, nullptr, link, nowMs, nowMs, {}, {}, {}, {}};
    s.owner = std::move(owner);
    sessions_[id] = std::move(s);
    return id;
}

const Room* RoomCore::FindRoom(const std::string& name) const {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

void RoomCore::Receive(SessionId id, const ClientMessage& message, std::int64_t nowMs) {
    if (auto* record = Record(id)) Receive(record, message, nowMs);
}

RoomCore::SessionRecord RoomCore::Record(SessionId id) {
    auto it = sessions_.find(id);
    // The address of an unordered_map element survives rehashing, so this pointer holds until that
    // session is erased, however many others come and go.
    return it == sessions_.end() ? nullptr : &it->second;
}

void RoomCore::Receive(SessionRecord record, const ClientMessage& message, std::int64_t nowMs) {
    Session& s = *static_cast<Session*>(record);
    s.lastHeardMs = nowMs;
    now_ = nowMs;
    bool isHello = std::holds_alternative<In::Hello>(message);
    // A ping is answered before the hello too, but leaves the stage as it is.
    if (s.stage == Stage::AwaitHello && !isHello && !std::holds_alternative<In::Ping>(message)) {
        Close(s, ErrorCode::NotWelcomed, "hello expected first", nowMs);
        return;
    }
    // The handler may close the session and destroy s, so nothing may use it after this call.
    std::visit([&](const auto& m) { Handle(s, m, nowMs); }, message);
}

void RoomCore::Fail(SessionId id, ErrorCode code, std::string_view message, std::int64_t nowMs) {
    now_ = nowMs;
    if (auto it = sessions_.find(id); it != sessions_.end()) Close(it->second, code, message, nowMs);
}

void RoomCore::Dropped(SessionId id, std::int64_t nowMs) {
    now_ = nowMs;
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    // The same farewell as in Close, but without a Disconnected message or output_.Close, as there
    // is no connection left to serve.
    Detach(it->second, nowMs, true);
    LeaveLobby(it->second);
    sessions_.erase(it);
}

void RoomCore::Close(Session& s, ErrorCode code, std::string_view message, std::int64_t now) {
    // Copied because the erase below destroys s, while output_.Close still needs both. The order
    // matters: Disconnected goes out while the session exists, and Detach clears the member's
    // pointer to the session before that pointer would dangle.
    SessionId id = s.id;
    void* link = s.link;
    if (code != ErrorCode::Ok) Send(s, Out::Disconnected{code, std::string(message)});
    Detach(s, now, true);
    LeaveLobby(s);
    sessions_.erase(id);
    output_.Close(id, link, code);
}

void RoomCore::Send(SessionId id, const ServerMessage& m) {
    if (auto it = sessions_.find(id); it != sessions_.end()) Send(it->second, m);
}

void RoomCore::Send(Session& s, const ServerMessage& m) {
    // Relies on the entry point having set now_; Tick measures the heartbeat interval from this
    // value.
    s.lastSentMs = now_;
    output_.Send(s.id, s.link, m);
}

void RoomCore::Tick(std::int64_t nowMs) {
    now_ = nowMs;
    std::vector<SessionId> silent;
    for (auto& [id, s] : sessions_) {
        // The silence must exceed the limit: with 10000 ms, a session quiet for exactly 10000 ms
        // stays and one quiet for 10001 ms goes. The ids are gathered first because Fail erases
        // from the map being walked.
        if (nowMs - s.lastHeardMs > settings_.timeoutMs) {
            silent.push_back(id);
        } else if (s.stage != Stage::AwaitHello && nowMs - s.lastSentMs >= settings_.pingIntervalMs) {
            // So that a client whose own messages are lost still hears us.
            Send(id, Out::Heartbeat{});
        }
    }
    for (auto id : silent)
        Fail(id, ErrorCode::ClientTimeout, "no message within the time-out", nowMs);

    // Players made inactive by the time-outs above are not caught in the same tick: their wait
    // starts at nowMs, and only rooms with a positive TTL keep them at all. Removal waits until
    // the walk is over, since it changes both the member lists and rooms_.
    std::vector<std::pair<Room*, std::int32_t>> expired;
    for (auto& [name, room] : rooms_)
        for (const auto& m : room->Members())
            if (!m.info.isActive && nowMs - m.inactiveSinceMs >= room->Options().playerTtlMs)
                expired.emplace_back(room.get(), m.info.actorNumber);
    for (auto [room, actor] : expired) {
        RemoveMember(*room, actor);
        DropRoomIfEmpty(*room);  // may delete room; each room's entries come last for it
    }
    EndUnattendedRooms(nowMs);
}

// A room whose players are all inactive lives at most emptyRoomTtlMs, whatever their TTLs.
void RoomCore::EndUnattendedRooms(std::int64_t nowMs) {
    // The wait starts at the first tick that finds nobody active, not at the moment the last
    // player left. With a limit of 5000 ms, a room marked by the tick at 1000 ends with the first
    // tick at 6000 or later.
    if (settings_.emptyRoomTtlMs <= 0) return;
    std::vector<Room*> ended;
    for (auto& [name, room] : rooms_) {
        if (room->LowestActive() != 0) {
            room->SetUnattendedSince(0);
        } else if (room->UnattendedSince() == 0) {
            room->SetUnattendedSince(nowMs);
        } else if (nowMs - room->UnattendedSince() >= settings_.emptyRoomTtlMs) {
            ended.push_back(room.get());
        }
    }
    for (Room* room : ended) {
        // Remove shifts the member list, so the actor numbers are copied before the first removal.
        std::vector<std::int32_t> actors;
        for (const auto& m : room->Members()) actors.push_back(m.info.actorNumber);
        for (auto actor : actors) room->Remove(actor);  // nobody active is left to tell
        DropRoomIfEmpty(*room);
    }
}

void RoomCore::Shutdown(std::int64_t nowMs) {
    // Fail erases sessions, so the ids are copied first. Players of rooms with a TTL merely turn
    // inactive, and their rooms stay until the core is destroyed or a later Tick ends them.
    std::vector<SessionId> all;
    for (auto& [id, s] : sessions_) all.push_back(id);
    for (auto id : all) Fail(id, ErrorCode::ServerShutdown, "server shutting down", nowMs);
}

// Actor numbers start at 1, so the default exceptActor of 0 leaves nobody out. Inactive members
// have no session record and are skipped.
void RoomCore::SendToRoom(Room& room, const ServerMessage& m, std::int32_t exceptActor) {
    for (const auto& member : room.Members())
        if (member.sessionRecord && member.info.actorNumber != exceptActor)
            Send(*static_cast<Session*>(member.sessionRecord), m);
}

// On false the session is already closed and s is gone, so the caller has to return at once.
bool RoomCore::CheckName(Session& s, const std::string& name, std::int64_t now) {
    if (IsValidName(name, settings_.maxNameBytes, false)) return true;
    Close(s, ErrorCode::InvalidName, "names are 1 to " + std::to_string(settings_.maxNameBytes) + " bytes of UTF-8", now);
    return false;
}

// True means the client has its answer and the caller must stop; the session itself stays open. A
// refusal takes precedence over a redirect, and without a placement function every room is served
// here.
bool RoomCore::Redirected(Session& s, const std::string& roomName, Op request) {
    if (!placement_) return false;
    auto placed = placement_(roomName, request, rooms_.count(roomName) > 0);
    if (placed.refused != ErrorCode::Ok) {
        Send(s.id, Out::JoinFailed{request, placed.refused, placed.why});
        return true;
    }
    if (!placed.redirect) return false;
    Send(s.id, *placed.redirect);
    return true;
}

// Expects the member to be added or reactivated, with s.actor set, since the result of Find is
// used without a null check. The snapshot is taken here, so whatever the client should see in it
// must be in place before the call.
void RoomCore::Enter(Session& s, Room& room, bool created) {
    s.stage = Stage::InRoom;
    s.room = &room;
    Member* self = room.Find(s.actor);
    output_.MemberEntered(room.Name(), s.actor, self->info.userId);
    Send(s.id, Out::JoinedRoom{room.Snapshot(), created, s.actor, self->rejoinToken});
}

// Takes the session out of its room: gone for good, or inactive for the room's TTL.
void RoomCore::Detach(Session& s, std::int64_t now, bool keepInactive) {
    Room* room = s.room;
    if (!room) return;
    s.room = nullptr;
    s.stage = Stage::Master;
    Member* m = room->Find(s.actor);
    // The seat is touched only while it still belongs to this session.
    if (m && m->session == s.id) {
        // With a TTL of zero or less there is nothing to wait for, and the player leaves for good.
        if (keepInactive && room->Options().playerTtlMs > 0) {
            // Cleared before the broadcast, so the departing session is not sent the news of its
            // own inactivity and cannot be chosen as master again.
            m->session = 0;
            m->sessionRecord = nullptr;
            m->info.isActive = false;
            m->inactiveSinceMs = now;
            SendToRoom(*room, Out::PlayerActivity{s.actor, false});
            if (room->Master() == s.actor) ChooseMaster(*room);
        } else {
            RemoveMember(*room, s.actor);
        }
    }
    s.actor = 0;
    // Must come last, because it may delete the room.
    DropRoomIfEmpty(*room);
}

void RoomCore::RemoveMember(Room& room, std::int32_t actor) {
    // Removed first, so that the leaver neither hears PlayerLeft nor is elected master again. The
    // room may now be empty; the callers follow up with DropRoomIfEmpty.
    room.Remove(actor);
    SendToRoom(room, Out::PlayerLeft{actor});
    if (room.Master() == actor) ChooseMaster(room);
}

// With actor 1 inactive and actors 2 and 3 active, 2 becomes master. With nobody active the master
// becomes 0 without a message, and the next player to join or rejoin triggers a new choice. A
// lower number that returns later does not take the role back from an active master.
void RoomCore::ChooseMaster(Room& room) {
    std::int32_t next = room.LowestActive();
    if (next == room.Master()) return;
    room.SetMaster(next);
    if (next != 0) SendToRoom(room, Out::MasterClientChanged{next});
}

void RoomCore::DropRoomIfEmpty(Room& room) {
    // An inactive member still counts, so a room waiting for a rejoin is kept.
    if (!room.IsEmpty()) return;
    std::string name = room.Name();  // the key must outlive the erase
    std::string owner = room.Owner();
    output_.RoomLife(name, false);
    rooms_.erase(name);
    if (quota_) quota_->Give(owner);
}

void RoomCore::LeaveLobby(Session& s) {
    if (s.lobby.empty()) return;
    auto it = lobbies_.find(s.lobby);
    // Lobbies exist only as counts: the entry appears with the first member and goes with the
    // last.
    if (it != lobbies_.end() && --it->second == 0) lobbies_.erase(it);
    s.lobby.clear();
}

// ---- message handlers ----

void RoomCore::Handle(Session& s, const In::Hello& m, std::int64_t now) {
    if (s.stage != Stage::AwaitHello) {
        Close(s, ErrorCode::BadArguments, "hello sent twice", now);
        return;
    }
    // An empty list of accepted ids turns every client away.
    if (std::find(settings_.appIds.begin(), settings_.appIds.end(), m.appId) == settings_.appIds.end()) {
        Close(s, ErrorCode::UnknownApplication, "unknown application id", now);
        return;
    }
    auto limit = settings_.maxNameBytes;
    if (!IsValidName(m.appVersion, limit, true) || !IsValidName(m.userId, limit, true) ||
        !IsValidName(m.nickName, limit, true)) {
        Close(s, ErrorCode::InvalidName, "names are at most " + std::to_string(limit) + " bytes of UTF-8", now);
        return;
    }
    s.stage = Stage::Master;
    // A client without a user id gets 32 random hex characters, and learns them from the Welcome
    // below.
    s.userId = m.userId.empty() ? RandomToken() : m.userId;
    s.nickName = m.nickName;
    Send(s.id, Out::Welcome{s.userId, settings_.pingIntervalMs, settings_.timeoutMs});
}

void RoomCore::Handle(Session& s, const In::Ping& m, std::int64_t) {
    // The client's time goes back unchanged, so the client can measure the round trip on its own
    // clock.
    Send(s.id, Out::Pong{m.clientTime});
}

void RoomCore::Handle(Session& s, const In::JoinLobby& m, std::int64_t now) {
    if (!IsValidName(m.name, settings_.maxNameBytes, true)) {
        // A name that fails the looser check, which allows an empty one, fails this stricter one
        // as well, so the call closes the session.
        CheckName(s, m.name, now);
        return;
    }
    // A session is in one lobby at most, so the old one is left first; joining the same lobby
    // again leaves its count unchanged. An empty name is confirmed to the client but counted
    // nowhere.
    LeaveLobby(s);
    s.lobby = m.name;
    if (!s.lobby.empty()) ++lobbies_[s.lobby];
    Send(s.id, Out::LobbyJoined{m.name});
}

void RoomCore::Handle(Session& s, const In::LeaveLobby&, std::int64_t) {
    // Copied because LeaveLobby clears s.lobby. Outside a lobby the answer carries an empty name.
    std::string name = s.lobby;
    LeaveLobby(s);
    Send(s.id, Out::LobbyLeft{name});
}

void RoomCore::Handle(Session& s, const In::JoinOrCreateRoom& m, std::int64_t now) {
    if (!CheckName(s, m.name, now)) return;
    if (s.stage == Stage::InRoom) {
        Send(s.id, Out::JoinFailed{Op::JoinOrCreateRoom, ErrorCode::AlreadyInRoom, "already in a room"});
        return;
    }
    // Placement comes before the ticket and the quota, so a room served elsewhere costs nothing
    // here.
    if (Redirected(s, m.name, Op::JoinOrCreateRoom)) return;
    auto userId = AdmittedAs(s, m.name, m.ticket, Op::JoinOrCreateRoom);
    if (!userId) return;
    auto it = rooms_.find(m.name);
    if (it != rooms_.end()) {
        JoinExisting(s, *it->second, *userId, Op::JoinOrCreateRoom);
        return;
    }
    // Only a new room takes a place in the quota. A refusal ends the whole session, unlike the
    // JoinFailed answers above. A place once taken is given back when the room is dropped or the
    // core is destroyed, so the room must reach rooms_.
    if (auto refused = quota_ ? quota_->TryTake(s.owner) : RoomQuota::Refusal::None; refused != RoomQuota::Refusal::None) {
        Close(s, ErrorCode::TooManyRooms,
              refused == RoomQuota::Refusal::Node ? "this node holds its maximum of rooms"
                                                  : "this address holds its maximum of rooms",
              now);
        return;
    }
    RoomOptions options = m.options;
    // The client's wish is kept up to the ceiling: with a ceiling of 60000, a request for 300000
    // becomes 60000 and one for 1000 stays.
    if (settings_.maxPlayerTtlMs > 0) options.playerTtlMs = std::min(options.playerTtlMs, settings_.maxPlayerTtlMs);
    auto room = std::make_unique<Room>(m.name, options);
    room->SetOwner(s.owner);
    // Stays valid after the pointer moves into the map, as the Room itself does not move.
    Room& ref = *room;
    // Follows the options, so that the contest limit of 2 replaces whatever maxPlayers the client
    // asked for.
    if (settings_.tickets && settings_.tickets->Guards(m.name)) ref.Guard();
    rooms_.emplace(m.name, std::move(room));
    output_.RoomLife(m.name, true);
    Member& made = ref.Add(s.id, *userId, s.nickName, RandomToken());
    made.sessionRecord = &s;
    s.actor = made.info.actorNumber;
    // Set before Enter, so the creator already sees itself as master in the snapshot and needs no
    // MasterClientChanged.
    ref.SetMaster(s.actor);
    Enter(s, ref, true);
}

void RoomCore::Handle(Session& s, const In::JoinRoom& m, std::int64_t now) {
    if (!CheckName(s, m.name, now)) return;
    if (s.stage == Stage::InRoom) {
        Send(s.id, Out::JoinFailed{Op::JoinRoom, ErrorCode::AlreadyInRoom, "already in a room"});
        return;
    }
    if (Redirected(s, m.name, Op::JoinRoom)) return;
    auto it = rooms_.find(m.name);
    // A missing room is reported before the ticket is looked at; joining by this request never
    // creates one.
    if (it == rooms_.end()) {
        Send(s.id, Out::JoinFailed{Op::JoinRoom, ErrorCode::RoomNotFound, ErrorName(ErrorCode::RoomNotFound)});
        return;
    }
    auto userId = AdmittedAs(s, m.name, m.ticket, Op::JoinRoom);
    if (userId) JoinExisting(s, *it->second, *userId, Op::JoinRoom);
}

std::optional<std::string> RoomCore::AdmittedAs(Session& s, const std::string& name, const std::string& ticket,
                                                Op request) {
    // For an unguarded room the ticket is ignored and the id from the hello counts.
    if (!settings_.tickets || !settings_.tickets->Guards(name)) return s.userId;
    std::string why;
    auto userId = settings_.tickets->Admit(ticket, name, why);
    if (!userId) Send(s.id, Out::JoinFailed{request, ErrorCode::TicketRefused, why});
    return userId;
}

// In a contest room a repeated user id is checked before fullness: with A and B inside, a second A
// gets TicketRefused, while C gets RoomFull. Inactive players count in both checks, so one who
// dropped out comes back by RejoinRoom, not by joining again.
ErrorCode RoomCore::RefusalOf(const Room& room, const std::string& userId) const {
    // A contest room's open flag keeps nobody out: only ticket holders get this far.
    if (room.Guarded()) return room.HasUser(userId) ? ErrorCode::TicketRefused : room.IsFull() ? ErrorCode::RoomFull : ErrorCode::Ok;
    return !room.Options().isOpen ? ErrorCode::RoomClosed : room.IsFull() ? ErrorCode::RoomFull : ErrorCode::Ok;
}

void RoomCore::JoinExisting(Session& s, Room& room, const std::string& userId, Op request) {
    if (ErrorCode code = RefusalOf(room, userId); code != ErrorCode::Ok) {
        const char* why = code == ErrorCode::TicketRefused ? "this player is already in the room" : ErrorName(code);
        Send(s.id, Out::JoinFailed{request, code, why});
        return;
    }
    Member& self = room.Add(s.id, userId, s.nickName, RandomToken());
    self.sessionRecord = &s;
    s.actor = self.info.actorNumber;
    // The others hear of the newcomer, who is left out because its own snapshot lists it already.
    SendToRoom(room, Out::PlayerEntered{self.info}, s.actor);
    Enter(s, room, false);
    // Happens when everyone else in the room is inactive. The newcomer's snapshot still shows
    // master 0, and MasterClientChanged follows it at once.
    if (room.Master() == 0) ChooseMaster(room);
}

void RoomCore::Handle(Session& s, const In::RejoinRoom& m, std::int64_t now) {
    if (!CheckName(s, m.name, now)) return;
    if (!IsValidName(m.token, settings_.maxNameBytes, true)) {
        Close(s, ErrorCode::InvalidName,
              "rejoin tokens are at most " + std::to_string(settings_.maxNameBytes) + " bytes of UTF-8", now);
        return;
    }
    if (s.stage == Stage::InRoom) {
        Send(s.id, Out::JoinFailed{Op::RejoinRoom, ErrorCode::AlreadyInRoom, "already in a room"});
        return;
    }
    if (Redirected(s, m.name, Op::RejoinRoom)) return;
    auto it = rooms_.find(m.name);
    Member* member = it == rooms_.end() ? nullptr : it->second->Find(m.actorNumber);
    // A missing room, an unknown actor and a wrong token all get the same answer. An empty stored
    // token matches nothing, not even an empty one sent by the client.
    if (!member || member->rejoinToken.empty() || member->rejoinToken != m.token) {
        Send(s.id, Out::JoinFailed{Op::RejoinRoom, ErrorCode::RejoinRefused, "no such player to rejoin"});
        return;
    }
    // From here neither the open flag, the player limit nor a ticket is asked for: the member has
    // been in the list all along, so no new place is taken.
    Room& room = *it->second;
    if (member->session != 0) {
        // The old connection has not been noticed dead yet: the rejoin replaces it.
        SessionId old = member->session;
        // Both sides are unlinked before Close, so that its Detach finds no room and returns.
        // Otherwise the others would be told the player went inactive or left, and the master role
        // could move.
        member->session = 0;
        member->sessionRecord = nullptr;
        if (auto o = sessions_.find(old); o != sessions_.end()) {
            o->second.room = nullptr;
            o->second.actor = 0;
            Close(o->second, ErrorCode::Replaced, "replaced by a rejoin", now);
        }
        member = room.Find(m.actorNumber);
    } else {
        // Announced before the session is attached below, so the returning player does not receive
        // its own activity message.
        member->info.isActive = true;
        SendToRoom(room, Out::PlayerActivity{m.actorNumber, true});
    }
    member->session = s.id;
    member->sessionRecord = &s;
    s.actor = m.actorNumber;
    // The member keeps its actor number and token, so the same pair works for a further rejoin.
    Enter(s, room, false);
    if (room.Master() == 0) ChooseMaster(room);
}

void RoomCore::Handle(Session& s, const In::LeaveRoom&, std::int64_t now) {
    if (s.stage != Stage::InRoom) {
        Send(s.id, Out::Error{Op::LeaveRoom, ErrorCode::NotInRoom, "not in a room"});
        return;
    }
    // Leaving on purpose gives up the seat even in a room with a TTL, so the old token no longer
    // works.
    Detach(s, now, false);
    Send(s.id, Out::LeftRoom{});
}

void RoomCore::Handle(Session& s, const In::RaiseEvent& m, std::int64_t) {
    if (!s.room) {
        Send(s.id, Out::Error{Op::RaiseEvent, ErrorCode::NotInRoom, "not in a room"});
        return;
    }
    Out::Event event{m.code, s.actor, m.content};
    // Built once and shared by all receivers. The sender does not get its own event back, and the
    // event is reported to output_ even when nobody else is there.
    ServerMessage message(event);
    SendToRoom(*s.room, message, s.actor);
    output_.EventRelayed(s.room->Name(), s.actor, m.code, m.content);
}

void RoomCore::Handle(Session& s, const In::SetMasterClient& m, std::int64_t) {
    Room* room = s.room;
    if (!room) {
        Send(s.id, Out::Error{Op::SetMasterClient, ErrorCode::NotInRoom, "not in a room"});
        return;
    }
    if (room->Master() != s.actor) {
        Send(s.id, Out::Error{Op::SetMasterClient, ErrorCode::NotMasterClient, "only the master client hands over"});
        return;
    }
    Member* target = room->Find(m.actorNumber);
    // An inactive player keeps its seat but has no connection, so it cannot take over the role.
    if (!target || !target->info.isActive) {
        Send(s.id, Out::Error{Op::SetMasterClient, ErrorCode::NoSuchPlayer, "no such active player"});
        return;
    }
    // Handing the role to oneself changes nothing and is not answered.
    if (m.actorNumber == room->Master()) return;
    room->SetMaster(m.actorNumber);
    SendToRoom(*room, Out::MasterClientChanged{m.actorNumber});
}

void RoomCore::Handle(Session& s, const In::SetRoomVisible& m, std::int64_t) {
    if (!s.room) {
        Send(s.id, Out::Error{Op::SetRoomVisible, ErrorCode::NotInRoom, "not in a room"});
        return;
    }
    s.room->SetVisible(m.value);
    // Both flags are sent whichever one changed, and the sender gets them too, as its
    // confirmation.
    SendToRoom(*s.room, Out::RoomPropertiesChanged{s.room->Options().isVisible, s.room->Options().isOpen});
}

void RoomCore::Handle(Session& s, const In::SetRoomOpen& m, std::int64_t) {
    if (!s.room) {
        Send(s.id, Out::Error{Op::SetRoomOpen, ErrorCode::NotInRoom, "not in a room"});
        return;
    }
    // Affects only later joins: members stay, rejoins do not look at the flag, and contest rooms
    // ignore it.
    s.room->SetOpen(m.value);
    SendToRoom(*s.room, Out::RoomPropertiesChanged{s.room->Options().isVisible, s.room->Options().isOpen});
}

void RoomCore::Handle(Session& s, const In::LoadScene& m, std::int64_t now) {
    // A malformed name closes the session, whereas the two checks below only report an error.
    if (!CheckName(s, m.name, now)) return;
    if (!s.room) {
        Send(s.id, Out::Error{Op::LoadScene, ErrorCode::NotInRoom, "not in a room"});
        return;
    }
    if (s.room->Master() != s.actor) {
        Send(s.id, Out::Error{Op::LoadScene, ErrorCode::NotMasterClient, "only the master client loads scenes"});
        return;
    }
    // Stored as well as sent, so players who arrive later find the scene in their snapshot. The
    // master who asked is left out of the broadcast.
    s.room->SetScene(m.name);
    SendToRoom(*s.room, Out::SceneLoad{m.name}, s.actor);
}

void RoomCore::Handle(Session& s, const In::Disconnect&, std::int64_t now) {
    // With Ok no Disconnected message is sent. Unlike LeaveRoom, this keeps the seat inactive when
    // the room has a TTL, so the player can still rejoin.
    Close(s, ErrorCode::Ok, {}, now);
}

}  // namespace Ludo::Room
