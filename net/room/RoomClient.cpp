/*
 * Turns a transport's bytes into the client's connection and room state, and turns the game's
 * commands into queued protocol messages. A command checks the current state, returns false if it
 * does not fit, and otherwise appends to one outbox; the state it asks for is mostly confirmed
 * only when the server's reply is handled. Poll sets the clock, delivers postponed reports, runs
 * the transport, checks for silence and flushes the outbox, in that order. A join is remembered
 * until it is answered, so it can be sent again after a redirect to another node. A lost
 * connection goes through EndConnection, which empties the room but keeps what a later rejoin
 * needs.
 */
#include "RoomClient.h"

#include <algorithm>

namespace Ludo::Net {

namespace In = Ludo::Room::In;
namespace Out = Ludo::Room::Out;

const char* ToString(ClientState state) {
    switch (state) {
    case ClientState::Disconnected: return "Disconnected";
    case ClientState::ConnectingToMaster: return "ConnectingToMaster";
    case ClientState::ConnectedToMaster: return "ConnectedToMaster";
    case ClientState::ConnectingToGameServer: return "ConnectingToGameServer";
    case ClientState::Joining: return "Joining";
    case ClientState::Joined: return "Joined";
    case ClientState::Leaving: return "Leaving";
    }
    // Reached only by a value outside the enumeration; the switch has no default.
    return "?";
}

const char* ToString(DisconnectCause cause) {
    switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
    case DisconnectCause::Exception: return "Exception";
    case DisconnectCause::ServerTimeout: return "ServerTimeout";
    case DisconnectCause::ClientTimeout: return "ClientTimeout";
    case DisconnectCause::DisconnectByServer: return "DisconnectByServer";
    case DisconnectCause::DisconnectByClient: return "DisconnectByClient";
    case DisconnectCause::InvalidApplication: return "InvalidApplication";
    case DisconnectCause::MaxConnectionsReached: return "MaxConnectionsReached";
    }
    return "?";
}

RoomClient::RoomClient() = default;
RoomClient::~RoomClient() = default;

// A listener added twice is still called once per report. The pointer is not owned, so a listener
// must be removed before it is destroyed.
void RoomClient::AddListener(RoomServiceListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void RoomClient::RemoveListener(RoomServiceListener* listener) { std::erase(listeners_, listener); }

// Calls every listener at once inside Poll, and otherwise stores the call for the next Poll, so
// that a command never calls back into the game before it has returned. A postponed call must own
// its data, which is why the lambdas passed here mostly capture copies.
template <class F>
void RoomClient::Report(F&& call) {
    auto run = [this, call = std::forward<F>(call)]() {
        // A listener may add or remove listeners while it is being called. Iterating over a copy
        // keeps the loop valid, and the lookup in the live list skips a listener removed by an
        // earlier one; one added meanwhile first hears the next report.
        auto snapshot = listeners_;
        for (auto* l : snapshot)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
    };
    if (inPoll_) run(); else Later(std::move(run));
}

void RoomClient::Poll(std::int64_t nowMs) {
    now_ = nowMs;
    inPoll_ = true;
    // A link opened between two Polls was stamped with the previous Poll's time. After a long
    // pause in polling that time could already be past the time-out, so the count restarts here.
    if (clockPending_) {
        lastHeardMs_ = now_;
        clockPending_ = false;
    }
    // Runs before the transport, so that the outcome of an earlier command, such as OnDisconnected
    // after Disconnect, is heard before any news of a connection opened since.
    while (!deferred_.empty()) {
        auto report = std::move(deferred_.front());
        deferred_.pop_front();
        report();
    }
    TransportPoll();
    bool connecting = state_ == ClientState::ConnectingToMaster || state_ == ClientState::ConnectingToGameServer;
    if (state_ != ClientState::Disconnected && (linkOpen_ || connecting)) {
        // The time-out also covers a link that is still opening. The comparison is strict: with
        // 10000 ms, a silence of exactly 10000 is tolerated and 10001 ends the connection. The
        // cause is chosen from linkOpen_ before EndConnection clears it.
        if (now_ - lastHeardMs_ > settings_.timeoutMs) {
            TransportClose(false);
            EndConnection(linkOpen_ ? DisconnectCause::ServerTimeout : DisconnectCause::ExceptionOnConnect);
        } else if (linkOpen_ && now_ - lastPingMs_ >= settings_.pingIntervalMs) {
            // The opening of the link sets lastPingMs_, so the first ping goes out one full
            // interval later.
            Queue(In::Ping{now_});
            lastPingMs_ = now_;
        }
    }
    // Comes last, so that pings, replies and whatever listeners asked for during this Poll leave
    // in the same frame.
    SendOutgoingCommands();
    inPoll_ = false;
}

void RoomClient::SendOutgoingCommands() {
    if (!linkOpen_ || outbox_.empty()) return;
    // One WebSocket message per batch, each within the server's size limit.
    std::size_t start = 0, end = 0;
    // Cuts only between whole messages. With a limit of 8192 and messages ending at 5000, 8000 and
    // 9000, the third would make 9000 bytes, so the first 8000 are sent and the last 1000 form the
    // next batch. A single message over the limit is not split: end equals start, so it goes out
    // in a batch of its own.
    for (std::size_t next : messageEnds_) {
        if (next - start > settings_.maxMessageBytes && end > start) {
            TransportSend(outbox_.substr(start, end - start));
            start = end;
        }
        end = next;
    }
    // When nothing was cut, the whole outbox is sent without copying it.
    if (start == 0 && end == outbox_.size()) TransportSend(outbox_);
    else TransportSend(outbox_.substr(start));
    outbox_.clear();
    messageEnds_.clear();
}

// The end offset must be recorded with each message, since SendOutgoingCommands finds the places
// where it may cut from these offsets alone.
void RoomClient::Queue(const Room::ClientMessage& message) {
    Room::EncodeClient(message, outbox_);
    messageEnds_.push_back(outbox_.size());
}

// Starts a link with an empty outbox, so nothing meant for the previous server reaches the new
// one. It leaves pending_ and the lobby alone, because a redirect and a reconnection carry them
// over to the new link.
void RoomClient::Open(const std::string& address, ClientState state) {
    currentAddress_ = address;
    state_ = state;
    linkOpen_ = false;
    serverCause_ = DisconnectCause::None;
    lastHeardMs_ = now_;
    clockPending_ = !inPoll_;
    outbox_.clear();
    messageEnds_.clear();
    TransportOpen(address);
}

// Keeps a copy of the settings, which ConnectToRegion and later links reuse. The region is only
// remembered for CurrentRegion; the address is the same for all.
bool RoomClient::ConnectUsingSettings(const AppSettings& settings) {
    if (state_ != ClientState::Disconnected || settings.serverAddress.empty()) return false;
    settings_ = settings;
    region_ = settings.fixedRegion;
    lastCause_ = DisconnectCause::None;
    Open(settings_.serverAddress, ClientState::ConnectingToMaster);
    return true;
}

bool RoomClient::ConnectToRegion(const std::string& region) {
    if (state_ != ClientState::Disconnected || settings_.serverAddress.empty()) return false;
    region_ = region;
    lastCause_ = DisconnectCause::None;
    Open(settings_.serverAddress, ClientState::ConnectingToMaster);
    return true;
}

void RoomClient::Disconnect() {
    if (state_ == ClientState::Disconnected) return;
    // The farewell has to be flushed before the transport closes, since EndConnection leaves the
    // link closed and the next Open empties the outbox.
    if (linkOpen_) {
        Queue(In::Disconnect{});
        SendOutgoingCommands();
    }
    TransportClose(true);
    EndConnection(DisconnectCause::DisconnectByClient);
}

// Stays true while following a redirect and while joining or leaving; IsConnectedAndReady is the
// narrower test for the two resting states.
bool RoomClient::IsConnected() const {
    return state_ != ClientState::Disconnected && state_ != ClientState::ConnectingToMaster;
}

bool RoomClient::IsConnectedAndReady() const {
    return state_ == ClientState::ConnectedToMaster || state_ == ClientState::Joined;
}

// Works only after a room has been named by an earlier join or rejoin. The request is not sent
// here: pending_ survives Open, and the Welcome of the new link sends it.
bool RoomClient::ReconnectAndRejoin() {
    if (state_ != ClientState::Disconnected || lastRoomName_.empty()) return false;
    pending_ = Pending::Rejoin;
    rejoinReconnects_ = true;
    lastCause_ = DisconnectCause::None;
    Open(lastRoomAddress_, ClientState::ConnectingToGameServer);
    return true;
}

// Asks over the present connection, so no new link is opened. The seat overwrites the remembered
// one, which is where SendPendingJoin reads the actor and the token.
bool RoomClient::RejoinRoom(const RoomSeat& seat) {
    if (!Ready() || seat.room.empty()) return false;
    pending_ = Pending::Rejoin;
    rejoinReconnects_ = false;
    lastRoomName_ = seat.room;
    lastActor_ = seat.actorNumber;
    lastRejoinToken_ = seat.rejoinToken;
    state_ = ClientState::Joining;
    SendPendingJoin();
    return true;
}

std::optional<RoomSeat> RoomClient::Seat() const {
    if (!InRoom()) return std::nullopt;
    return RoomSeat{room_.name, localActor_, lastRejoinToken_};
}

// Only asks; InLobby changes when the server's LobbyJoined arrives.
bool RoomClient::JoinLobby(const std::string& name) {
    if (!Ready()) return false;
    Queue(In::JoinLobby{name});
    return true;
}

bool RoomClient::LeaveLobby() {
    if (!inLobby_ || !linkOpen_) return false;
    Queue(In::LeaveLobby{});
    return true;
}

bool RoomClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    if (!Ready()) return false;
    pending_ = Pending::JoinOrCreate;
    pendingRoom_ = name;
    pendingOptions_ = options;
    // Leaving ConnectedToMaster at once makes Ready false, so a second join is refused until this
    // one is answered.
    state_ = ClientState::Joining;
    SendPendingJoin();
    return true;
}

bool RoomClient::JoinRoom(const std::string& name) {
    if (!Ready()) return false;
    pending_ = Pending::Join;
    pendingRoom_ = name;
    state_ = ClientState::Joining;
    SendPendingJoin();
    return true;
}

void RoomClient::SetJoinTicket(const std::string& room, const std::string& ticket) {
    ticketRoom_ = room;
    ticket_ = ticket;
}

// Also called from Welcome, so it must build the request from stored members only. The ticket is
// left empty when it was set for another room, and a rejoin proves itself with its token instead.
void RoomClient::SendPendingJoin() {
    const std::string ticket = pendingRoom_ == ticketRoom_ ? ticket_ : std::string();
    switch (pending_) {
    case Pending::JoinOrCreate: Queue(In::JoinOrCreateRoom{pendingRoom_, pendingOptions_, ticket}); break;
    case Pending::Join: Queue(In::JoinRoom{pendingRoom_, ticket}); break;
    case Pending::Rejoin: Queue(In::RejoinRoom{lastRoomName_, lastActor_, lastRejoinToken_}); break;
    case Pending::None: break;
    }
}

bool RoomClient::LeaveRoom() {
    if (!InRoom()) return false;
    Queue(In::LeaveRoom{});
    // InRoom turns false immediately, so no room command can follow the leave request; the room
    // data itself is cleared when LeftRoom arrives.
    state_ = ClientState::Leaving;
    return true;
}

// The local and master flags are computed from localActor_ and room_.masterActor at the time of
// the call, so these must be up to date before a player is converted for a report.
Player RoomClient::ToPlayer(const Room::PlayerInfo& info) const {
    return Player{info.actorNumber, info.userId, info.nickName, !info.isActive, info.actorNumber == localActor_,
                  info.actorNumber == room_.masterActor};
}

std::vector<Player> RoomClient::PlayerList() const {
    std::vector<Player> list;
    if (!InRoom()) return list;
    for (const auto& p : room_.players) list.push_back(ToPlayer(p));
    return list;
}

std::optional<Player> RoomClient::FindPlayer(std::int32_t actorNumber) const {
    for (const auto& p : room_.players)
        if (p.actorNumber == actorNumber) return ToPlayer(p);
    return std::nullopt;
}

// Relies on the players being sorted by actor number. With actors 1, 3 and 4, the next after 2 is
// 3 and the next after 4 is 1. The given actor need not be present, and a lone player is its own
// successor.
std::optional<Player> RoomClient::NextPlayer(std::int32_t actorNumber) const {
    if (room_.players.empty()) return std::nullopt;
    for (const auto& p : room_.players)
        if (p.actorNumber > actorNumber) return ToPlayer(p);
    return ToPlayer(room_.players.front());
}

std::optional<Player> RoomClient::LocalPlayer() const {
    return InRoom() ? FindPlayer(localActor_) : std::nullopt;
}

std::optional<Player> RoomClient::MasterClient() const {
    return InRoom() ? FindPlayer(room_.masterActor) : std::nullopt;
}

// The master stays the same locally until the server answers with MasterClientChanged.
bool RoomClient::SetMasterClient(std::int32_t actorNumber) {
    if (!IsMasterClient() || !FindPlayer(actorNumber)) return false;
    Queue(In::SetMasterClient{actorNumber});
    return true;
}

bool RoomClient::SetVisible(bool visible) {
    if (!InRoom()) return false;
    Queue(In::SetRoomVisible{visible});
    return true;
}

bool RoomClient::SetOpen(bool open) {
    if (!InRoom()) return false;
    Queue(In::SetRoomOpen{open});
    return true;
}

// The content is encoded on its own and travels as a byte string inside the message. Nothing is
// reported to the local listeners here.
bool RoomClient::RaiseEvent(std::uint8_t code, const RoomValue& content) {
    if (!InRoom()) return false;
    std::string bytes;
    Room::EncodeValue(content, bytes);
    Queue(In::RaiseEvent{code, bytes});
    return true;
}

// The local listeners get OnLoadScene whether or not scene sync is on. Only the master also tells
// the server and records the scene in the room.
bool RoomClient::LoadSceneForAll(const std::string& scene) {
    if (IsMasterClient()) {
        Queue(In::LoadScene{scene});
        room_.scene = scene;
    }
    Report([scene](RoomServiceListener& l) { l.OnLoadScene(scene); });
    return true;
}

// ---- from the transport ----

void RoomClient::OnTransportOpened() {
    linkOpen_ = true;
    lastHeardMs_ = lastPingMs_ = now_;
    // Hello is the first message on the link: Open emptied the outbox, and commands are refused in
    // the connecting states.
    Queue(In::Hello{settings_.appId, settings_.appVersion, settings_.userId, settings_.nickName});
    // A link made for a redirect or a reconnection is in ConnectingToGameServer and opens without
    // this report.
    if (state_ == ClientState::ConnectingToMaster) Report([](RoomServiceListener& l) { l.OnConnected(); });
    SendOutgoingCommands();
}

void RoomClient::OnTransportClosed(DisconnectCause cause) {
    if (state_ == ClientState::Disconnected) return;
    bool wasOpen = linkOpen_;
    linkOpen_ = false;
    // What the server announced before closing outranks the transport's own cause. Failing that, a
    // link that never opened counts as a failure to connect.
    if (serverCause_ != DisconnectCause::None) cause = serverCause_;
    else if (!wasOpen) cause = DisconnectCause::ExceptionOnConnect;
    EndConnection(cause);
}

// The first caller wins: the state check lets one OnDisconnected through per connection. The last
// room's address, name, actor and token are deliberately left in place for ReconnectAndRejoin.
void RoomClient::EndConnection(DisconnectCause cause) {
    if (state_ == ClientState::Disconnected) return;
    state_ = ClientState::Disconnected;
    linkOpen_ = false;
    lastCause_ = cause;
    inLobby_ = false;
    lobby_.clear();
    pending_ = Pending::None;
    room_ = {};
    localActor_ = 0;
    Report([cause](RoomServiceListener& l) { l.OnDisconnected(cause); });
}

void RoomClient::OnTransportBytes(std::string_view bytes) {
    lastHeardMs_ = now_;
    std::size_t offset = 0;
    // One batch may hold several messages. Handling one can close or replace the link, by a
    // redirect or by a listener calling Disconnect, and the rest of the old link's bytes are then
    // dropped.
    while (offset < bytes.size() && linkOpen_) {
        Room::ServerMessage message;
        if (Room::DecodeServer(bytes, offset, message, zone_) != ErrorCode::Ok) {
            TransportClose(false);
            EndConnection(DisconnectCause::Exception);
            break;
        }
        Handle(message);
    }
    // Every decode of the batch uses this zone, so it is released only after the last message has
    // been handled.
    zone_.clear();
}

void RoomClient::Handle(const Room::Out::Welcome& m) {
    settings_.userId = m.userId;  // kept, so that a rejoin presents the same user
    // A pending join means this link was opened to carry it out, so the join goes straight out and
    // OnConnectedToMaster is not reported. The lobby request is queued first, and its reply is
    // counted so that listeners do not hear of a second entry.
    if (pending_ != Pending::None) {
        if (inLobby_) {
            ++quietLobbyReplies_;
            Queue(In::JoinLobby{lobby_});
        }
        state_ = ClientState::Joining;
        SendPendingJoin();
        return;
    }
    state_ = ClientState::ConnectedToMaster;
    Report([](RoomServiceListener& l) { l.OnConnectedToMaster(); });
}

void RoomClient::Handle(const Room::Out::JoinedRoom& m) {
    bool created = m.created;
    room_ = m.room;
    localActor_ = m.localActor;
    state_ = ClientState::Joined;
    pending_ = Pending::None;
    // The current address is that of the node reached after any redirect, so a reconnection goes
    // directly there.
    lastRoomAddress_ = currentAddress_;
    lastRoomName_ = m.room.name;
    lastRejoinToken_ = m.rejoinToken;
    lastActor_ = m.localActor;
    if (created) Report([](RoomServiceListener& l) { l.OnCreatedRoom(); });
    Report([](RoomServiceListener& l) { l.OnJoinedRoom(); });
    // Read after the reports on purpose: if a listener disconnected during them, room_ is empty
    // and no scene is loaded.
    if (autoSyncScene_ && !room_.scene.empty()) {
        std::string scene = room_.scene;
        Report([scene](RoomServiceListener& l) { l.OnLoadScene(scene); });
    }
}

void RoomClient::Handle(const Room::Out::Redirect& m) {
    if (pending_ == Pending::None) return;
    std::string host = m.host.empty() ? CurrentHost() : m.host;
    TransportClose(true);
    // The lobby is entered again, quietly, on the node that hosts the room.
    bool lobby = inLobby_;
    // The node's other ports speak what this one does: a wss:// service redirects to wss://.
    std::string scheme = currentAddress_.rfind("wss://", 0) == 0 ? "wss://" : "ws://";
    Open(scheme + host + ":" + std::to_string(m.port), ClientState::ConnectingToGameServer);
    inLobby_ = lobby;
}

void RoomClient::Handle(const Room::ServerMessage& message) {
    // The three larger messages have overloads of their own, chosen by exact type; the others are
    // handled in place.
    std::visit([this](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Out::Welcome> || std::is_same_v<T, Out::JoinedRoom> ||
                      std::is_same_v<T, Out::Redirect>) {
            Handle(m);
        } else if constexpr (std::is_same_v<T, Out::LobbyJoined>) {
            inLobby_ = true;
            lobby_ = m.name;
            if (quietLobbyReplies_ > 0) {
                --quietLobbyReplies_;
                return;
            }
            Report([](RoomServiceListener& l) { l.OnJoinedLobby(); });
        } else if constexpr (std::is_same_v<T, Out::LobbyLeft>) {
            inLobby_ = false;
            lobby_.clear();
            Report([](RoomServiceListener& l) { l.OnLeftLobby(); });
        } else if constexpr (std::is_same_v<T, Out::JoinFailed>) {
            // A refused reconnection is back on the master server; a seat asked for from there never left it.
            bool wasRejoin = pending_ == Pending::Rejoin && rejoinReconnects_;
            // Cleared before the report, so that a listener can start another join from inside
            // OnJoinRoomFailed.
            pending_ = Pending::None;
            state_ = ClientState::ConnectedToMaster;
            Report([code = m.code, text = m.message](RoomServiceListener& l) { l.OnJoinRoomFailed(code, text); });
            if (wasRejoin) Report([](RoomServiceListener& l) { l.OnConnectedToMaster(); });
        } else if constexpr (std::is_same_v<T, Out::LeftRoom>) {
            state_ = ClientState::ConnectedToMaster;
            room_ = {};
            localActor_ = 0;
            Report([](RoomServiceListener& l) { l.OnLeftRoom(); });
            Report([](RoomServiceListener& l) { l.OnConnectedToMaster(); });
        } else if constexpr (std::is_same_v<T, Out::PlayerEntered>) {
            // Inserts before the first higher actor number, which keeps the order NextPlayer
            // needs: 3 entering 1, 2, 4 lands before 4, and the highest goes to the end.
            auto at = std::find_if(room_.players.begin(), room_.players.end(),
                                   [&](const auto& p) { return p.actorNumber > m.player.actorNumber; });
            room_.players.insert(at, m.player);
            Report([p = ToPlayer(m.player)](RoomServiceListener& l) { l.OnPlayerEnteredRoom(p); });
        } else if constexpr (std::is_same_v<T, Out::PlayerActivity>) {
            for (auto& p : room_.players)
                if (p.actorNumber == m.actorNumber) {
                    p.isActive = m.isActive;
                    Report([player = ToPlayer(p)](RoomServiceListener& l) { l.OnPlayerActivityChanged(player); });
                }
        } else if constexpr (std::is_same_v<T, Out::PlayerLeft>) {
            // Copied before the erase, because the report still describes the player. An unknown
            // actor is not reported.
            auto gone = FindPlayer(m.actorNumber);
            std::erase_if(room_.players, [&](const auto& p) { return p.actorNumber == m.actorNumber; });
            if (gone) Report([p = *gone](RoomServiceListener& l) { l.OnPlayerLeftRoom(p); });
        } else if constexpr (std::is_same_v<T, Out::MasterClientChanged>) {
            // Set before the lookup, so that the reported player already carries the master flag.
            room_.masterActor = m.actorNumber;
            if (auto master = FindPlayer(m.actorNumber))
                Report([p = *master](RoomServiceListener& l) { l.OnMasterClientSwitched(p); });
        } else if constexpr (std::is_same_v<T, Out::RoomPropertiesChanged>) {
            room_.options.isVisible = m.isVisible;
            room_.options.isOpen = m.isOpen;
            Report([](RoomServiceListener& l) { l.OnRoomPropertiesUpdate(); });
        } else if constexpr (std::is_same_v<T, Out::Event>) {
            RoomEvent event{m.code, m.sender, {}};
            if (!Room::DecodeValue(m.content, event.content)) return;  // wrong shape: dropped
            // The event can be captured by reference because messages are handled inside Poll,
            // where Report makes its calls before returning.
            Report([&event](RoomServiceListener& l) { l.OnEvent(event); });
        } else if constexpr (std::is_same_v<T, Out::SceneLoad>) {
            // Recorded even with scene sync off; the setting only decides whether listeners are
            // told.
            room_.scene = m.name;
            if (autoSyncScene_) Report([scene = m.name](RoomServiceListener& l) { l.OnLoadScene(scene); });
        } else if constexpr (std::is_same_v<T, Out::Error>) {
            Report([code = m.code, text = m.message](RoomServiceListener& l) { l.OnError(code, text); });
        } else if constexpr (std::is_same_v<T, Out::Disconnected>) {
            // Only notes the reason. The state changes when the transport reports the close, and
            // OnTransportClosed then uses this cause.
            serverCause_ = m.code == ErrorCode::ClientTimeout        ? DisconnectCause::ClientTimeout
                           : m.code == ErrorCode::UnknownApplication ? DisconnectCause::InvalidApplication
                           : m.code == ErrorCode::ServerFull         ? DisconnectCause::MaxConnectionsReached
                                                                     : DisconnectCause::DisconnectByServer;
        }
        // Pong and Heartbeat only keep the link alive.
    }, message);
}

}  // namespace Ludo::Net
