#include "WsLoadClient.h"

#include "roomprotocol/Codec.h"

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace RoomLoad {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace Room = Ludo::Room;

namespace {

class WsLoadClient final : public LoadClient {
public:
    WsLoadClient(ThreadState& t, int match, int side, const RunOptions& o, const std::string& prefix)
        : LoadClient(t, match, side), options_(o), room_(prefix + std::to_string(match)), port_(o.port) {}

    void Start() override { Open(); }

    void SendEvent(std::uint8_t code, std::uint32_t seq) override {
        // [9, code, [seq, stamp]] with fixed-width int32s: 8 bytes of content.
        char m[14] = {char(0x93), 0x09, char(code), char(0x92), char(0xd2), 0, 0, 0, 0, char(0xd2), 0, 0, 0, 0};
        auto put = [&](int at, std::uint32_t v) {
            m[at] = char(v >> 24); m[at + 1] = char(v >> 16); m[at + 2] = char(v >> 8); m[at + 3] = char(v);
        };
        put(5, seq);
        put(10, static_cast<std::uint32_t>(StampUs()));
        out_.append(m, sizeof m);
        Flush();
    }

    void KeepAlive() override {
        if (!ws_ || failed_) return;
        Room::EncodeClient(Room::In::Ping{NowUs()}, out_);
        Flush();
    }

    void Stop() override {
        stopped_ = true;
        if (ws_) {
            beast::error_code ignored;
            beast::get_lowest_layer(*ws_).socket().close(ignored);
        }
    }

private:
    using Ws = websocket::stream<beast::tcp_stream>;

    void Open() {
        ws_ = std::make_shared<Ws>(thread_.ioc);
        auto ws = ws_;
        tcp::endpoint to(net::ip::make_address(options_.host), port_);
        beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(30));
        beast::get_lowest_layer(*ws).async_connect(to, [this, ws](beast::error_code ec) {
            if (ws != ws_) return;
            if (ec) return Fail();
            beast::get_lowest_layer(*ws).socket().set_option(tcp::no_delay(true), ec);
            beast::get_lowest_layer(*ws).expires_never();
            ws->binary(true);
            ws->auto_fragment(false);
            ws->async_handshake(options_.host, "/", [this, ws](beast::error_code ec) {
                if (ws != ws_) return;
                if (ec) return Fail();
                Room::EncodeClient(Room::In::Hello{options_.appId, "load", "", ""}, out_);
                Room::RoomOptions room{false, true, 2, 0};
                Room::EncodeClient(Room::In::JoinOrCreateRoom{room_, room}, out_);
                Flush();
                Read(ws);
            });
        });
    }

    void Read(const std::shared_ptr<Ws>& ws) {
        ws->async_read(in_, [this, ws](beast::error_code ec, std::size_t) {
            if (ws != ws_) return;
            if (ec) return Fail();
            auto data = in_.cdata();
            std::string_view bytes(static_cast<const char*>(data.data()), data.size());
            std::size_t offset = 0;
            while (offset < bytes.size()) {
                Room::ServerMessage m;
                if (Room::DecodeServer(bytes, offset, m, zone_) != Room::ErrorCode::Ok) return Fail();
                if (!Handle(m)) break;
            }
            zone_.clear();
            in_.consume(in_.size());
            if (ws == ws_) Read(ws);
        });
    }

    // False when the connection was replaced.
    bool Handle(const Room::ServerMessage& m) {
        if (auto* e = std::get_if<Room::Out::Event>(&m)) {
            const auto* c = reinterpret_cast<const unsigned char*>(e->content.data());
            if (e->content.size() == 11 && c[0] == 0x92 && c[1] == 0xd2 && c[6] == 0xd2) {
                auto get = [&](int at) {
                    return (std::uint32_t(c[at]) << 24) | (std::uint32_t(c[at + 1]) << 16) |
                           (std::uint32_t(c[at + 2]) << 8) | c[at + 3];
                };
                Received(e->code, get(2), static_cast<std::int32_t>(get(7)));
            }
        } else if (auto* r = std::get_if<Room::Out::Redirect>(&m)) {
            port_ = static_cast<std::uint16_t>(r->port);
            auto old = ws_;
            beast::error_code ignored;
            beast::get_lowest_layer(*old).socket().close(ignored);
            out_.clear();
            writing_ = false;
            Open();
            return false;
        } else if (auto* j = std::get_if<Room::Out::JoinedRoom>(&m)) {
            others_ = static_cast<int>(j->room.players.size()) - 1;
            ready_ = others_ > 0;
        } else if (std::holds_alternative<Room::Out::PlayerEntered>(m)) {
            ready_ = ++others_ > 0;
        } else if (std::holds_alternative<Room::Out::JoinFailed>(m) || std::holds_alternative<Room::Out::Disconnected>(m)) {
            Fail();
            return false;
        }
        return true;
    }

    void Flush() {
        if (writing_ || out_.empty() || !ws_) return;
        writing_ = true;
        pending_.swap(out_);
        out_.clear();
        auto ws = ws_;
        ws->async_write(net::buffer(pending_), [this, ws](beast::error_code ec, std::size_t) {
            if (ws != ws_) return;
            writing_ = false;
            pending_.clear();
            if (ec) return Fail();
            Flush();
        });
    }

    void Fail() {
        if (!stopped_) failed_ = true;
    }

    const RunOptions& options_;
    std::string room_;
    std::uint16_t port_;
    std::shared_ptr<Ws> ws_;
    beast::flat_buffer in_;
    std::string out_, pending_;
    bool writing_ = false, stopped_ = false;
    int others_ = 0;
    msgpack::zone zone_;
};

}  // namespace

std::unique_ptr<LoadClient> MakeWsClient(ThreadState& thread, int match, int side, const RunOptions& options,
                                         const std::string& roomPrefix) {
    return std::make_unique<WsLoadClient>(thread, match, side, options, roomPrefix);
}

}  // namespace RoomLoad
