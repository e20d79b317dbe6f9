#pragma once
// One connection, plain or TLS, from its accept to its close, on its worker's event loop:
// the TLS handshake, one bounded HTTP request (the WebSocket upgrade, or an operators' page:
// GET /stats and GET /metrics, to the peers stats_from allows), then the WebSocket session.
// The socket is read when it is ready, until empty; whole messages go to the worker's core;
// what the core queued is written at once or at the end of the loop's pass (the worker
// decides), and only what the socket does not take waits for it to be writable again.
#include "Limits.h"
#include "NodeStats.h"
#include "RateLimiter.h"
#include "Transport.h"
#include "WsFrame.h"
#include "core/Room.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ludo::Room {

class Worker;
struct Peer;

class Connection {
public:
    Connection(Worker& worker, int fd, ConnectionSlot slot, const Peer& peer, SSL_CTX* tls);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Start();
    // Readiness as the poller reported it (EPOLLIN, EPOLLOUT... as they came).
    void OnReady(std::uint32_t events);
    // Writes what is queued (the worker calls it for a connection it was told is dirty).
    void Flush();
    // Time-outs: the handshake's, WebSocket silence, an unanswered close; on the worker's tick.
    void CheckTimeouts(std::int64_t nowMs);
    // A read the worker put off to the end of its pass.
    void ReadLater(bool toTheEnd);
    // Bytes waiting to go to this peer: messages, control frames and what the socket has not taken.
    std::size_t QueuedBytes() const {
        return outbox.size() + control_.size() + (pongDue_ ? pong_.size() + 2 : 0) + (pending_.size() - pendingAt_);
    }

    // What the worker and its core reach directly.
    std::string outbox;          // encoded messages waiting for the next write
    bool dirty = false;          // queued for this step's flush
    bool closing = false;        // the core has let go; close once flushed
    bool overflowed = false;     // a reader too slow for what it is sent
    bool closedByCore = false;   // closeWhy says why it ends
    ErrorCode closeWhy = ErrorCode::Ok;
    SessionId session = 0;
    void* sessionRecord = nullptr;  // the core's, for as long as it holds the session

private:
    enum class Phase { Handshake, Request, Reply, Session };
    using RequestParser = boost::beast::http::request_parser<boost::beast::http::empty_body>;

    // The HTTP phase.
    void Handshake();
    void ReadRequest();
    void OnRequest();
    void Reply(int status, const char* reason, const std::string& body, const char* type = "text/plain",
               const char* extraHeaders = "");
    // The WebSocket session, once the upgrade is answered.
    void StartSession();
    void ReadReady(bool toTheEnd);
    void WriteReady();
    void Written();
    bool TakeBytes(std::size_t n, std::int64_t now);
    void Consume(std::int64_t now);
    bool Frame(const Ws::FrameHeader& h, const unsigned char* payload, std::size_t size, std::int64_t now);
    bool ProtocolFault(std::int64_t now, const char* why);
    void Process(std::string_view bytes, std::int64_t now);
    void Lost(const std::string& why, CloseCause cause);
    void Finish(const std::string& why);
    // Puts whatever did not go out in pending_ and waits for the socket.
    void Queue(const iovec* parts, int count, std::size_t sent);

    static constexpr std::size_t InitialBuffer = 512;

    // What a send and a flush touch, beside the fields above.
    std::string control_;            // control frames to send before the next data frame
    std::string pending_;            // what the socket did not take yet
    std::size_t pendingAt_ = 0;      // how much of pending_ went since
    bool writing_ = false, closeSent_ = false, finished_ = false, pongDue_ = false;
    Worker& worker_;
    Transport transport_;
    ConnectionSlot slot_;
    std::string peer_;
    boost::asio::ip::address address_;
    Phase phase_ = Phase::Handshake;
    std::unique_ptr<RequestParser> request_;  // the HTTP phase only
    RateLimiter limiter_;            // messages (and control frames)
    RateLimiter bytes_;              // bytes, every frame's
    std::vector<unsigned char> in_;  // received bytes; frames are unmasked in place
    std::size_t used_ = 0;
    std::size_t parsed_ = 0;         // the HTTP phase: bytes of the request head taken
    std::string message_;            // a fragmented message being put together
    std::string pong_;               // the payload of the latest ping not answered yet
    std::int64_t openedMs_ = 0, lastHeardMs_ = 0, closeDeadlineMs_ = 0, closingSinceMs_ = 0, mutedUntilMs_ = 0;
    std::uint16_t peerCloseCode_ = 0;
    bool inMessage_ = false, peerClosed_ = false;
    bool pingSent_ = false, registered_ = false;
    bool muted_ = false;     // past its byte limit while closing: no longer read
    bool replyEnds_ = false;  // the HTTP reply being written closes the connection
    CloseCause transportCause_ = CloseCause::Lost;  // when the core did not close it
};

}  // namespace Ludo::Room
