/*
 * Takes an accepted stream through a chain of asynchronous steps: Start arms a timer and runs the
 * TLS handshake where the stream has one, Read parses one request, and OnRequest picks Accept or
 * Reply. Each step's handler holds a shared pointer to the object, so it lives as long as a step
 * or the timer is pending. Accept moves the stream and the slot on to a Connection, while Reply
 * sends one response and ends the sending side.
 */
#pragma once
// The HTTP phase of a new connection: (TLS handshake,) one bounded request,
// then either the WebSocket upgrade or an operators' page (GET /stats, GET /metrics: to the
// peers stats_from allows), all within the handshake time-out.
#include "Connection.h"
#include "Node.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <optional>

namespace Ludo::Room {

namespace http = beast::http;

// Must be owned by a shared_ptr before Start is called, since shared_from_this throws otherwise.
// Stream is either the plain Socket or a TLS stream layered over one.
template <class Stream>
class Upgrade : public std::enable_shared_from_this<Upgrade<Stream>> {
public:
    Upgrade(Worker& worker, Stream&& stream, ConnectionSlot slot, Peer peer)
        : worker_(worker), stream_(std::move(stream)), deadline_(worker.Context()), slot_(std::move(slot)),
          peer_(std::move(peer)) {}

    // The timer is armed before the TLS handshake, so one limit covers the handshake, the request
    // and the response together.
    void Start() {
        deadline_.expires_after(std::chrono::milliseconds(worker_.Settings().handshakeTimeoutMs));
        deadline_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            // A cancelled wait arrives with ec set. A wait that had already expired when cancel
            // was called arrives without it, and done_ then keeps it from touching a stream that
            // has been moved away.
            if (ec || self->done_) return;
            spdlog::debug("handshake with {} timed out", self->peer_.text);
            // Closing the socket makes a pending handshake, read or write finish with an error,
            // and its handler then lets go of the object.
            self->CloseSocket();
        });
        if constexpr (!std::is_same_v<Stream, Socket>) {
            stream_.async_handshake(net::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                if (ec) return spdlog::debug("TLS handshake with {} failed: {}", self->peer_.text, ec.message());
                self->Read();
            });
        } else {
            Read();
        }
    }

private:
    void Read() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(worker_.Settings().maxUpgradeBytes));
        // The request may carry no body: a Content-Length above 0 ends the read with body_limit,
        // which OnRequest answers like an oversized header.
        parser_->body_limit(0);
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRequest(ec);
        });
    }

    void OnRequest(beast::error_code ec) {
        if (ec) {
            if (ec == http::error::header_limit || ec == http::error::body_limit)
                return Reply(http::status::request_header_fields_too_large, "request too large\n");
            return spdlog::debug("request from {} failed: {}", peer_.text, ec.message());
        }
        auto request = parser_->release();
        // Tested before the target, so an upgrade is accepted on whatever path it names.
        if (beast::websocket::is_upgrade(request)) return Accept(request);
        bool page = request.target() == "/stats" || request.target() == "/metrics";
        // The target is compared whole, so "/stats?x=1" gets 404, as does a POST to /stats. The
        // peer's right to read is asked only for a page that exists.
        if (request.method() != http::verb::get || !page) return Reply(http::status::not_found, "not found\n");
        if (!worker_.GetNode().MayReadStats(peer_.address)) return Reply(http::status::forbidden, "forbidden\n");
        if (request.target() == "/stats")
            return Reply(http::status::ok, worker_.GetNode().StatsJson(), "application/json");
        Reply(http::status::ok, worker_.GetNode().MetricsText(), "text/plain; version=0.0.4");
    }

    void Accept(const http::request<http::empty_body>& request) {
        auto version = request[http::field::sec_websocket_version];
        if (version != "13") {
            // The 426 reply names the version spoken here, so the client can tell what to retry
            // with.
            return Reply(http::status::upgrade_required, "WebSocket version 13 only\n", "text/plain",
                         [](auto& response) { response.set(http::field::sec_websocket_version, "13"); });
        }
        auto key = request[http::field::sec_websocket_key];
        // A key is 16 bytes in base64, which makes 4 * 6 = 24 characters. Only the length is
        // tested; the characters are not decoded.
        if (key.size() != 24) return Reply(http::status::bad_request, "missing or malformed Sec-WebSocket-Key\n");
        // Kept in a member because async_write refers to the bytes without copying them, and they
        // must last until its handler runs.
        response_ = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Server: ludo-roomserver\r\nSec-WebSocket-Accept: " +
                    Ws::AcceptKey(std::string_view(key.data(), key.size())) + "\r\n\r\n";
        net::async_write(stream_, net::buffer(response_), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return spdlog::debug("upgrade of {} failed: {}", self->peer_.text, ec.message());
            // Set before the stream is moved out, so that a time-out already queued finds the work
            // done.
            self->done_ = true;
            self->deadline_.cancel();
            // The read may have taken in bytes beyond the request, such as the client's first
            // frames. They go to the connection with the stream, as they can't be read from the
            // socket again.
            auto early = self->buffer_.cdata();
            auto connection = std::make_shared<Connection<Stream>>(
                self->worker_, std::move(self->stream_), std::move(self->slot_), self->peer_.text,
                std::string_view(static_cast<const char*>(early.data()), early.size()));
            connection->Start();
        });
    }

    template <class Decorate = void (*)(http::response<http::string_body>&)>
    void Reply(http::status status, std::string body, const char* type = "text/plain",
               Decorate decorate = [](http::response<http::string_body>&) {}) {
        // Shared with the write's handler, because the serializer refers to the message until the
        // write ends. 11 stands for HTTP/1.1.
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::server, "ludo-roomserver");
        response->set(http::field::content_type, type);
        decorate(*response);
        response->keep_alive(false);
        response->body() = std::move(body);
        // Works out Content-Length from the body, so it has to follow the line that sets it.
        response->prepare_payload();
        http::async_write(stream_, *response, [self = this->shared_from_this(), response](beast::error_code, std::size_t) {
            beast::error_code ignored;
            // Ends just the sending direction, so the client can read the reply to its end. done_
            // stays false here, so the timer still closes the socket when it expires.
            self->Lowest().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    // The TCP socket under the stream, for shutdown and close. The branch is chosen at compile
    // time, so the plain case needs no next_layer.
    Socket& Lowest() {
        if constexpr (std::is_same_v<Stream, Socket>) return stream_;
        else return stream_.next_layer();
    }

    void CloseSocket() {
        beast::error_code ignored;
        Lowest().close(ignored);
    }

    Worker& worker_;
    Stream stream_;
    net::steady_timer deadline_;
    ConnectionSlot slot_;
    Peer peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    std::string response_;
    bool done_ = false;
};

}  // namespace Ludo::Room
