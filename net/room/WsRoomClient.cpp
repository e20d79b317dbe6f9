#include <utility>  // before Asio: its awaitable.hpp needs std::exchange

#include "WsRoomClient.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <optional>

#include "net/room/RoomAddress.h"
#include "net/room/RoomTls.h"
#include "runtime/platform/Log.h"

namespace Ludo::Net {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using PlainWs = websocket::stream<beast::tcp_stream>;
using SecureWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

namespace {
void LogRefusal(const std::string& address, const std::string& why) {
    Runtime::Log::Error("WsRoomClient :: " + address + " refused: " + why);
}
}  // namespace

// One connection attempt; handlers of an abandoned link find it detached.
struct WsRoomClient::Link : std::enable_shared_from_this<Link> {
    Link(WsRoomClient& owner, net::io_context& ioc) : owner(&owner), resolver(ioc) {}

    WsRoomClient* owner;  // null once abandoned
    tcp::resolver resolver;
    // Declared ahead of `secure` because members are destroyed in reverse order, so the stream
    // goes first.
    std::shared_ptr<net::ssl::context> tls;  // outlives the stream that uses it
    std::optional<PlainWs> plain;            // ws://
    std::optional<SecureWs> secure;          // wss://
    RoomAddress address;
    std::string text;  // the address as configured, for the log
    std::string pin;   // empty: the system's authorities and the host name
    beast::flat_buffer in;
    // The message in flight. async_write refers to this buffer without copying it, so it must stay
    // unchanged until the write completes.
    std::string writing;
    std::deque<std::string> queued;  // one WebSocket message each
    // `open` is set once the upgrade succeeds, `busy` while a write is pending. `lost` imitates a
    // dead network, and `closeAfterWrite` postpones the close handshake until the pending write is
    // done.
    bool open = false, busy = false, lost = false, closeAfterWrite = false;

    // Runs `f` on whichever WebSocket stream this link uses.
    template <class F> void Ws(F&& f) {
        // TransportOpen fills exactly one of the two streams before Start. A refused address
        // leaves both empty, so neither this nor Tcp may be used on such a link.
        if (secure) f(*secure);
        else f(*plain);
    }
    beast::tcp_stream& Tcp() { return secure ? beast::get_lowest_layer(*secure) : beast::get_lowest_layer(*plain); }

    void Start() {
        resolver.async_resolve(address.host, address.port,
                               [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                                   self->OnResolve(ec, std::move(r));
                               });
    }

    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        // Abandon may have run while the operation was pending. The captured pointer keeps the
        // link itself valid, but there is no longer a client to report to.
        if (!owner) return;
        if (ec) return Fail(DisconnectCause::ExceptionOnConnect);
        std::vector<tcp::endpoint> endpoints;
        for (const auto& entry : results)
            // A plain link never leaves the machine, whatever the name resolved to.
            if (secure || entry.endpoint().address().is_loopback()) endpoints.push_back(entry.endpoint());
        if (endpoints.empty()) {
            LogRefusal(text, "ws:// is for loopback addresses only; use wss://");
            return Fail(DisconnectCause::ExceptionOnConnect);
        }
        // One deadline of ten seconds covers the TCP connect and the TLS handshake together; name
        // resolution is already over by now.
        Tcp().expires_after(std::chrono::seconds(10));
        Tcp().async_connect(endpoints, [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
            self->OnConnect(ec);
        });
    }

    void OnConnect(beast::error_code ec) {
        if (!owner) return;
        if (ec) return Fail(DisconnectCause::ExceptionOnConnect);
        // Small messages leave at once instead of being held back to be merged. A failure to set
        // this is ignored, since the connection works without it.
        Tcp().socket().set_option(tcp::no_delay(true), ec);
        if (!secure) return Upgrade();
        std::string error;
        // Must come before the handshake, which sends the server name and applies the verification
        // settings made here.
        if (!RoomTls::PrepareConnection(secure->next_layer().native_handle(), address.host, !pin.empty(), error)) {
            LogRefusal(text, error);
            return Fail(DisconnectCause::ExceptionOnConnect);
        }
        secure->next_layer().async_handshake(net::ssl::stream_base::client, [self = shared_from_this()](beast::error_code ec) {
            self->OnTlsHandshake(ec);
        });
    }

    void OnTlsHandshake(beast::error_code ec) {
        if (!owner) return;
        if (ec) {
            LogRefusal(text, "the TLS handshake failed (" + ec.message() + ")");
            return Fail(DisconnectCause::ExceptionOnConnect);
        }
        // With a pin the handshake accepted whatever certificate was offered, so this comparison
        // has to pass before Upgrade sends the first request.
        if (!pin.empty() && !RoomTls::CarriesPinnedKey(secure->next_layer().native_handle(), pin)) {
            LogRefusal(text, "the server's certificate does not carry the pinned key (room.pinned_key)");
            return Fail(DisconnectCause::ExceptionOnConnect);
        }
        Upgrade();
    }

    void Upgrade() {
        // The WebSocket stream runs its own timers from here on, and the ten-second deadline would
        // otherwise cut a healthy connection.
        Tcp().expires_never();
        Ws([this](auto& ws) {
            // The suggested client settings limit the opening and closing handshakes but set no
            // idle limit, so a silent server is not noticed at this level.
            ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
            ws.binary(true);
            ws.auto_fragment(false);
            ws.async_handshake(address.host, address.path, [self = shared_from_this()](beast::error_code ec) {
                if (!self->owner) return;
                if (ec) return self->Fail(DisconnectCause::ExceptionOnConnect);
                // Set before the report, so that a message sent from inside OnTransportOpened is
                // written at once instead of staying in the queue.
                self->open = true;
                self->owner->OnTransportOpened();
                self->Read();
            });
        });
    }

    void Read() {
        Ws([this](auto& ws) {
            ws.async_read(in, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
        });
    }

    void OnRead(beast::error_code ec) {
        if (!owner) return;
        if (ec) {
            if (lost) return;  // a lost network reports nothing; the heartbeat will
            // A completed close handshake counts as the server's decision; other errors, such as a
            // reset or a bare end of stream, count as a broken connection.
            bool byServer = ec == websocket::error::closed;
            return Fail(byServer ? DisconnectCause::DisconnectByServer : DisconnectCause::Exception);
        }
        if (!lost) {
            auto data = in.cdata();
            // The view points into `in` and is valid only during this call, because the buffer is
            // emptied right after it.
            owner->OnTransportBytes(std::string_view(static_cast<const char*>(data.data()), data.size()));
        }
        in.consume(in.size());
        // The owner may have closed the link while handling the bytes, so it is tested again
        // before another read starts.
        if (owner) Read();
    }

    void Send(const std::string& bytes) {
        if (lost) return;
        queued.push_back(bytes);
        Flush();
    }

    void Flush() {
        // A WebSocket stream allows one pending write, so later messages wait in `queued` and the
        // completion handler calls Flush again. This keeps them in order.
        if (busy || queued.empty() || !open) return;
        busy = true;
        writing = std::move(queued.front());
        queued.pop_front();
        Ws([this](auto& ws) {
            ws.async_write(net::buffer(writing), [self = shared_from_this()](beast::error_code ec, std::size_t) {
                self->busy = false;
                self->writing.clear();
                if (!self->owner) {
                    // After a graceful Abandon the message in flight has now gone out, so the
                    // close frame may follow. Messages still in `queued` are not sent.
                    if (self->closeAfterWrite) self->CloseHandshake();
                    return;
                }
                if (ec) return self->Fail(DisconnectCause::Exception);
                self->Flush();
            });
        });
    }

    void Fail(DisconnectCause cause) {
        // The owner is saved and the link detached before the report. The callback may then open a
        // new connection, and handlers still pending here cannot report a second failure.
        auto* o = owner;
        Abandon(false);
        if (o) o->OnTransportClosed(cause);
    }

    void CloseHandshake() {
        Ws([this](auto& ws) {
            ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
                beast::error_code ignored;
                self->Tcp().socket().close(ignored);
            });
        });
    }

    // Detaches the link at once, whatever happens to the socket. A graceful close on an open link
    // continues in later polls; otherwise the socket is closed here, which makes pending
    // operations finish with an error. Calling it again on a failed link does no harm.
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
        if (plain || secure) Tcp().socket().close(ignored);
    }
};

struct WsRoomClient::Impl {
    net::io_context ioc{1};
    std::shared_ptr<Link> link;
    // Made at the first wss:// address and kept: it reads the trust store once.
    std::shared_ptr<net::ssl::context> tls;
    std::string tlsCaFile;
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
    // The local copy lets the refusal handler below hold the link even if the client drops it
    // before the next poll.
    auto link = impl_->link = std::make_shared<Link>(*this, impl_->ioc);
    link->text = address;
    link->pin = Settings().pinnedKey;
    std::string refusal;
    if (!ParseRoomAddress(address, link->address)) {
        refusal = "not a ws:// or wss:// address with a host and a port";
    } else if (!link->address.secure && !IsLoopbackHost(link->address.host)) {
        refusal = "ws:// is for loopback addresses only; use wss://";
    } else if (link->address.secure && !link->pin.empty() && !RoomTls::IsWellFormedPin(link->pin)) {
        refusal = "the pinned key (room.pinned_key) is not hex text";
    }
    if (!refusal.empty()) {
        LogRefusal(address, refusal);
        // Reported at the next Poll, like any failure to connect.
        net::post(impl_->ioc, [link] { link->Fail(DisconnectCause::ExceptionOnConnect); });
        return;
    }
    if (link->address.secure) {
        // A changed `caFile` needs a new context. Links made earlier keep the old one through
        // their own `tls` pointer.
        if (!impl_->tls || impl_->tlsCaFile != Settings().caFile) {
            impl_->tlsCaFile = Settings().caFile;
            impl_->tls = std::make_shared<net::ssl::context>(RoomTls::MakeContext(impl_->tlsCaFile));
        }
        link->tls = impl_->tls;
        link->secure.emplace(impl_->ioc, *link->tls);
    } else {
        link->plain.emplace(impl_->ioc);
    }
    link->Start();
}

void WsRoomClient::TransportSend(const std::string& bytes) {
    if (impl_->link) impl_->link->Send(bytes);
}

void WsRoomClient::TransportClose(bool graceful) {
    // Dropping the pointer does not cut a graceful close short: the pending handlers own the link
    // until the close handshake ends, provided polling goes on.
    if (impl_->link) impl_->link->Abandon(graceful);
    impl_->link.reset();
}

void WsRoomClient::TransportPoll() {
    // An io_context that runs out of work stops, and poll would then return at once without
    // running newly started operations.
    impl_->ioc.restart();
    impl_->ioc.poll();
}

std::string WsRoomClient::CurrentHost() const {
    if (!impl_->link) return "127.0.0.1";
    const auto& host = impl_->link->address.host;
    // An IPv6 host contains colons and needs brackets before a port can follow, so ::1 becomes
    // [::1].
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace Ludo::Net
