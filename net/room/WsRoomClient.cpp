#include <utility>  // before Asio: its awaitable.hpp needs std::exchange

#include "WsRoomClient.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

namespace Ludo::Net {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {
struct Address {
    std::string host, port, path;
};
bool ParseWsAddress(const std::string& text, Address& out) {
    const std::string scheme = "ws://";
    if (text.rfind(scheme, 0) != 0) return false;
    std::string rest = text.substr(scheme.size());
    auto slash = rest.find('/');
    out.path = slash == std::string::npos ? "/" : rest.substr(slash);
    std::string hostPort = rest.substr(0, slash);
    if (!hostPort.empty() && hostPort.front() == '[') {  // [::1]:port
        auto close = hostPort.find(']');
        if (close == std::string::npos || close + 1 >= hostPort.size() || hostPort[close + 1] != ':') return false;
        out.host = hostPort.substr(1, close - 1);
        out.port = hostPort.substr(close + 2);
    } else {
        auto colon = hostPort.rfind(':');
        if (colon == std::string::npos) return false;
        out.host = hostPort.substr(0, colon);
        out.port = hostPort.substr(colon + 1);
    }
    return !out.host.empty() && !out.port.empty();
}
}  // namespace

// One connection attempt; handlers of an abandoned link find it detached.
struct WsRoomClient::Link : std::enable_shared_from_this<Link> {
    Link(WsRoomClient& owner, net::io_context& ioc) : owner(&owner), resolver(ioc), ws(ioc) {}

    WsRoomClient* owner;  // null once abandoned
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> ws;
    Address address;
    beast::flat_buffer in;
    std::string writing;
    std::deque<std::string> queued;  // one WebSocket message each
    bool open = false, busy = false, lost = false, closeAfterWrite = false;

    void Start() {
        resolver.async_resolve(address.host, address.port,
                               [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                                   if (!self->owner) return;
                                   if (ec) return self->Fail(DisconnectCause::ExceptionOnConnect);
                                   beast::get_lowest_layer(self->ws).expires_after(std::chrono::seconds(10));
                                   beast::get_lowest_layer(self->ws).async_connect(
                                       r, [self](beast::error_code ec, const tcp::endpoint&) { self->OnConnect(ec); });
                               });
    }

    void OnConnect(beast::error_code ec) {
        if (!owner) return;
        if (ec) return Fail(DisconnectCause::ExceptionOnConnect);
        beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ec);
        beast::get_lowest_layer(ws).expires_never();
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws.binary(true);
        ws.auto_fragment(false);
        ws.async_handshake(address.host, address.path, [self = shared_from_this()](beast::error_code ec) {
            if (!self->owner) return;
            if (ec) return self->Fail(DisconnectCause::ExceptionOnConnect);
            self->open = true;
            self->owner->OnTransportOpened();
            self->Read();
        });
    }

    void Read() {
        ws.async_read(in, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!self->owner) return;
            if (ec) {
                if (self->lost) return;  // a lost network reports nothing; the heartbeat will
                bool byServer = ec == websocket::error::closed;
                return self->Fail(byServer ? DisconnectCause::DisconnectByServer : DisconnectCause::Exception);
            }
            if (!self->lost) {
                auto data = self->in.cdata();
                self->owner->OnTransportBytes(std::string_view(static_cast<const char*>(data.data()), data.size()));
            }
            self->in.consume(self->in.size());
            if (self->owner) self->Read();
        });
    }

    void Send(const std::string& bytes) {
        if (lost) return;
        queued.push_back(bytes);
        Flush();
    }

    void Flush() {
        if (busy || queued.empty() || !open) return;
        busy = true;
        writing = std::move(queued.front());
        queued.pop_front();
        ws.async_write(net::buffer(writing), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->busy = false;
            self->writing.clear();
            if (!self->owner) {
                if (self->closeAfterWrite) self->CloseHandshake();
                return;
            }
            if (ec) return self->Fail(DisconnectCause::Exception);
            self->Flush();
        });
    }

    void Fail(DisconnectCause cause) {
        auto* o = owner;
        Abandon(false);
        if (o) o->OnTransportClosed(cause);
    }

    void CloseHandshake() {
        ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws).socket().close(ignored);
        });
    }

    void Abandon(bool graceful) {
        owner = nullptr;
        if (graceful && open && !lost) {
            // Whatever is being written (a goodbye) goes out before the close frame.
            if (busy) closeAfterWrite = true;
            else CloseHandshake();
            return;
        }
        beast::error_code ignored;
        resolver.cancel();
        beast::get_lowest_layer(ws).socket().close(ignored);
    }
};

struct WsRoomClient::Impl {
    net::io_context ioc{1};
    std::shared_ptr<Link> link;
};

WsRoomClient::WsRoomClient() : impl_(std::make_unique<Impl>()) {}

WsRoomClient::~WsRoomClient() {
    if (impl_->link) impl_->link->Abandon(false);
    impl_->link.reset();
    impl_->ioc.poll();  // let the abandoned handlers finish
}

void WsRoomClient::SimulateNetworkLoss(bool lost) {
    if (impl_->link) impl_->link->lost = lost;
}

void WsRoomClient::TransportOpen(const std::string& address) {
    if (impl_->link) impl_->link->Abandon(false);
    impl_->link = std::make_shared<Link>(*this, impl_->ioc);
    if (!ParseWsAddress(address, impl_->link->address)) {
        // Reported at the next Poll, like any failure to connect.
        auto link = impl_->link;
        net::post(impl_->ioc, [link] { link->Fail(DisconnectCause::ExceptionOnConnect); });
        return;
    }
    impl_->link->Start();
}

void WsRoomClient::TransportSend(const std::string& bytes) {
    if (impl_->link) impl_->link->Send(bytes);
}

void WsRoomClient::TransportClose(bool graceful) {
    if (impl_->link) impl_->link->Abandon(graceful);
    impl_->link.reset();
}

void WsRoomClient::TransportPoll() {
    impl_->ioc.restart();
    impl_->ioc.poll();
}

std::string WsRoomClient::CurrentHost() const {
    if (!impl_->link) return "127.0.0.1";
    const auto& host = impl_->link->address.host;
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace Ludo::Net
