/*
 * Drives one NATS connection per client with asynchronous reads and writes on its thread's loop.
 * Start connects, subscribes and pings; the answering PONG makes the client ready. From then on
 * Read hands incoming bytes to Parse, which reports each 8-byte message through Received, while
 * SendEvent appends to out_ and Flush writes it. Handlers hold a plain `this`, so the client must
 * outlive the running loop.
 */
#include "NatsLoadClient.h"

#include <cstring>

namespace RoomLoad {

namespace {

class NatsLoadClient final : public LoadClient {
public:
    NatsLoadClient(ThreadState& t, int match, int side, const RunOptions& o)
        : LoadClient(t, match, side), options_(o), socket_(t.ioc), subject_("m" + std::to_string(match)) {}

    void Start() override {
        // make_address parses a literal IP address and throws on a host name.
        tcp::endpoint to(net::ip::make_address(options_.host), options_.port);
        socket_.async_connect(to, [this](boost::system::error_code ec) {
            if (ec) return Fail();
            socket_.set_option(tcp::no_delay(true), ec);
            out_ += R"(CONNECT {"verbose":false,"pedantic":false,"echo":false,"protocol":1})" "\r\n";
            // The server handles commands in order, so a PONG to this PING shows that the SUB
            // before it was processed.
            out_ += "SUB " + subject_ + " 1\r\nPING\r\n";
            Flush();
            Read();
        });
    }

    // The code takes the top byte and the sequence number the low 24 bits: code 2 with seq 5
    // becomes 0x02000005. Native byte order is enough because the partner client runs in the same
    // process.
    void SendEvent(std::uint8_t code, std::uint32_t seq) override {
        // 8 bytes: code and sequence number, then the stamp.
        std::uint32_t head = (std::uint32_t(code) << 24) | (seq & 0xffffff);
        auto stamp = static_cast<std::uint32_t>(StampUs());
        char payload[8];
        std::memcpy(payload, &head, 4);
        std::memcpy(payload + 4, &stamp, 4);
        out_ += "PUB " + subject_ + " 8\r\n";
        out_.append(payload, 8);
        out_ += "\r\n";
        Flush();
    }

    void Stop() override {
        // Set before closing, because the close completes pending operations with an error that
        // Fail must not count.
        stopped_ = true;
        boost::system::error_code ignored;
        socket_.close(ignored);
    }

private:
    void Read() {
        // Keeps at least 4096 bytes free after the unparsed ones. Resizing may move the buffer,
        // which is fine here as no read is pending.
        if (in_.size() - used_ < 4096) in_.resize(used_ + 16384);
        socket_.async_read_some(net::buffer(in_.data() + used_, in_.size() - used_),
                                [this](boost::system::error_code ec, std::size_t n) {
                                    if (ec) return Fail();
                                    used_ += n;
                                    Parse();
                                    Read();
                                });
    }

    // Consumes the complete protocol items in in_ and keeps a partial one for the next read. Lines
    // it does not recognise are skipped.
    void Parse() {
        std::size_t at = 0;
        while (true) {
            const char* base = in_.data() + at;
            std::size_t left = used_ - at;
            const char* eol = static_cast<const char*>(memmem(base, left, "\r\n", 2));
            if (!eol) break;
            std::size_t lineLen = static_cast<std::size_t>(eol - base);
            if (lineLen >= 4 && std::memcmp(base, "MSG ", 4) == 0) {
                // MSG <subject> <sid> [reply-to] <#bytes>
                const char* lastSpace = static_cast<const char*>(memrchr(base, ' ', lineLen));
                // The size is the last field with or without a reply-to. For "MSG m5 1 8" the line
                // has 10 bytes, so the whole item takes 10 + 2 + 8 + 2 = 22. Skipping by size
                // matters because the binary payload may itself contain a line end.
                std::size_t size = std::strtoul(lastSpace + 1, nullptr, 10);
                if (left < lineLen + 2 + size + 2) break;  // payload not all here yet
                const char* payload = eol + 2;
                if (size == 8) {
                    std::uint32_t head, stamp;
                    std::memcpy(&head, payload, 4);
                    std::memcpy(&stamp, payload + 4, 4);
                    Received(static_cast<std::uint8_t>(head >> 24), head & 0xffffff, static_cast<std::int32_t>(stamp));
                }
                at += lineLen + 2 + size + 2;
                continue;
            }
            if (lineLen == 4 && std::memcmp(base, "PING", 4) == 0) {
                out_ += "PONG\r\n";
                Flush();
            } else if (lineLen == 4 && std::memcmp(base, "PONG", 4) == 0) {
                ready_ = true;  // the subscription is in place
            } else if (lineLen >= 4 && std::memcmp(base, "-ERR", 4) == 0) {
                Fail();
            }
            at += lineLen + 2;
        }
        // Moves the partial item to the front: with 30 bytes used and 22 consumed, 8 remain.
        std::memmove(in_.data(), in_.data() + at, used_ - at);
        used_ -= at;
    }

    void Flush() {
        // One write at a time: overlapping async_write calls could interleave their bytes, and
        // pending_ must stay unchanged until the handler runs. Whatever gathers in out_ meanwhile
        // goes out together from the handler's own Flush.
        if (writing_ || out_.empty()) return;
        writing_ = true;
        pending_.swap(out_);
        out_.clear();
        net::async_write(socket_, net::buffer(pending_), [this](boost::system::error_code ec, std::size_t) {
            writing_ = false;
            pending_.clear();
            if (ec) return Fail();
            Flush();
        });
    }

    void Fail() {
        if (!stopped_) failed_ = true;
    }

    // Held by reference, so the caller's options must outlive this client's Start.
    const RunOptions& options_;
    tcp::socket socket_;
    std::string subject_;
    std::vector<char> in_;
    std::size_t used_ = 0;
    std::string out_, pending_;
    bool writing_ = false, stopped_ = false;
};

}  // namespace

std::unique_ptr<LoadClient> MakeNatsClient(ThreadState& thread, int match, int side, const RunOptions& options) {
    return std::make_unique<NatsLoadClient>(thread, match, side, options);
}

}  // namespace RoomLoad
