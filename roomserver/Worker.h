#pragma once
// One worker thread: its own port, its own room core, and its own event loop. Every room
// placed on this worker lives here with all its players' connections. The thread blocks in
// its own epoll_wait (edge-triggered; the wait's time-out is the tick), on every socket it
// holds, plain or TLS, whatever phase the connection is in; other threads reach it only
// through its inbox.
#include "Limits.h"
#include "NodeStats.h"
#include "ServerSettings.h"
#include "core/RoomCore.h"
#include "directory/RedisLink.h"
#include "record/RecordBook.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <msgpack.hpp>
#include <openssl/ssl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Ludo::Room {

namespace net = boost::asio;
using tcp = net::ip::tcp;

class Node;
class Connection;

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
    // From any thread: runs `task` on this worker's thread, soon.
    void Post(std::function<void()> task);
    // From any thread: takes over a socket accepted elsewhere (the node's entry port).
    void Hand(int fd);

    // The worker's own poller, for a connection's socket (edge-triggered, read and write).
    bool Watch(int fd, Connection& connection);
    // The connection is done: it goes once the current pass has finished with it.
    void Retire(Connection& connection);
    // Written at the end of the current step, or at once when the pass is small.
    void MarkDirty(Connection& connection);
    // Read again once this pass is over (a connection that keeps its socket full, or whose
    // goodbye must go out before the rest of what it sent is read).
    void ReadLater(Connection& connection, bool toTheEnd);

    // CoreOutput
    void Send(SessionId session, const ServerMessage& message) override;
    void Close(SessionId session, ErrorCode why) override;
    void Send(SessionId session, void* link, const ServerMessage& message) override;
    void Close(SessionId session, void* link, ErrorCode why) override;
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
    void Pass(int ready, struct epoll_event* events);
    void Accept();
    void AcceptFailed(int error);
    void Adopt(int fd);
    void Tick(std::int64_t now);
    void FlushDirty();
    void RunLater();
    void RunInbox();
    void DropOverflowed();
    void CheckConnections(std::int64_t nowMs);
    int WaitMs(std::int64_t now) const;

    int index_;
    Node& node_;
    int poller_ = -1;    // epoll
    int wake_ = -1;      // eventfd: the inbox has something
    int listener_ = -1;  // this worker's own port
    std::uint16_t port_ = 0;
    WorkerStats stats_;
    RoomCore core_;
    msgpack::zone zone_;
    std::unordered_map<Connection*, std::unique_ptr<Connection>> connections_;
    std::vector<std::unique_ptr<Connection>> retired_;
    std::vector<Connection*> dirty_, flushing_;
    std::vector<std::pair<Connection*, bool>> later_, running_;
    // Readers too slow, dropped once the core's call that found them is over (a connection
    // retired meanwhile lives until the end of the loop's iteration).
    std::vector<std::pair<SessionId, Connection*>> overflowed_;
    std::mutex inboxMutex_;
    std::vector<std::function<void()>> inbox_, inboxRunning_;
    std::int64_t nextTickMs_ = 0, lastCheckMs_ = 0, acceptRetryMs_ = 0;
    std::int64_t acceptFailures_ = 0, lastAcceptLogMs_ = 0;
    std::optional<Record::RecordBook> records_;  // when the node keeps match records
    std::int64_t lastRecordFlushMs_ = 0, lastRecordPruneMs_ = 0;
    bool inPass_ = false, smallPass_ = false;
    bool stopping_ = false;
    std::int64_t stopAtMs_ = 0;
    std::unique_ptr<RedisLink> directoryLink_;  // this thread's own, opened on first use
    std::thread thread_;
};

}  // namespace Ludo::Room
