/*
 * Plays one side of a match over a WebSocket, sending stamped events and reporting those that
 * arrive. Opening connects, sends the upgrade request and queues the first protocol messages,
 * which leave once the reply to the upgrade has been parsed; after that each read is cut into
 * frames and the frames into messages. Outgoing bytes go through up to three stages: plain
 * messages in message_, masked frames in out_, and in pending_ what the socket did not take at
 * once. A redirect replaces the socket, so a handler keeps the socket it was started for and does
 * nothing once that is no longer the current one.
 */
#include "WsLoadClient.h"

#include "roomprotocol/Codec.h"

#include <cstring>
#include <random>

namespace RoomLoad {

namespace Room = Ludo::Room;

namespace {

// A WebSocket client written straight on the socket, as lean as the NATS one:
// the upgrade by hand, masked binary frames out, unmasked frames in.
class WsLoadClient final : public LoadClient {
public:
    // The two sides of a match begin on neighbouring entries of the port list, so with two entries
    // they start apart: match 3 gives side 0 entry 1 and side 1 entry 0. The seed differs for
    // every match and side and starts at 1.
    WsLoadClient(ThreadState& t, int match, int side, const RunOptions& o, const std::string& prefix)
        : LoadClient(t, match, side), options_(o), host_(o.host), room_(prefix + std::to_string(match)),
          port_(o.ports.empty() ? o.port : o.ports[(match + side) % o.ports.size()]),
          rng_(static_cast<std::uint32_t>(match * 2 + side + 1)) {}

    void Start() override { Open(); }

    // An event asked for before the upgrade is done is dropped, not queued.
    void SendEvent(std::uint8_t code, std::uint32_t seq) override {
        if (!socket_ || !upgraded_) return;
        // [9, code, [seq, stamp]] with fixed-width int32s (8 bytes of content), framed and
        // masked straight into the output: no copy, no allocation once the buffer has grown.
        unsigned char m[20] = {0x82, 0x80 | 14, 0, 0, 0, 0, 0x93, 0x09, code, 0x92, 0xd2, 0, 0, 0, 0, 0xd2, 0, 0, 0, 0};
        auto put = [&](int at, std::uint32_t v) {
            m[at] = static_cast<unsigned char>(v >> 24);
            m[at + 1] = static_cast<unsigned char>(v >> 16);
            m[at + 2] = static_cast<unsigned char>(v >> 8);
            m[at + 3] = static_cast<unsigned char>(v);
        };
        // Offsets count from the start of the frame: 2 header bytes, 4 of mask key, then the
        // content. The int32 markers stand at 10 and 15, so the values begin at 11 and 16.
        put(11, seq);
        put(16, static_cast<std::uint32_t>(StampUs()));
        std::uint32_t key = static_cast<std::uint32_t>(rng_());
        std::memcpy(m + 2, &key, 4);
        // Masking comes last, when all 14 content bytes are in place. Content byte 5 is XORed with
        // key byte 1.
        for (int i = 0; i < 14; ++i) m[6 + i] ^= m[2 + (i & 3)];
        Flush();  // anything queued before goes first
        out_.append(reinterpret_cast<const char*>(m), sizeof m);
        // The first event of a pass goes at once, close to its stamp; any more this pass wait
        // for the pass to end and go together.
        if (writeQueued_) return;
        Write(socket_);
        writeQueued_ = true;
        thread_.QueueWrite(*this);
    }

    // Clearing the flag first lets the next event go out at once again and queue the client anew.
    void WritePass() override {
        writeQueued_ = false;
        if (socket_ && upgraded_) Write(socket_);
    }

    void KeepAlive() override {
        if (!socket_ || failed_ || !upgraded_) return;
        Room::EncodeClient(Room::In::Ping{NowUs()}, message_);
        Flush();
    }

    void Stop() override {
        // Set before the close, because closing ends the pending operations with an error and Fail
        // must by then know that the stop was wanted.
        stopped_ = true;
        if (socket_) {
            boost::system::error_code ignored;
            socket_->close(ignored);
        }
    }

private:
    using Socket = net::basic_stream_socket<tcp, net::io_context::executor_type>;

    void Open() {
        socket_ = std::make_shared<Socket>(thread_.ioc);
        currentPort_ = port_;
        upgraded_ = false;
        used_ = 0;
        // The copy held by the handlers keeps the old socket alive until they have run, even after
        // a redirect has put another in socket_.
        auto s = socket_;
        tcp::endpoint to(net::ip::make_address(host_), port_);
        s->async_connect(to, [this, s](boost::system::error_code ec) {
            if (s != socket_) return;
            if (ec) return Fail();
            s->set_option(tcp::no_delay(true), ec);
            s->non_blocking(true, ec);
            // Only this request goes out now. The hello and the join are gathered in message_, so
            // that they later leave together in one frame.
            out_ = "GET / HTTP/1.1\r\nHost: " + host_ + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
            Room::EncodeClient(Room::In::Hello{options_.appId, "load", "", ""}, message_);
            Room::RoomOptions room{false, true, 2, 0};
            Room::EncodeClient(Room::In::JoinOrCreateRoom{room_, room}, message_);
            Write(s);
            Read(s);
        });
    }

    void Read(const std::shared_ptr<Socket>& s) {
        // The first used_ bytes are input not parsed yet; new data lands behind them, with at
        // least 1024 bytes of room for each read.
        if (in_.size() - used_ < 1024) in_.resize(used_ + 4096);
        s->async_read_some(net::buffer(in_.data() + used_, in_.size() - used_),
                           [this, s](boost::system::error_code ec, std::size_t n) {
                               if (s != socket_) return;
                               if (ec) return Fail();
                               used_ += n;
                               if (!Parse()) return;
                               if (s == socket_) Read(s);
                           });
    }

    // False when the connection failed or was replaced.
    bool Parse() {
        std::size_t at = 0;
        if (!upgraded_) {
            const char* end = static_cast<const char*>(memmem(in_.data(), used_, "\r\n\r\n", 4));
            if (!end) return true;
            if (used_ < 12 || std::memcmp(in_.data(), "HTTP/1.1 101", 12) != 0) return Fail(), false;
            // The same read may already hold frames behind the header, so parsing goes on right
            // after the blank line.
            at = static_cast<std::size_t>(end - in_.data()) + 4;
            upgraded_ = true;
            Flush();  // the hello and the join waited for the upgrade
        }
        while (used_ - at >= 2) {
            const auto* b = reinterpret_cast<const unsigned char*>(in_.data() + at);
            // A size up to 125 stands in the second byte itself. 126 means that two more bytes
            // hold it, high byte first: 0x01 0x2c is 300, with a head of 4. 127 means eight bytes.
            std::size_t left = used_ - at, head = 2, size = b[1] & 0x7f;
            if (size == 126) {
                if (left < 4) break;
                size = (std::size_t(b[2]) << 8) | b[3];
                head = 4;
            } else if (size == 127) {
                if (left < 10) break;
                size = 0;
                for (int i = 0; i < 8; ++i) size = (size << 8) | b[2 + i];
                head = 10;
            }
            // An incomplete frame stays in the buffer and is looked at again from its head after
            // the next read.
            if (left < head + size) break;
            unsigned op = b[0] & 0x0f;
            if (op == 8) return Fail(), false;  // the server closed
            if (op == 2 || op == 0) {
                std::string_view bytes(in_.data() + at + head, size);
                std::size_t offset = 0;
                while (offset < bytes.size()) {
                    // One frame may carry several messages back to back, so the quick path is
                    // tried anew at each message start.
                    if (std::size_t used = LoadEvent(bytes.substr(offset))) {
                        offset += used;
                        continue;
                    }
                    Room::ServerMessage m;
                    if (Room::DecodeServer(bytes, offset, m, zone_) != Room::ErrorCode::Ok) return Fail(), false;
                    // After a redirect used_ is already reset for the new socket, so the
                    // bookkeeping at the end of this method must not run.
                    if (!Handle(m)) {
                        zone_.clear();
                        return false;
                    }
                }
                zone_.clear();
            }
            at += head + size;
        }
        std::memmove(in_.data(), in_.data() + at, used_ - at);
        used_ -= at;
        return true;
    }

    // The load's own events, [113, code, sender, [seq, stamp]], read straight
    // from their bytes; 0 for anything else (which goes through the codec).
    std::size_t LoadEvent(std::string_view m) {
        const auto* b = reinterpret_cast<const unsigned char*>(m.data());
        // The shortest form is 15 bytes: array marker, message number, code, sender and 11 bytes
        // of content.
        if (m.size() < 15 || b[0] != 0x94 || b[1] != 0x71) return 0;
        std::size_t at = 2;
        std::uint8_t code = b[at];
        if (code == 0xcc) code = b[++at];
        else if (code > 0x7f) return 0;
        ++at;
        if (b[at] > 0x7f) return 0;  // a sender above 127 takes the codec's way
        ++at;
        // A code written as 0xcc plus a byte shifts the rest by one, so 16 bytes are needed then
        // and the first check is not enough.
        if (m.size() < at + 11) return 0;
        const unsigned char* c = b + at;
        if (c[0] != 0x92 || c[1] != 0xd2 || c[6] != 0xd2) return 0;
        auto get = [&](int i) {
            return (std::uint32_t(c[i]) << 24) | (std::uint32_t(c[i + 1]) << 16) | (std::uint32_t(c[i + 2]) << 8) |
                   c[i + 3];
        };
        Received(code, get(2), static_cast<std::int32_t>(get(7)));
        return at + 11;
    }

    // False when the connection was replaced.
    bool Handle(const Room::ServerMessage& m) {
        if (auto* e = std::get_if<Room::Out::Event>(&m)) {
            const auto* c = reinterpret_cast<const unsigned char*>(e->content.data());
            // An event that the quick path refused, such as one with a sender above 127, is still
            // counted here if its content has the same 11-byte shape.
            if (e->content.size() == 11 && c[0] == 0x92 && c[1] == 0xd2 && c[6] == 0xd2) {
                auto get = [&](int at) {
                    return (std::uint32_t(c[at]) << 24) | (std::uint32_t(c[at + 1]) << 16) |
                           (std::uint32_t(c[at + 2]) << 8) | c[at + 3];
                };
                Received(e->code, get(2), static_cast<std::int32_t>(get(7)));
            }
        } else if (auto* r = std::get_if<Room::Out::Redirect>(&m)) {
            if (!r->host.empty()) host_ = r->host;
            port_ = static_cast<std::uint16_t>(r->port);
            boost::system::error_code ignored;
            socket_->close(ignored);
            out_.clear();
            message_.clear();
            // The old write's handler returns early once the socket is replaced, so it would never
            // clear this flag, and the new connection could send nothing.
            writing_ = false;
            Open();
            return false;
        } else if (auto* j = std::get_if<Room::Out::JoinedRoom>(&m)) {
            // The player list includes this client: with two players others_ is 1 and the client
            // is ready. The first one in has 0 and becomes ready when the other enters.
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

    // Frames what was queued as one masked binary message and writes it.
    void Flush() {
        if (!socket_ || !upgraded_ || message_.empty()) return;
        unsigned char head[8];
        std::size_t n = message_.size(), headSize = 2;
        // Up to 125 bytes take a 2-byte head, longer messages a 4-byte one: 300 bytes give 0xfe
        // 0x01 0x2c after the first byte. The mask key follows in either case, which is why head
        // has 8 bytes.
        head[0] = 0x82;
        if (n < 126) {
            head[1] = static_cast<unsigned char>(0x80 | n);
        } else {
            head[1] = 0x80 | 126;
            head[2] = static_cast<unsigned char>(n >> 8);
            head[3] = static_cast<unsigned char>(n);
            headSize = 4;
        }
        std::uint32_t key = rng_();
        std::memcpy(head + headSize, &key, 4);
        const auto* mask = head + headSize;
        out_.append(reinterpret_cast<const char*>(head), headSize + 4);
        std::size_t from = out_.size();
        out_ += message_;
        for (std::size_t i = 0; i < n; ++i) out_[from + i] = static_cast<char>(out_[from + i] ^ mask[i & 3]);
        message_.clear();
        Write(socket_);
    }

    // Tries the socket at once; only what it does not take waits for an asynchronous write.
    void Write(const std::shared_ptr<Socket>& s) {
        // While an asynchronous write runs, new frames just gather in out_; its handler calls this
        // method again to send them, which keeps the order.
        if (writing_ || out_.empty()) return;
        boost::system::error_code ec;
        std::size_t sent = s->write_some(net::buffer(out_), ec);
        if (ec && ec != net::error::would_block && ec != net::error::try_again) return Fail();
        if (sent == out_.size()) return out_.clear();
        writing_ = true;
        // The running write reads from pending_, so its bytes must not move or change until the
        // handler has run; out_ is free for new frames meanwhile.
        pending_.assign(out_, sent);
        out_.clear();
        net::async_write(*s, net::buffer(pending_), [this, s](boost::system::error_code ec, std::size_t) {
            if (s != socket_) return;
            writing_ = false;
            pending_.clear();
            if (ec) return Fail();
            Write(s);
        });
    }

    void Fail() {
        if (!stopped_) MarkFailed();
    }

    // Held by reference, so the options must outlive the client.
    const RunOptions& options_;
    std::string host_;
    std::string room_;
    std::uint16_t port_;
    std::minstd_rand rng_;
    std::shared_ptr<Socket> socket_;
    std::vector<char> in_;
    std::size_t used_ = 0;
    std::string message_, out_, pending_;  // protocol bytes to frame; framed bytes; bytes being written
    bool writing_ = false, stopped_ = false, upgraded_ = false, writeQueued_ = false;
    int others_ = 0;
    msgpack::zone zone_;
};

}  // namespace

std::unique_ptr<LoadClient> MakeWsClient(ThreadState& thread, int match, int side, const RunOptions& options,
                                         const std::string& roomPrefix) {
    return std::make_unique<WsLoadClient>(thread, match, side, options, roomPrefix);
}

}  // namespace RoomLoad
