#pragma once
// One WebSocket session over a plain or TLS stream. Reads whole messages
// (bounded by the size limit), feeds them to the worker's core, and writes
// what the core queued once per loop iteration.
#include "RateLimiter.h"
#include "Worker.h"
#include "roomprotocol/Codec.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <spdlog/spdlog.h>

namespace Ludo::Room {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

template <class Stream>
class Connection final : public ConnectionBase {
public:
    Connection(Worker& worker, Stream&& stream, ConnectionSlot slot, std::string peer)
        : worker_(worker), ws_(std::move(stream)), slot_(std::move(slot)), peer_(std::move(peer)),
          limiter_(worker.Settings().messagesPerSecond, worker.Settings().messageBurst, Worker::NowUs()) {}

    void Accept(http::request<http::empty_body> request) {
        const auto& s = worker_.Settings();
        // An idle time-out of 0 leaves silence to the protocol's own heartbeat.
        websocket::stream_base::timeout timeouts{
            std::chrono::milliseconds(s.handshakeTimeoutMs),
            s.idleTimeoutMs > 0 ? beast::websocket::stream_base::duration(std::chrono::milliseconds(s.idleTimeoutMs))
                                : websocket::stream_base::none(),
            s.idleTimeoutMs > 0};
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, "ludo-roomserver"); }));
        ws_.read_message_max(0);  // the size limit is ours, so that we can say why we close
        ws_.binary(true);
        ws_.auto_fragment(false);
        ws_.async_accept(request, [self = Self()](beast::error_code ec) { self->OnAccepted(ec); });
    }

    void Flush() override {
        if (writing_ || closeStarted_) return;
        if (!outbox.empty()) {
            pending_.swap(outbox);
            outbox.clear();
            writing_ = true;
            ws_.async_write(net::buffer(pending_), [self = Self()](beast::error_code ec, std::size_t) {
                self->writing_ = false;
                self->pending_.clear();
                if (ec) return self->Lost(ec);
                self->Flush();
            });
            return;
        }
        if (closing) StartClose();
    }

private:
    std::shared_ptr<Connection> Self() { return std::static_pointer_cast<Connection>(shared_from_this()); }

    void OnAccepted(beast::error_code ec) {
        if (ec) {
            spdlog::debug("handshake with {} failed: {}", peer_, ec.message());
            return;
        }
        auto now = Worker::NowMs();
        session = worker_.Core().Open(now);
        worker_.Register(*this);
        registered_ = true;
        worker_.Stats().Add(worker_.Stats().connections);
        spdlog::info("connection {}#{} from {} opened", worker_.Index(), session, peer_);
        if (slot_.OverLimit()) {
            worker_.Core().Fail(session, ErrorCode::ServerFull, "this node holds its maximum of connections", now);
            return;
        }
        Read();
    }

    void Read() {
        std::size_t max = worker_.Settings().maxMessageBytes;
        ws_.async_read_some(in_, max + 1 - in_.size(), [self = Self()](beast::error_code ec, std::size_t) {
            self->OnRead(ec);
        });
    }

    void OnRead(beast::error_code ec) {
        if (ec) return Lost(ec);
        if (closing) return;
        auto now = Worker::NowMs();
        if (in_.size() > worker_.Settings().maxMessageBytes) {
            worker_.Core().Fail(session, ErrorCode::MessageTooBig,
                                "messages are at most " + std::to_string(worker_.Settings().maxMessageBytes) + " bytes",
                                now);
            return;
        }
        if (!ws_.is_message_done()) return Read();
        Process(now);
        in_.consume(in_.size());
        if (in_.capacity() > 4096) in_.shrink_to_fit();  // idle connections stay small
        if (!closing) Read();
    }

    // A WebSocket message holds one or more protocol messages back to back.
    void Process(std::int64_t now) {
        auto data = in_.cdata();
        std::string_view bytes(static_cast<const char*>(data.data()), data.size());
        auto& zone = worker_.Zone();
        auto nowUs = now * 1000;
        std::size_t offset = 0;
        while (offset < bytes.size() && !closing) {
            if (!limiter_.Take(nowUs)) {
                worker_.Core().Fail(session, ErrorCode::RateLimited, "too many messages", now);
                break;
            }
            ClientMessage message;
            ErrorCode code = DecodeClient(bytes, offset, message, zone);
            if (code != ErrorCode::Ok) {
                worker_.Core().Fail(session, code, ErrorName(code), now);
                break;
            }
            worker_.Stats().Add(worker_.Stats().messagesIn);
            worker_.Core().Receive(session, message, now);
        }
        if (bytes.empty()) worker_.Core().Fail(session, ErrorCode::MalformedMessage, "empty message", now);
        zone.clear();
    }

    void StartClose() {
        closeStarted_ = true;
        auto code = static_cast<websocket::close_code>(CloseCodeFor(closeWhy));
        ws_.async_close(websocket::close_reason(code, ErrorName(closeWhy)),
                        [self = Self()](beast::error_code) { self->Finish("closed by server"); });
    }

    void Lost(beast::error_code ec) {
        if (!closing && registered_) worker_.Core().Dropped(session, Worker::NowMs());
        closing = true;
        if (closeStarted_) return;  // the close handshake's own handler finishes
        Finish(ec == websocket::error::closed ? "closed by client" : ec.message());
    }

    void Finish(const std::string& why) {
        if (!registered_) return;
        registered_ = false;
        worker_.Unregister(session);
        worker_.Stats().Add(worker_.Stats().connections, -1);
        spdlog::info("connection {}#{} closed: {} ({})", worker_.Index(), session, why, ErrorName(closeWhy));
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    Worker& worker_;
    websocket::stream<Stream> ws_;
    ConnectionSlot slot_;
    std::string peer_;
    RateLimiter limiter_;
    beast::flat_buffer in_;
    std::string pending_;
    bool writing_ = false;
    bool closeStarted_ = false;
    bool registered_ = false;
};

}  // namespace Ludo::Room
