#pragma once
// One WebSocket session over a plain socket or a TLS stream, after the
// upgrade. Reads frames straight from the socket, feeds whole messages to the
// worker's core, and writes what the core queued once per loop iteration. A
// plain socket leaves the io_context for the worker's poller: it is read when
// it is ready, until empty, and written at once; only what it does not take
// waits for it to be writable again.
#include "RateLimiter.h"
#include "Worker.h"
#include "WsFrame.h"
#include "roomprotocol/Codec.h"

#include <boost/asio/ssl.hpp>
#include <spdlog/spdlog.h>

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Ludo::Room {

template <class Stream>
class Connection final : public ConnectionBase {
public:
    static constexpr bool Plain = std::is_same_v<Stream, Socket>;

    Connection(Worker& worker, Stream&& stream, ConnectionSlot slot, std::string peer, std::string_view early)
        : worker_(worker), stream_(std::move(stream)), slot_(std::move(slot)), peer_(std::move(peer)),
          limiter_(worker.Settings().messagesPerSecond, worker.Settings().messageBurst, Worker::NowUs()),
          bytes_(worker.Settings().bytesPerSecond, worker.Settings().byteBurst, Worker::NowUs()) {
        // Bytes a client sent right behind its upgrade request belong to the first frames.
        in_.resize(std::max<std::size_t>(InitialBuffer, early.size() + InitialBuffer));
        std::memcpy(in_.data(), early.data(), early.size());
        used_ = early.size();
    }

    void Start() {
        auto now = Worker::NowMs();
        lastHeardMs_ = now;
        if constexpr (Plain) {
            beast::error_code ec;
            stream_.non_blocking(true, ec);
            if (!ec) fd_ = stream_.release(ec);
            if (ec || !worker_.Watch(fd_, Self())) {
                spdlog::warn("connection from {} could not be watched: {}", peer_, ec ? ec.message() : std::strerror(errno));
                if (fd_ >= 0) ::close(fd_);
                fd_ = -1;
                finished_ = true;
                return;
            }
        }
        session = worker_.Core().Open(now, slot_.AddressKey());
        worker_.Register(*this);
        registered_ = true;
        worker_.Stats().Add(worker_.Stats().connections);
        worker_.Stats().Add(worker_.Stats().opened);
        spdlog::debug("connection {}#{} from {} opened", worker_.Index(), session, peer_);
        if (slot_.OverLimit()) {
            worker_.Core().Fail(session, ErrorCode::ServerFull,
                                slot_.GetStanding() == ConnectionSlot::Standing::AddressFull
                                    ? "this address holds its maximum of connections"
                                    : "this node holds its maximum of connections",
                                now);
        } else if (used_ > 0 && TakeBytes(used_, now)) {
            Consume(now);
        }
        if constexpr (!Plain) Read();
    }

    ~Connection() override {
        if constexpr (Plain) {
            if (fd_ >= 0) ::close(fd_);
        }
    }

    void OnReady(std::uint32_t events) override {
        if constexpr (Plain) {
            if (finished_) return;
            // A hang-up already seen must be read to its end: no later edge would report it.
            if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) ReadReady(events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR));
            if (!finished_ && writing_ && (events & (EPOLLOUT | EPOLLHUP | EPOLLERR))) WriteReady();
        }
    }

    std::size_t QueuedBytes() const override {
        return outbox.size() + control_.size() + (pongDue_ ? pong_.size() + 2 : 0) + (pending_.size() - pendingAt_);
    }

    void Flush() override {
        if (writing_ || finished_ || closeSent_) return;
        if (pongDue_) {
            pongDue_ = false;
            Ws::AppendControl(Ws::Opcode::Pong, pong_, control_);
        }
        bool closeNow = closing && outbox.empty() && control_.empty();
        if (outbox.empty() && control_.empty() && !closeNow) return;
        if (closeNow) {
            auto code = static_cast<std::uint16_t>(peerCloseCode_ ? peerCloseCode_ : std::uint16_t(CloseCodeFor(closeWhy)));
            Ws::AppendClose(code, peerCloseCode_ ? std::string_view{} : std::string_view(ErrorName(closeWhy)), control_);
            closeSent_ = true;
            closeDeadlineMs_ = Worker::NowMs() + worker_.Settings().handshakeTimeoutMs;
        }
        unsigned char head[Ws::MaxServerHeaderSize];
        std::size_t headSize = outbox.empty() ? 0 : Ws::WriteHeader(Ws::Opcode::Binary, outbox.size(), head);
        std::array<net::const_buffer, 3> parts{net::buffer(control_), net::buffer(head, headSize), net::buffer(outbox)};
        std::size_t total = control_.size() + headSize + outbox.size();
        std::size_t sent = 0;
        if constexpr (Plain) {
            iovec iov[3];
            msghdr msg{};
            for (std::size_t i = 0; i < parts.size(); ++i) {
                iov[msg.msg_iovlen].iov_base = const_cast<void*>(parts[i].data());
                iov[msg.msg_iovlen].iov_len = parts[i].size();
                if (parts[i].size() > 0) ++msg.msg_iovlen;
            }
            msg.msg_iov = iov;
            ssize_t n = ::sendmsg(fd_, &msg, MSG_NOSIGNAL);
            while (n < 0 && errno == EINTR) n = ::sendmsg(fd_, &msg, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                control_.clear();
                outbox.clear();
                return Lost(beast::error_code(errno, beast::system_category()));
            }
            sent = n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        if (sent < total) {
            // What the socket did not take waits in pending_ for an asynchronous write.
            pending_.clear();
            for (const auto& p : parts) {
                std::size_t skip = std::min(sent, p.size());
                sent -= skip;
                pending_.append(static_cast<const char*>(p.data()) + skip, p.size() - skip);
            }
            writing_ = true;
            if constexpr (Plain) {
                // The socket is full: the poller says when it takes more.
                pendingAt_ = 0;
            } else {
                net::async_write(stream_, net::buffer(pending_), [self = Self()](beast::error_code ec, std::size_t) {
                    self->writing_ = false;
                    if (ec) return self->Lost(ec);
                    self->pending_.clear();
                    if (self->pending_.capacity() > 4096) self->pending_.shrink_to_fit();
                    self->Written();
                });
            }
        }
        control_.clear();
        outbox.clear();
        if (outbox.capacity() > 4096) outbox.shrink_to_fit();
        if (!writing_) Written();
    }

    void CheckTimeouts(std::int64_t now) override {
        if (finished_) return;
        if (muted_) {
            if (now >= mutedUntilMs_) Finish("went on sending past its limit while closing");
            return;
        }
        if (closeSent_) {
            // The peer did not answer our close in time.
            if (now >= closeDeadlineMs_) Finish("close not answered");
            return;
        }
        if (closing) {
            // A goodbye stuck behind a peer that does not read goes after the same grace.
            if (closingSinceMs_ == 0) closingSinceMs_ = now;
            else if (now - closingSinceMs_ >= worker_.Settings().handshakeTimeoutMs) Finish("close not sent in time");
            return;
        }
        int idle = worker_.Settings().idleTimeoutMs;
        if (idle <= 0) return;
        if (now - lastHeardMs_ >= idle) {
            transportCause_ = CloseCause::IdleTimeout;
            return Lost(net::error::timed_out);
        }
        if (now - lastHeardMs_ >= idle / 2 && !pingSent_) {
            pingSent_ = true;
            Ws::AppendControl(Ws::Opcode::Ping, {}, control_);
            worker_.MarkDirty(*this);
        }
    }

private:
    static constexpr std::size_t InitialBuffer = 512;

    std::shared_ptr<Connection> Self() { return std::static_pointer_cast<Connection>(shared_from_this()); }

    void Written() {
        if (closeSent_ && peerClosed_) return Finish("closed");
        // Told ServerFull: its descriptor is wanted, not its answer to the close.
        if (closeSent_ && slot_.OverLimit()) return Finish("over the limit");
        // More may have been queued while the write was in flight, or the close is due.
        if (!outbox.empty() || !control_.empty() || (closing && !closeSent_)) Flush();
    }

    void Read() {
        if (finished_ || muted_) return;
        if (in_.size() - used_ < InitialBuffer / 2) in_.resize(in_.size() * 2);
        stream_.async_read_some(net::buffer(in_.data() + used_, in_.size() - used_),
                                [self = Self()](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
    }

    // Reads until the socket is empty: a read that leaves room in the buffer took everything
    // there was, and anything arriving later raises a new edge.
    void ReadReady(bool toTheEnd) {
        const bool wasClosing = closing;
        int fullReads = 0;
        while (!finished_ && !muted_) {
            if (in_.size() - used_ < InitialBuffer / 2) in_.resize(in_.size() * 2);
            std::size_t room = in_.size() - used_;
            ssize_t n = ::recv(fd_, in_.data() + used_, room, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n <= 0) {
                auto ec = n == 0 ? beast::error_code(net::error::eof) : beast::error_code(errno, beast::system_category());
                if (closeSent_) return Finish("closed");
                return Lost(ec);
            }
            used_ += static_cast<std::size_t>(n);
            auto now = Worker::NowMs();
            lastHeardMs_ = now;
            pingSent_ = false;
            if (!TakeBytes(static_cast<std::size_t>(n), now)) return;
            Consume(now);
            if (closing && !wasClosing && !finished_) {
                // The goodbye the core queued goes out first; what is left is read after it.
                net::post(worker_.Context(), [self = Self()] { self->ReadReady(true); });
                return;
            }
            if (static_cast<std::size_t>(n) < room && !toTheEnd) return;
            if (++fullReads == 8) {
                // A peer that keeps the socket full waits for everyone else's turn.
                net::post(worker_.Context(), [self = Self(), toTheEnd] { self->ReadReady(toTheEnd); });
                return;
            }
        }
    }

    // Goes on with what the socket did not take; the rest waits for the next edge.
    void WriteReady() {
        while (pendingAt_ < pending_.size()) {
            ssize_t n = ::send(fd_, pending_.data() + pendingAt_, pending_.size() - pendingAt_, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n < 0) {
                writing_ = false;
                return Lost(beast::error_code(errno, beast::system_category()));
            }
            pendingAt_ += static_cast<std::size_t>(n);
        }
        writing_ = false;
        pending_.clear();
        pendingAt_ = 0;
        if (pending_.capacity() > 4096) pending_.shrink_to_fit();
        Written();
    }

    void OnRead(beast::error_code ec, std::size_t n) {
        if (finished_) return;
        if (ec) {
            if (closeSent_) return Finish("closed");
            return Lost(ec);
        }
        used_ += n;
        auto now = Worker::NowMs();
        lastHeardMs_ = now;
        pingSent_ = false;
        if (TakeBytes(n, now)) Consume(now);
        if (!finished_) Read();
    }

    // Handles every complete frame in the buffer and keeps the rest.
    void Consume(std::int64_t now) {
        std::size_t at = 0;
        const std::size_t maxMessage = worker_.Settings().maxMessageBytes;
        while (!finished_) {
            Ws::FrameHeader h;
            auto parsed = Ws::ParseHeader(in_.data() + at, used_ - at, h);
            if (parsed == Ws::Parse::Incomplete) break;
            if (parsed == Ws::Parse::Bad || !h.masked) {
                ProtocolFault(now, "not a valid client frame");
                break;
            }
            bool data = h.opcode == Ws::Opcode::Binary || h.opcode == Ws::Opcode::Text ||
                        h.opcode == Ws::Opcode::Continuation;
            if (data && h.length + message_.size() > maxMessage) {
                if (closing) Finish("oversized message while closing");
                else worker_.Core().Fail(session, ErrorCode::MessageTooBig,
                                         "messages are at most " + std::to_string(maxMessage) + " bytes", now);
                break;
            }
            std::size_t frame = h.headerSize + static_cast<std::size_t>(h.length);
            if (used_ - at < frame) {
                // Make room for the whole frame (bounded by the size limit above).
                if (in_.size() < frame) in_.resize(frame + InitialBuffer);
                break;
            }
            unsigned char* payload = in_.data() + at + h.headerSize;
            std::size_t size = static_cast<std::size_t>(h.length);
            at += frame;
            Ws::Unmask(payload, size, h.mask);
            if (!Frame(h, payload, size, now)) break;
        }
        if (at > 0) {
            std::memmove(in_.data(), in_.data() + at, used_ - at);
            used_ -= at;
        }
        if (in_.size() > 4 * InitialBuffer && used_ < InitialBuffer) in_.resize(InitialBuffer);  // idle connections stay small
        if (in_.capacity() > 4 * in_.size()) in_.shrink_to_fit();
    }

    // Every byte a peer sends counts, from the first: a peer over its byte rate is closed as
    // for too many messages. False when it is.
    bool TakeBytes(std::size_t n, std::int64_t now) {
        if (bytes_.Take(now * 1000, static_cast<double>(n))) return true;
        if (closing) {
            // Read no more: the socket fills and the peer's sending stops. It is closed after a
            // moment, in which a peer that reads takes in the Disconnected and the close frame.
            muted_ = true;
            mutedUntilMs_ = now + std::min(1000, worker_.Settings().handshakeTimeoutMs);
        } else {
            in_.clear();
            used_ = 0;
            worker_.Core().Fail(session, ErrorCode::RateLimited, "too many bytes", now);
        }
        return false;
    }

    // One frame; false to stop reading this buffer.
    bool Frame(const Ws::FrameHeader& h, const unsigned char* payload, std::size_t size, std::int64_t now) {
        std::string_view bytes(reinterpret_cast<const char*>(payload), size);
        // A control frame, or a fragment that does not end its message, counts as one message;
        // a message's protocol messages count when it is whole.
        bool counted = h.opcode == Ws::Opcode::Ping || h.opcode == Ws::Opcode::Pong || !h.fin;
        if (counted && h.opcode != Ws::Opcode::Close && !closing && !limiter_.Take(now * 1000)) {
            worker_.Core().Fail(session, ErrorCode::RateLimited, "too many messages", now);
            return false;
        }
        switch (h.opcode) {
        case Ws::Opcode::Text:
        case Ws::Opcode::Binary:
            if (inMessage_) return ProtocolFault(now, "a new message inside a fragmented one");
            if (h.opcode == Ws::Opcode::Text) return ProtocolFault(now, "only binary messages are used");
            if (closing) return true;
            if (h.fin) {
                Process(bytes, now);
            } else {
                inMessage_ = true;
                message_.assign(bytes);
            }
            return !closing;
        case Ws::Opcode::Continuation:
            if (!inMessage_) return ProtocolFault(now, "a continuation with no message");
            if (closing) return true;
            message_.append(bytes);
            if (h.fin) {
                inMessage_ = false;
                Process(message_, now);
                message_.clear();
                if (message_.capacity() > 4096) message_.shrink_to_fit();
            }
            return !closing;
        case Ws::Opcode::Ping:
            if (closing) return true;
            // Only the latest ping waits for its pong: pings never pile up behind a full socket.
            pong_.assign(bytes);
            pongDue_ = true;
            if (QueuedBytes() > worker_.Settings().maxSendQueueBytes) {
                pongDue_ = false;
                outbox.clear();
                worker_.Core().Fail(session, ErrorCode::SendQueueFull, "not reading fast enough", now);
                return false;
            }
            worker_.MarkDirty(*this);
            return true;
        case Ws::Opcode::Pong:
            return true;
        case Ws::Opcode::Close:
            peerClosed_ = true;
            transportCause_ = CloseCause::PeerClosed;
            if (closeSent_) {
                Finish("closed");
                return false;
            }
            // The peer closes first: it counts as a dropped connection; answer with its code.
            if (!closing && registered_) worker_.Core().Dropped(session, now);
            closing = true;
            peerCloseCode_ = size >= 2 ? static_cast<std::uint16_t>((payload[0] << 8) | payload[1])
                                       : static_cast<std::uint16_t>(CloseCode::Normal);
            worker_.MarkDirty(*this);
            return false;
        }
        return true;
    }

    bool ProtocolFault(std::int64_t now, const char* why) {
        if (closing) {
            Finish(why);
        } else {
            spdlog::debug("connection {}#{}: {}", worker_.Index(), session, why);
            worker_.Core().Fail(session, ErrorCode::MalformedMessage, why, now);
        }
        return false;
    }

    // A WebSocket message holds one or more protocol messages back to back.
    void Process(std::string_view bytes, std::int64_t now) {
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

    void Lost(beast::error_code ec) {
        if (finished_) return;
        if (ec == net::error::eof && transportCause_ == CloseCause::Lost) transportCause_ = CloseCause::PeerClosed;
        if (!closing && registered_) worker_.Core().Dropped(session, Worker::NowMs());
        closing = true;
        Finish(ec == net::error::eof ? "closed by client" : ec.message());
    }

    void Finish(const std::string& why) {
        if (finished_) return;
        finished_ = true;
        closing = true;
        if (registered_) {
            registered_ = false;
            worker_.Unregister(session);
            auto& stats = worker_.Stats();
            stats.Add(stats.connections, -1);
            stats.Add(stats.closes[closedByCore ? CauseSlot(closeWhy) : CauseSlot(transportCause_)]);
            spdlog::debug("connection {}#{} closed: {} ({})", worker_.Index(), session, why, ErrorName(closeWhy));
        }
        if constexpr (Plain) {
            if (fd_ >= 0) {
                ::shutdown(fd_, SHUT_RDWR);
                ::close(fd_);
                fd_ = -1;
            }
            worker_.Retire(*this);
        } else {
            beast::error_code ignored;
            Lowest().shutdown(tcp::socket::shutdown_both, ignored);
            Lowest().close(ignored);
        }
    }

    Socket& Lowest() {
        if constexpr (Plain) return stream_;
        else return stream_.next_layer();
    }

    Worker& worker_;
    Stream stream_;
    ConnectionSlot slot_;
    std::string peer_;
    RateLimiter limiter_;            // messages (and control frames)
    RateLimiter bytes_;              // bytes, every frame's
    std::vector<unsigned char> in_;  // received bytes; frames are unmasked in place
    std::size_t used_ = 0;
    std::string message_;            // a fragmented message being put together
    std::string control_;            // control frames to send before the next data frame
    std::string pong_;               // the payload of the latest ping not answered yet
    std::string pending_;            // what the socket did not take yet
    std::size_t pendingAt_ = 0;      // plain: how much of pending_ went since
    int fd_ = -1;                    // plain: the socket, taken from the io_context
    std::int64_t lastHeardMs_ = 0, closeDeadlineMs_ = 0, closingSinceMs_ = 0, mutedUntilMs_ = 0;
    std::uint16_t peerCloseCode_ = 0;
    bool inMessage_ = false, writing_ = false, closeSent_ = false, peerClosed_ = false;
    bool pingSent_ = false, registered_ = false, finished_ = false, pongDue_ = false;
    bool muted_ = false;  // past its byte limit while closing: no longer read
    CloseCause transportCause_ = CloseCause::Lost;  // when the core did not close it
};

}  // namespace Ludo::Room
