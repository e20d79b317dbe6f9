#include "Connection.h"

#include "Node.h"
#include "Worker.h"
#include "roomprotocol/Codec.h"

#include <boost/beast/websocket/rfc6455.hpp>
#include <spdlog/spdlog.h>

#include <sys/epoll.h>

#include <cstring>

namespace Ludo::Room {

namespace http = boost::beast::http;

Connection::Connection(Worker& worker, int fd, ConnectionSlot slot, const Peer& peer, SSL_CTX* tls)
    : worker_(worker),
      transport_(fd, tls),
      slot_(std::move(slot)),
      peer_(peer.text),
      address_(peer.address),
      limiter_(worker.Settings().messagesPerSecond, worker.Settings().messageBurst, Worker::NowUs()),
      bytes_(worker.Settings().bytesPerSecond, worker.Settings().byteBurst, Worker::NowUs()),
      openedMs_(Worker::NowMs()) {}

Connection::~Connection() = default;

void Connection::Start() {
    if (transport_.IsTls()) return Handshake();
    phase_ = Phase::Request;
    ReadRequest();
}

void Connection::OnReady(std::uint32_t events) {
    if (finished_) return;
    const bool readable = events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR);
    const bool writable = events & (EPOLLOUT | EPOLLHUP | EPOLLERR);
    switch (phase_) {
    case Phase::Handshake:
        return Handshake();
    case Phase::Request:
        return ReadRequest();
    case Phase::Reply:
        if (writing_ && writable) WriteReady();
        return;
    case Phase::Session:
        // A hang-up already seen must be read to its end: no later edge would report it. A
        // TLS read that had to write goes on once the socket is writable.
        if (readable || (writable && transport_.WantsWrite() && !writing_))
            ReadReady(events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR));
        if (!finished_ && writing_ && (writable || (transport_.IsTls() && readable))) WriteReady();
        return;
    }
}

// ---- the HTTP phase ----

void Connection::Handshake() {
    switch (transport_.Handshake()) {
    case Transport::Status::Done:
        phase_ = Phase::Request;
        return ReadRequest();
    case Transport::Status::Again:
        return;
    default:
        spdlog::debug("TLS handshake with {} failed: {}", peer_, transport_.Error());
        return Finish("TLS handshake failed");
    }
}

// One request head of at most max_upgrade_bytes (and no body), read as it comes.
void Connection::ReadRequest() {
    const std::size_t limit = worker_.Settings().maxUpgradeBytes;
    if (!request_) {
        request_ = std::make_unique<RequestParser>();
        request_->header_limit(static_cast<std::uint32_t>(limit));
        request_->body_limit(0);
    }
    for (;;) {
        if (in_.size() - used_ < InitialBuffer / 2) in_.resize(std::min(limit + InitialBuffer, in_.size() * 2 + InitialBuffer));
        std::size_t room = in_.size() - used_, got = 0;
        auto status = room ? transport_.Read(in_.data() + used_, room, got) : Transport::Status::Done;
        if (status == Transport::Status::Again) return;
        if (status != Transport::Status::Done) {
            spdlog::debug("request from {} failed: {}", peer_, transport_.Error().empty() ? "closed" : transport_.Error());
            return Finish("no request");
        }
        used_ += got;
        boost::beast::error_code ec;
        parsed_ += request_->put(boost::asio::buffer(in_.data() + parsed_, used_ - parsed_), ec);
        if (!ec && request_->is_header_done()) return OnRequest();
        if (ec == http::error::header_limit || ec == http::error::body_limit || (ec == http::error::need_more && room == 0))
            return Reply(431, "Request Header Fields Too Large", "request too large\n");
        if (ec && ec != http::error::need_more) {
            spdlog::debug("request from {} failed: {}", peer_, ec.message());
            return Finish("malformed request");
        }
        if (!transport_.IsTls() && got < room && !transport_.HasBuffered()) return;  // all there was
    }
}

void Connection::OnRequest() {
    auto& request = request_->get();
    if (boost::beast::websocket::is_upgrade(request)) {
        if (request[http::field::sec_websocket_version] != "13")
            return Reply(426, "Upgrade Required", "WebSocket version 13 only\n", "text/plain",
                         "Sec-WebSocket-Version: 13\r\n");
        auto key = request[http::field::sec_websocket_key];
        if (key.size() != 24) return Reply(400, "Bad Request", "missing or malformed Sec-WebSocket-Key\n");
        std::string response = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Server: ludo-roomserver\r\nSec-WebSocket-Accept: " +
                               Ws::AcceptKey(std::string_view(key.data(), key.size())) + "\r\n\r\n";
        // Bytes a client sent right behind its upgrade request belong to the first frames.
        std::memmove(in_.data(), in_.data() + parsed_, used_ - parsed_);
        used_ -= parsed_;
        request_.reset();
        iovec part{response.data(), response.size()};
        std::size_t sent = 0;
        auto status = transport_.Write(&part, 1, sent);
        if (status == Transport::Status::Failed) {
            spdlog::debug("upgrade of {} failed: {}", peer_, transport_.Error());
            return Finish("upgrade failed");
        }
        if (sent < response.size()) Queue(&part, 1, sent);
        return StartSession();
    }
    bool page = request.target() == "/stats" || request.target() == "/metrics";
    if (request.method() != http::verb::get || !page) return Reply(404, "Not Found", "not found\n");
    Node& node = worker_.GetNode();
    if (!node.MayReadStats(address_)) return Reply(403, "Forbidden", "forbidden\n");
    if (request.target() == "/stats") return Reply(200, "OK", node.StatsJson(), "application/json");
    Reply(200, "OK", node.MetricsText(), "text/plain; version=0.0.4");
}

// A reply that ends the connection once it is written.
void Connection::Reply(int status, const char* reason, const std::string& body, const char* type,
                       const char* extraHeaders) {
    request_.reset();
    phase_ = Phase::Reply;
    replyEnds_ = true;
    std::string response = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                           "\r\nServer: ludo-roomserver\r\nContent-Type: " + type + "\r\n" + extraHeaders +
                           "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    iovec part{response.data(), response.size()};
    std::size_t sent = 0;
    auto written = transport_.Write(&part, 1, sent);
    if (written == Transport::Status::Failed) return Finish("reply not taken");
    if (sent < response.size()) return Queue(&part, 1, sent);
    Finish("answered");
}

// ---- the WebSocket session ----

void Connection::StartSession() {
    phase_ = Phase::Session;
    auto now = Worker::NowMs();
    lastHeardMs_ = now;
    session = worker_.Core().Open(now, slot_.AddressKey(), this);
    sessionRecord = worker_.Core().Record(session);
    registered_ = true;
    auto& stats = worker_.Stats();
    stats.Add(stats.connections);
    stats.Add(stats.opened);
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
}

void Connection::Queue(const iovec* parts, int count, std::size_t sent) {
    std::string rest;
    for (int i = 0; i < count; ++i) {
        std::size_t skip = std::min(sent, parts[i].iov_len);
        sent -= skip;
        rest.append(static_cast<const char*>(parts[i].iov_base) + skip, parts[i].iov_len - skip);
    }
    if (writing_) {
        pending_.append(rest);  // behind what already waits (the upgrade's answer)
    } else {
        pending_ = std::move(rest);
        pendingAt_ = 0;
    }
    writing_ = true;
}

void Connection::Flush() {
    if (phase_ != Phase::Session || writing_ || finished_ || closeSent_) return;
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
    iovec parts[3];
    int count = 0;
    for (auto [data, size] : {std::pair<void*, std::size_t>{control_.data(), control_.size()}, {head, headSize},
                              {outbox.data(), outbox.size()}})
        if (size > 0) parts[count++] = iovec{data, size};
    std::size_t total = control_.size() + headSize + outbox.size(), sent = 0;
    if (transport_.Write(parts, count, sent) == Transport::Status::Failed) {
        control_.clear();
        outbox.clear();
        return Lost(transport_.Error(), CloseCause::Lost);
    }
    if (sent < total) Queue(parts, count, sent);  // the poller says when the socket takes more
    control_.clear();
    outbox.clear();
    if (outbox.capacity() > 4096) outbox.shrink_to_fit();
    if (!writing_) Written();
}

void Connection::Written() {
    if (closeSent_ && peerClosed_) return Finish("closed");
    // Told ServerFull: its descriptor is wanted, not its answer to the close.
    if (closeSent_ && slot_.OverLimit()) return Finish("over the limit");
    // More may have been queued while the write was in flight, or the close is due.
    if (!outbox.empty() || !control_.empty() || pongDue_ || (closing && !closeSent_)) Flush();
}

// Goes on with what the socket did not take; the rest waits for the next edge.
void Connection::WriteReady() {
    while (pendingAt_ < pending_.size()) {
        iovec part{pending_.data() + pendingAt_, pending_.size() - pendingAt_};
        std::size_t sent = 0;
        auto status = transport_.Write(&part, 1, sent);
        if (status == Transport::Status::Again) return;
        if (status == Transport::Status::Failed) {
            writing_ = false;
            if (phase_ != Phase::Session) return Finish("reply not taken");
            return Lost(transport_.Error(), CloseCause::Lost);
        }
        pendingAt_ += sent;
    }
    writing_ = false;
    pending_.clear();
    pendingAt_ = 0;
    if (pending_.capacity() > 4096) pending_.shrink_to_fit();
    if (phase_ == Phase::Reply) return Finish("answered");
    Written();
}

void Connection::CheckTimeouts(std::int64_t now) {
    if (finished_) return;
    const auto& settings = worker_.Settings();
    if (phase_ != Phase::Session) {
        if (now - openedMs_ >= settings.handshakeTimeoutMs) {
            spdlog::debug("handshake with {} timed out", peer_);
            Finish("handshake timed out");
        }
        return;
    }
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
        else if (now - closingSinceMs_ >= settings.handshakeTimeoutMs) Finish("close not sent in time");
        return;
    }
    int idle = settings.idleTimeoutMs;
    if (idle <= 0) return;
    if (now - lastHeardMs_ >= idle) return Lost("timed out", CloseCause::IdleTimeout);
    if (now - lastHeardMs_ >= idle / 2 && !pingSent_) {
        pingSent_ = true;
        Ws::AppendControl(Ws::Opcode::Ping, {}, control_);
        worker_.MarkDirty(*this);
    }
}

void Connection::ReadLater(bool toTheEnd) {
    if (finished_) return;
    if (phase_ == Phase::Session) ReadReady(toTheEnd);
}

// Reads until the socket is empty: in the clear, a read that leaves room in the buffer took
// everything there was, and anything arriving later raises a new edge.
void Connection::ReadReady(bool toTheEnd) {
    const bool wasClosing = closing;
    int fullReads = 0;
    while (!finished_ && !muted_) {
        if (in_.size() - used_ < InitialBuffer / 2) in_.resize(std::max(in_.size() * 2, InitialBuffer));
        std::size_t room = in_.size() - used_, got = 0;
        auto status = transport_.Read(in_.data() + used_, room, got);
        if (status == Transport::Status::Again) return;
        if (status != Transport::Status::Done) {
            if (closeSent_) return Finish("closed");
            return status == Transport::Status::Closed ? Lost("closed by client", CloseCause::PeerClosed)
                                                       : Lost(transport_.Error(), CloseCause::Lost);
        }
        used_ += got;
        auto now = Worker::NowMs();
        lastHeardMs_ = now;
        pingSent_ = false;
        if (!TakeBytes(got, now)) return;
        Consume(now);
        if (closing && !wasClosing && !finished_) {
            // The goodbye the core queued goes out first; what is left is read after it.
            return worker_.ReadLater(*this, true);
        }
        bool drained = !transport_.IsTls() && got < room;
        if (drained && !toTheEnd) return;
        if (++fullReads == 8) {
            // A peer that keeps the socket full waits for everyone else's turn.
            return worker_.ReadLater(*this, toTheEnd);
        }
    }
}

// Every byte a peer sends counts, from the first: a peer over its byte rate is closed as for
// too many messages. False when it is.
bool Connection::TakeBytes(std::size_t n, std::int64_t now) {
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

// Handles every complete frame in the buffer and keeps the rest.
void Connection::Consume(std::int64_t now) {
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
        bool data = h.opcode == Ws::Opcode::Binary || h.opcode == Ws::Opcode::Text || h.opcode == Ws::Opcode::Continuation;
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
    if (finished_) return;
    if (at > 0) {
        std::memmove(in_.data(), in_.data() + at, used_ - at);
        used_ -= at;
    }
    if (in_.size() > 4 * InitialBuffer && used_ < InitialBuffer) in_.resize(InitialBuffer);  // idle connections stay small
    if (in_.capacity() > 4 * in_.size()) in_.shrink_to_fit();
}

// One frame; false to stop reading this buffer.
bool Connection::Frame(const Ws::FrameHeader& h, const unsigned char* payload, std::size_t size, std::int64_t now) {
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

bool Connection::ProtocolFault(std::int64_t now, const char* why) {
    if (closing) {
        Finish(why);
    } else {
        spdlog::debug("connection {}#{}: {}", worker_.Index(), session, why);
        worker_.Core().Fail(session, ErrorCode::MalformedMessage, why, now);
    }
    return false;
}

// A WebSocket message holds one or more protocol messages back to back.
void Connection::Process(std::string_view bytes, std::int64_t now) {
    auto& zone = worker_.Zone();
    auto nowUs = now * 1000;
    std::size_t offset = 0;
    auto& core = worker_.Core();
    while (offset < bytes.size() && !closing) {
        if (!limiter_.Take(nowUs)) {
            core.Fail(session, ErrorCode::RateLimited, "too many messages", now);
            break;
        }
        ClientMessage message;
        ErrorCode code = DecodeClient(bytes, offset, message, zone);
        if (code != ErrorCode::Ok) {
            core.Fail(session, code, ErrorName(code), now);
            break;
        }
        worker_.Stats().Add(worker_.Stats().messagesIn);
        core.Receive(sessionRecord, message, now);  // the core holds the session: nothing closed it yet
    }
    if (bytes.empty()) core.Fail(session, ErrorCode::MalformedMessage, "empty message", now);
    zone.clear();
}

void Connection::Lost(const std::string& why, CloseCause cause) {
    if (finished_) return;
    if (transportCause_ == CloseCause::Lost) transportCause_ = cause;
    if (!closing && registered_) worker_.Core().Dropped(session, Worker::NowMs());
    closing = true;
    Finish(why);
}

void Connection::Finish(const std::string& why) {
    if (finished_) return;
    // The core must hold no session whose connection is gone: its link would dangle.
    if (registered_ && !closing) worker_.Core().Dropped(session, Worker::NowMs());
    finished_ = true;
    closing = true;
    if (registered_) {
        registered_ = false;
        auto& stats = worker_.Stats();
        stats.Add(stats.connections, -1);
        stats.Add(stats.closes[closedByCore ? CauseSlot(closeWhy) : CauseSlot(transportCause_)]);
        spdlog::debug("connection {}#{} closed: {} ({})", worker_.Index(), session, why, ErrorName(closeWhy));
    }
    transport_.Close();
    worker_.Retire(*this);
}

}  // namespace Ludo::Room
