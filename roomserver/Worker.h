#pragma once
// One worker thread: its io_context, its own port, its own room core. Every
// room placed on this worker lives here with all its players' connections.
#include <utility>  // before Asio: its awaitable.hpp needs std::exchange

#include "Limits.h"
#include "NodeStats.h"
#include "ServerSettings.h"
#include "core/RoomCore.h"
#include "directory/RedisLink.h"
#include "record/RecordBook.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/error.hpp>
#include <msgpack.hpp>

#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Ludo::Room {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;
// Sockets bound to a worker's own io_context: no type-erased executor per operation.
using Socket = net::basic_stream_socket<tcp, net::io_context::executor_type>;

class Node;

// What a worker needs from a connection, whatever its stream type.
class ConnectionBase : public std::enable_shared_from_this<ConnectionBase> {
public:
    virtual ~ConnectionBase() = default;
    virtual void Flush() = 0;
    // The WebSocket's own time-outs (idle peer, unanswered close), checked on the worker's tick.
    virtual void CheckTimeouts(std::int64_t nowMs) = 0;
    // Readiness of a socket the worker's poller watches (EPOLLIN, EPOLLOUT... as they came).
    virtual void OnReady(std::uint32_t events) {}

    std::string outbox;          // encoded messages waiting for the next write
    bool dirty = false;          // queued for this loop iteration's flush
    bool closing = false;        // the core has let go; close once flushed
    bool overflowed = false;     // a reader too slow for what it is sent
    bool closedByCore = false;   // closeWhy says why it ends
    ErrorCode closeWhy = ErrorCode::Ok;
    SessionId session = 0;

    // Bytes waiting to go to this peer: messages, control frames and what the socket did not take.
    virtual std::size_t QueuedBytes() const { return outbox.size(); }
};

// Who is on the other end of a new connection.
struct Peer {
    std::string text;  // address:port, for the log
    net::ip::address address;
};

class Worker final : public CoreOutput {
public:
    Worker(int index, Node& node);
    ~Worker() override;

    int Index() const { return index_; }
    net::io_context& Context() { return ioc_; }
    std::uint16_t Port() const { return port_; }
    const ServerSettings& Settings() const;
    Node& GetNode() { return node_; }
    RoomCore& Core() { return core_; }
    WorkerStats& Stats() { return stats_; }
    msgpack::zone& Zone() { return zone_; }

    void Listen(const tcp::endpoint& endpoint);
    void Start();       // spawns the thread
    void Join();
    void BeginShutdown();  // from any thread

    // Runs on this worker's thread: takes over an accepted socket.
    void Adopt(Socket socket);

    void Register(ConnectionBase& connection) { live_[connection.session] = &connection; }
    // The poller: plain sockets registered once, edge-triggered, for reading and writing, and
    // read until empty with no asynchronous operation per read. The worker owns a watched
    // connection until it retires; it is released once the current pass is done with it.
    bool Watch(int fd, std::shared_ptr<ConnectionBase> connection);
    void Retire(ConnectionBase& connection);
    void Unregister(SessionId session) { live_.erase(session); }
    void MarkDirty(ConnectionBase& connection);

    // CoreOutput
    void Send(SessionId session, const ServerMessage& message) override;
    void Close(SessionId session, ErrorCode why) override;
    void RoomLife(const std::string& name, bool created) override;
    void MemberEntered(const std::string& room, std::int32_t actor, const std::string& userId) override;
    void EventRelayed(const std::string& room, std::int32_t sender, std::uint8_t code,
                      std::string_view content) override;

    // Where a room is served (see RoomPlacement).
    Placement Place(const std::string& room, Op request, bool existsHere);

    static std::int64_t NowMs();
    static std::int64_t NowUs();

private:
    void Loop();
    void Accept();
    void ArmTick();
    void FlushAll();
    void FlushDirty();
    void CheckConnections(std::int64_t nowMs);
    void ArmPoller();
    void Poll();
    void AcceptFailed(const beast::error_code& ec);

    int index_;
    Node& node_;
    net::io_context ioc_{1};
    tcp::acceptor acceptor_{ioc_};
    net::steady_timer tick_{ioc_};
    net::steady_timer acceptRetry_{ioc_};
    net::posix::stream_descriptor poller_{ioc_};  // an epoll descriptor, itself watched by the io_context
    std::unordered_map<ConnectionBase*, std::shared_ptr<ConnectionBase>> watched_;
    std::vector<std::shared_ptr<ConnectionBase>> retired_;
    std::uint16_t port_ = 0;
    WorkerStats stats_;
    RoomCore core_;
    msgpack::zone zone_;
    std::unordered_map<SessionId, ConnectionBase*> live_;
    std::vector<std::shared_ptr<ConnectionBase>> dirty_, flushing_;
    std::vector<std::shared_ptr<ConnectionBase>> checking_;
    std::int64_t lastCheckMs_ = 0;
    std::optional<Record::RecordBook> records_;  // when the node keeps match records
    std::int64_t lastRecordFlushMs_ = 0, lastRecordPruneMs_ = 0;
    std::int64_t acceptFailures_ = 0, lastAcceptLogMs_ = 0;
    bool flushPosted_ = false;
    bool polling_ = false;
    bool stopping_ = false;
    std::unique_ptr<RedisLink> directoryLink_;  // this thread's own, opened on first use
    std::thread thread_;
};

}  // namespace Ludo::Room
