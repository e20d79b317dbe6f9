#pragma once
// The HTTP phase of a new connection: (TLS handshake,) one bounded request,
// then either the WebSocket upgrade or GET /stats.
#include "Connection.h"
#include "Node.h"

namespace Ludo::Room {

template <class Stream>
class Upgrade : public std::enable_shared_from_this<Upgrade<Stream>> {
public:
    Upgrade(Worker& worker, Stream&& stream, ConnectionSlot slot, std::string peer)
        : worker_(worker), stream_(std::move(stream)), slot_(std::move(slot)), peer_(std::move(peer)) {}

    void Start() {
        Deadline();
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            stream_.async_handshake(net::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                if (ec) return spdlog::debug("TLS handshake with {} failed: {}", self->peer_, ec.message());
                self->Read();
            });
        } else {
            Read();
        }
    }

private:
    void Deadline() {
        beast::get_lowest_layer(stream_).expires_after(std::chrono::milliseconds(worker_.Settings().handshakeTimeoutMs));
    }

    void Read() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(worker_.Settings().maxUpgradeBytes));
        parser_->body_limit(0);
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->OnRequest(ec);
        });
    }

    void OnRequest(beast::error_code ec) {
        if (ec) {
            if (ec == http::error::header_limit || ec == http::error::body_limit)
                return Reply(http::status::request_header_fields_too_large, "request too large\n");
            return spdlog::debug("request from {} failed: {}", peer_, ec.message());
        }
        auto request = parser_->release();
        if (websocket::is_upgrade(request)) {
            beast::get_lowest_layer(stream_).expires_never();
            auto connection =
                std::make_shared<Connection<Stream>>(worker_, std::move(stream_), std::move(slot_), peer_);
            connection->Accept(std::move(request));
            return;
        }
        if (request.method() == http::verb::get && request.target() == "/stats")
            return Reply(http::status::ok, worker_.GetNode().StatsJson(), "application/json");
        Reply(http::status::not_found, "not found\n");
    }

    void Reply(http::status status, std::string body, const char* type = "text/plain") {
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::server, "ludo-roomserver");
        response->set(http::field::content_type, type);
        response->keep_alive(false);
        response->body() = std::move(body);
        response->prepare_payload();
        Deadline();
        http::async_write(stream_, *response, [self = this->shared_from_this(), response](beast::error_code, std::size_t) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    Worker& worker_;
    Stream stream_;
    ConnectionSlot slot_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
};

}  // namespace Ludo::Room
