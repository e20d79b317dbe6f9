// The room service over the browser's own WebSocket (emscripten/websocket.h): the same
// WsRoomClient, for the browser build. The browser makes the connection and checks a
// wss:// server's certificate against its own authorities and the host name (no pin can
// be set from a page). What the socket reports between frames waits here for the next
// TransportPoll, so every report still happens inside Poll.
#include "net/room/WsRoomClient.h"

#include <emscripten/websocket.h>

#include <deque>
#include <string>

#include "net/room/RoomAddress.h"
#include "runtime/platform/Log.h"

namespace Ludo::Net {

namespace {

struct SocketNews {
    enum class Kind { Opened, Bytes, Closed } kind;
    std::string bytes;
    DisconnectCause cause = DisconnectCause::None;
};

}  // namespace

struct WsRoomClient::Link {
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    RoomAddress address;
    std::deque<SocketNews> news;  // what happened since the last TransportPoll
    bool open = false, lost = false, ended = false;

    static EM_BOOL Opened(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        auto* link = static_cast<Link*>(self);
        link->open = true;
        link->news.push_back({SocketNews::Kind::Opened});
        return EM_TRUE;
    }
    static EM_BOOL Message(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
        auto* link = static_cast<Link*>(self);
        if (link->lost || e->isText) return EM_TRUE;  // the protocol is binary messages only
        link->news.push_back({SocketNews::Kind::Bytes, std::string(reinterpret_cast<const char*>(e->data), e->numBytes)});
        return EM_TRUE;
    }
    static EM_BOOL Error(int, const EmscriptenWebSocketErrorEvent*, void* self) {
        // The close event follows and says more; before the link opened, it is the end.
        auto* link = static_cast<Link*>(self);
        if (!link->open) link->End(DisconnectCause::ExceptionOnConnect);
        return EM_TRUE;
    }
    static EM_BOOL Closed(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
        auto* link = static_cast<Link*>(self);
        if (link->lost) return EM_TRUE;  // a lost network reports nothing; the heartbeat will
        if (!link->open) link->End(DisconnectCause::ExceptionOnConnect);
        else link->End(e->wasClean ? DisconnectCause::DisconnectByServer : DisconnectCause::Exception);
        return EM_TRUE;
    }

    void End(DisconnectCause cause) {
        if (ended) return;
        ended = true;
        news.push_back({SocketNews::Kind::Closed, {}, cause});
    }

    // Closes the socket and detaches its callbacks at once (the close event would come
    // later), so nothing reaches this link once it is gone.
    void Drop(bool graceful) {
        if (!socket) return;
        if (graceful && open) emscripten_websocket_close(socket, 1000, "bye");
        else emscripten_websocket_close(socket, 0, nullptr);
        emscripten_websocket_delete(socket);
        socket = 0;
    }
};

struct WsRoomClient::Impl {
    std::unique_ptr<Link> link;
};

WsRoomClient::WsRoomClient() : impl_(std::make_unique<Impl>()) {}

WsRoomClient::~WsRoomClient() {
    if (impl_->link) impl_->link->Drop(false);
}

void WsRoomClient::SimulateNetworkLoss(bool lost) {
    if (impl_->link) impl_->link->lost = lost;
}

void WsRoomClient::TransportOpen(const std::string& address) {
    if (impl_->link) impl_->link->Drop(false);
    impl_->link = std::make_unique<Link>();
    Link& link = *impl_->link;
    std::string refusal;
    if (!ParseRoomAddress(address, link.address)) refusal = "not a ws:// or wss:// address with a host and a port";
    else if (!link.address.secure && !IsLoopbackHost(link.address.host))
        refusal = "ws:// is for loopback addresses only; use wss://";
    if (refusal.empty()) {
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = address.c_str();
        attributes.protocols = nullptr;
        attributes.createOnMainThread = EM_TRUE;
        EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
        if (socket <= 0) {
            refusal = "the browser refused the address";
        } else {
            link.socket = socket;
            emscripten_websocket_set_onopen_callback(socket, &link, &Link::Opened);
            emscripten_websocket_set_onmessage_callback(socket, &link, &Link::Message);
            emscripten_websocket_set_onerror_callback(socket, &link, &Link::Error);
            emscripten_websocket_set_onclose_callback(socket, &link, &Link::Closed);
            return;
        }
    }
    Runtime::Log::Error("WsRoomClient :: " + address + " refused: " + refusal);
    link.End(DisconnectCause::ExceptionOnConnect);  // reported at the next Poll
}

void WsRoomClient::TransportSend(const std::string& bytes) {
    Link* link = impl_->link.get();
    if (!link || !link->socket || !link->open || link->lost) return;
    emscripten_websocket_send_binary(link->socket, const_cast<char*>(bytes.data()), bytes.size());
}

void WsRoomClient::TransportClose(bool graceful) {
    if (impl_->link) impl_->link->Drop(graceful);
    impl_->link.reset();
}

void WsRoomClient::TransportPoll() {
    // A report may open, close or replace the link: take one piece of news at a time.
    while (impl_->link && !impl_->link->news.empty()) {
        Link* link = impl_->link.get();
        SocketNews n = std::move(link->news.front());
        link->news.pop_front();
        switch (n.kind) {
            case SocketNews::Kind::Opened: OnTransportOpened(); break;
            case SocketNews::Kind::Bytes: OnTransportBytes(n.bytes); break;
            case SocketNews::Kind::Closed:
                link->Drop(false);
                impl_->link.reset();
                OnTransportClosed(n.cause);
                break;
        }
    }
}

std::string WsRoomClient::CurrentHost() const {
    if (!impl_->link) return "127.0.0.1";
    const auto& host = impl_->link->address.host;
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace Ludo::Net
