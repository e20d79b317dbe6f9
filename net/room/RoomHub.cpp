/*
 * Connects room clients to a room server core inside one process, with no sockets. Each client's
 * link has a queue per direction, and items wait there for a set number of frames to imitate
 * latency. Step advances the frame, feeds due client bytes to the core and ticks it; the core's
 * answers come back through Output into the links. A client collects them in its own Poll, so both
 * Step and the clients' Poll must be called for traffic to flow. Cut imitates broken connections.
 */
#include "RoomHub.h"

#include <deque>

namespace Ludo::Net {

struct RoomHub::Link {
    enum class Kind { Open, Bytes, Close };
    struct Item {
        std::int64_t dueFrame;
        Kind kind;
        std::string bytes;
        DisconnectCause cause = DisconnectCause::DisconnectByServer;
    };
    std::uint64_t id = 0;
    HubRoomClient* client = nullptr;
    Room::SessionId session = 0;   // 0 once the core let go
    CutMode cut = CutMode::None;
    std::deque<Item> toServer, toClient;
};

struct RoomHub::Output final : Room::CoreOutput {
    RoomHub* hub = nullptr;
    void Send(Room::SessionId session, const Room::ServerMessage& message) override { hub->Sent(session, message); }
    void Close(Room::SessionId session, Room::ErrorCode why) override { hub->Closed(session, why); }
};

// The core needs its output at construction, so Output is made first and learns its hub only in
// the body. The core must not send anything before that.
RoomHub::RoomHub(Room::CoreSettings settings)
    : output_(std::make_unique<Output>()), core_(std::move(settings), *output_) {
    output_->hub = this;
}

// Clients may outlive the hub. Clearing their link keeps their destructors from calling into it.
RoomHub::~RoomHub() {
    for (auto& [id, link] : links_)
        if (link->client) link->client->link_ = nullptr;
}

std::unique_ptr<HubRoomClient> RoomHub::CreateClient() { return std::make_unique<HubRoomClient>(*this); }

RoomHub::Link* RoomHub::Attach(HubRoomClient& client) {
    auto link = std::make_unique<Link>();
    link->id = nextLink_++;
    link->client = &client;
    link->session = core_.Open(now_);
    // With a latency of 2, a link attached in frame 10 opens for the client in frame 12.
    link->toClient.push_back({frame_ + latencyFrames_, Link::Kind::Open, {}});
    Link* raw = link.get();
    links_[raw->id] = std::move(link);
    return raw;
}

// Destroys the link, so the caller must drop or replace its own pointer afterwards.
void RoomHub::Detach(Link& link) {
    if (link.session) core_.Dropped(link.session, now_);
    links_.erase(link.id);
}

void RoomHub::ToServer(Link& link, std::string bytes) {
    if (link.cut == CutMode::Silent || link.cut == CutMode::Mute) return;
    link.toServer.push_back({frame_ + latencyFrames_, Link::Kind::Bytes, std::move(bytes)});
}

void RoomHub::Sent(Room::SessionId session, const Room::ServerMessage& message) {
    for (auto& [id, link] : links_) {
        if (link->session != session) continue;
        if (link->cut == CutMode::Silent || link->cut == CutMode::Deaf) return;
        // Messages due in the same frame travel together, as one WebSocket message would.
        auto due = frame_ + latencyFrames_;
        // Bytes are added only to the last item, and only if it is of the same frame and kind, so
        // nothing overtakes an Open or Close already queued.
        if (link->toClient.empty() || link->toClient.back().dueFrame != due ||
            link->toClient.back().kind != Link::Kind::Bytes)
            link->toClient.push_back({due, Link::Kind::Bytes, {}});
        Room::EncodeServer(message, link->toClient.back().bytes);
        return;
    }
}

void RoomHub::Closed(Room::SessionId session, Room::ErrorCode) {
    for (auto& [id, link] : links_) {
        if (link->session != session) continue;
        link->session = 0;
        // A client cut off in this direction isn't told of the close and has to find out by its
        // own time-out.
        if (link->cut != CutMode::Silent && link->cut != CutMode::Deaf)
            link->toClient.push_back({frame_ + latencyFrames_, Link::Kind::Close, {}});
        return;
    }
}

void RoomHub::Step(std::int64_t nowMs) {
    ++frame_;
    now_ = nowMs;
    // The ids are copied and looked up again, so a change to links_ while the core works cannot
    // break the loop.
    std::vector<std::uint64_t> ids;
    for (auto& [id, link] : links_) ids.push_back(id);
    for (auto id : ids) {
        auto it = links_.find(id);
        if (it == links_.end()) continue;
        Link& link = *it->second;
        while (!link.toServer.empty() && link.toServer.front().dueFrame <= frame_ && link.session) {
            std::string bytes = std::move(link.toServer.front().bytes);
            link.toServer.pop_front();
            std::size_t offset = 0;
            // The core may close the session while handling a message; the rest of the batch is
            // then dropped.
            while (offset < bytes.size() && link.session) {
                Room::ClientMessage message;
                auto code = Room::DecodeClient(bytes, offset, message, zone_);
                if (code != Room::ErrorCode::Ok) {
                    core_.Fail(link.session, code, Room::ErrorName(code), now_);
                    break;
                }
                core_.Receive(link.session, message, now_);
            }
            zone_.clear();
        }
    }
    core_.Tick(now_);
}

// Silent stops both directions, Mute what the client sends and Deaf what it receives. Items
// already under way are lost too, and returning to None does not bring them back.
void RoomHub::Cut(HubRoomClient& client, CutMode mode) {
    Link* link = client.link_;
    if (!link) return;
    link->cut = mode;
    if (mode == CutMode::Silent || mode == CutMode::Deaf) link->toClient.clear();
    if (mode == CutMode::Silent || mode == CutMode::Mute) link->toServer.clear();
    if (mode == CutMode::Break) {
        // The core is told before the queue is cleared, so anything it sends in answer is
        // discarded and the Close, due without latency, is all the client gets.
        if (link->session) core_.Dropped(link->session, now_);
        link->session = 0;
        link->toClient.clear();
        link->toClient.push_back({frame_, Link::Kind::Close, {}, DisconnectCause::Exception});
    }
}

void RoomHub::Kick(HubRoomClient& client) {
    if (client.link_ && client.link_->session)
        core_.Fail(client.link_->session, Room::ErrorCode::ServerShutdown, "removed by the server", now_);
}

HubRoomClient::~HubRoomClient() {
    if (link_) hub_.Detach(*link_);
}

// The address is ignored, as there is just one hub to reach. Detaching the old link first ends its
// session in the core.
void HubRoomClient::TransportOpen(const std::string&) {
    if (link_) hub_.Detach(*link_);
    link_ = hub_.Attach(*this);
}

void HubRoomClient::TransportSend(const std::string& bytes) {
    if (link_) hub_.ToServer(*link_, bytes);
}

void HubRoomClient::TransportClose(bool) {
    if (link_) hub_.Detach(*link_);
    link_ = nullptr;
}

void HubRoomClient::TransportPoll() {
    // link_ is tested anew each round and the item is taken out first, because a callback may
    // close or replace the link.
    while (link_ && !link_->toClient.empty() && link_->toClient.front().dueFrame <= hub_.Frame()) {
        auto item = std::move(link_->toClient.front());
        link_->toClient.pop_front();
        switch (item.kind) {
        case RoomHub::Link::Kind::Open:
            OnTransportOpened();
            break;
        case RoomHub::Link::Kind::Bytes:
            OnTransportBytes(item.bytes);
            break;
        case RoomHub::Link::Kind::Close: {
            hub_.Detach(*link_);
            // Cleared before the report: a listener may reconnect from it, and clearing afterwards
            // would lose the new link.
            link_ = nullptr;
            OnTransportClosed(item.cause);
            break;
        }
        }
    }
}

}  // namespace Ludo::Net
