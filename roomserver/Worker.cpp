#include "Worker.h"

#include "Connection.h"
#include "Node.h"
#include "roomprotocol/Codec.h"

#include <spdlog/spdlog.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Ludo::Room {

namespace {
CoreSettings CoreSettingsOf(const Node& node) {
    const ServerSettings& s = node.Settings();
    return CoreSettings{s.appIds,         s.pingIntervalMs, s.timeoutMs,    s.maxNameBytes,
                        s.maxPlayerTtlMs, s.emptyRoomTtlMs, node.Tickets()};
}

// Match records carry wall-clock time: they are read beside other logs, long after.
std::int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A pass with at most this many ready sockets writes what each socket's read queued at once,
// as that read's own step (latency); a larger one, where the worker is behind, gathers what it
// queues for each peer (a pong and the partner's events, say) into one write per slice of
// sockets read, so that no write waits for the whole pass.
constexpr int SmallPass = 8;
constexpr int CoalesceSlice = 16;
constexpr int MaxReady = 256;

Peer PeerOf(int fd) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    Peer peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return peer;
    if (a.ss_family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
        net::ip::address_v4::bytes_type b;
        std::memcpy(b.data(), &v4->sin_addr, 4);
        peer.address = net::ip::make_address_v4(b);
        peer.text = peer.address.to_string() + ":" + std::to_string(ntohs(v4->sin_port));
    } else if (a.ss_family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&a);
        net::ip::address_v6::bytes_type b;
        std::memcpy(b.data(), &v6->sin6_addr, 16);
        peer.address = net::ip::make_address_v6(b);
        peer.text = "[" + peer.address.to_string() + "]:" + std::to_string(ntohs(v6->sin6_port));
    }
    return peer;
}
}  // namespace

Worker::Worker(int index, Node& node)
    : index_(index),
      node_(node),
      core_(CoreSettingsOf(node), *this,
            [this](const std::string& room, Op request, bool existsHere) { return Place(room, request, existsHere); },
            &node.Quota()) {
    poller_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (poller_ < 0 || wake_ < 0) throw std::system_error(errno, std::generic_category(), "epoll_create1/eventfd");
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = &wake_;
    epoll_ctl(poller_, EPOLL_CTL_ADD, wake_, &e);
    if (auto* signer = node.RecordSigner())
        records_.emplace(node.Settings().recordDir, *signer, index,
                         std::int64_t(node.Settings().recordKeepDays) * 24 * 3600 * 1000,
                         [&node](const std::filesystem::path& file, const std::string& room) {
                             if (auto* delivery = node.Delivery()) delivery->Deliver(file, room);
                         });
}

Worker::~Worker() {
    Join();
    connections_.clear();  // their sockets close
    retired_.clear();
    for (int fd : {listener_, wake_, poller_})
        if (fd >= 0) ::close(fd);
}

// The node first (the shared directory, when there is one), then the worker.
Placement Worker::Place(const std::string& room, Op request, bool existsHere) {
    if (existsHere) return {};
    if (auto* directory = node_.Directory(); directory && !directory->ServesHere(room)) {
        // Rooms this node serves keep working without Redis; the rest needs the directory.
        if (!directoryLink_) directoryLink_ = directory->NewLink();
        auto answer = directory->Locate(*directoryLink_, room, request == Op::JoinOrCreateRoom);
        using Kind = RoomDirectory::Answer::Kind;
        if (answer.kind == Kind::Unavailable)
            return {{}, ErrorCode::DirectoryUnavailable,
                    "the room directory is out of reach: no new rooms for now, try again shortly"};
        if (answer.kind == Kind::Elsewhere) {
            const auto& there = answer.node;
            auto port = there.workerPorts[RendezvousPick(room, there.workerPorts.size())];
            return {Out::Redirect{there.host, static_cast<std::int32_t>(port)}};
        }
        if (answer.kind == Kind::Absent) return {};  // the core says it is not found
    }
    std::size_t home = node_.PlaceRoom(room);
    if (home == static_cast<std::size_t>(index_)) return {};
    return {Out::Redirect{node_.Settings().advertisedHost, node_.WorkerAt(home).Port()}};
}

const ServerSettings& Worker::Settings() const { return node_.Settings(); }

std::int64_t Worker::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
std::int64_t Worker::NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void Worker::Listen(const tcp::endpoint& endpoint) {
    int fd = ::socket(endpoint.protocol().family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int on = 1;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, endpoint.data(), static_cast<socklen_t>(endpoint.size())) != 0 || ::listen(fd, 4096) != 0) {
        int error = errno;
        if (fd >= 0) ::close(fd);
        throw std::system_error(error, std::generic_category(), "worker " + std::to_string(index_) + " listen");
    }
    tcp::endpoint bound;
    socklen_t len = static_cast<socklen_t>(bound.capacity());
    getsockname(fd, bound.data(), &len);
    bound.resize(len);
    port_ = bound.port();
    listener_ = fd;
    epoll_event e{};
    e.events = EPOLLIN | EPOLLET;
    e.data.ptr = &listener_;
    epoll_ctl(poller_, EPOLL_CTL_ADD, listener_, &e);
}

void Worker::Start() {
    thread_ = std::thread([this] {
        try {
            Loop();
        } catch (const std::exception& e) {
            spdlog::error("worker {} stopped: {}", index_, e.what());
        }
    });
}

void Worker::Join() {
    if (thread_.joinable()) thread_.join();
}

void Worker::Post(std::function<void()> task) {
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.push_back(std::move(task));
    }
    std::uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(wake_, &one, sizeof one);
}

void Worker::Hand(int fd) {
    Post([this, fd] { Adopt(fd); });
}

void Worker::BeginShutdown() {
    Post([this] {
        if (stopping_) return;
        stopping_ = true;
        if (listener_ >= 0) {
            ::close(listener_);
            listener_ = -1;
        }
        auto now = NowMs();
        core_.Shutdown(now);
        if (records_) records_->CloseAll(WallMs());
        // The goodbye messages and close frames get a moment, then the loop ends.
        stopAtMs_ = now + 300;
    });
}

int Worker::WaitMs(std::int64_t now) const {
    std::int64_t until = nextTickMs_;
    if (acceptRetryMs_ > 0) until = std::min(until, acceptRetryMs_);
    if (stopping_) until = std::min(until, stopAtMs_);
    return static_cast<int>(std::clamp<std::int64_t>(until - now, 0, 1000));
}

// Blocks until a socket is ready or the tick is due; the loop's steps each end with their
// writes (see MarkDirty).
void Worker::Loop() {
    const int tick = std::clamp(node_.Settings().timeoutMs / 10, 10, 100);
    const auto pause = std::chrono::microseconds(node_.Settings().loopCoalesceUs);
    nextTickMs_ = NowMs() + tick;
    epoll_event events[MaxReady];
    for (;;) {
        auto now = NowMs();
        if (stopping_ && now >= stopAtMs_) break;
        int ready = epoll_wait(poller_, events, MaxReady, later_.empty() ? WaitMs(now) : 0);
        if (ready < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "epoll_wait");
        if (ready > 0) Pass(ready, events);
        RunLater();
        RunInbox();
        now = NowMs();
        if (acceptRetryMs_ > 0 && now >= acceptRetryMs_) {
            acceptRetryMs_ = 0;
            Accept();
        }
        if (now >= nextTickMs_) {
            Tick(now);
            nextTickMs_ = now + tick;
        }
        FlushDirty();
        retired_.clear();
        // With a pause, the next pass finds many sockets ready at once instead of waking per event.
        if (pause.count() > 0 && ready > 0) std::this_thread::sleep_for(pause);
    }
}

void Worker::Pass(int ready, epoll_event* events) {
    inPass_ = true;
    smallPass_ = ready <= SmallPass;
    for (int i = 0; i < ready; ++i) {
        void* tag = events[i].data.ptr;
        if (tag == &wake_) {
            std::uint64_t count;
            [[maybe_unused]] auto ignored = ::read(wake_, &count, sizeof count);
            continue;
        }
        if (tag == &listener_) {
            Accept();
            continue;
        }
        static_cast<Connection*>(tag)->OnReady(events[i].events);
        if (smallPass_ || (i + 1) % CoalesceSlice == 0) FlushDirty();
    }
    inPass_ = false;
    FlushDirty();
}

void Worker::Accept() {
    while (listener_ >= 0 && !stopping_) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            Adopt(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) AcceptFailed(errno);
        return;
    }
}

// Out of descriptors and the like: wait instead of spinning, and say so once in a while.
void Worker::AcceptFailed(int error) {
    ++acceptFailures_;
    auto now = NowMs();
    if (now - lastAcceptLogMs_ >= 10000) {
        spdlog::error("worker {} accept failed: {} ({} times since the last report)", index_, std::strerror(error),
                      acceptFailures_);
        lastAcceptLogMs_ = now;
        acceptFailures_ = 0;
    }
    acceptRetryMs_ = now + 100;
}

void Worker::Adopt(int fd) {
    if (stopping_) {
        ::close(fd);
        return;
    }
    Peer peer = PeerOf(fd);
    if (peer.text.empty()) {
        ::close(fd);  // gone before it was taken over
        return;
    }
    ConnectionSlot slot(node_.Limits(), AddressKey(peer.address), node_.MayReadStats(peer.address));
    if (slot.GetStanding() == ConnectionSlot::Standing::Refused) {
        // Past the descriptor reserve: no room even to say ServerFull.
        stats_.Add(stats_.refused);
        ::close(fd);
        return;
    }
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    SSL_CTX* tls = node_.Tls() ? node_.Tls()->native_handle() : nullptr;
    auto connection = std::make_unique<Connection>(*this, fd, std::move(slot), peer, tls);
    Connection& c = *connection;
    if (!Watch(fd, c)) {
        spdlog::warn("connection from {} could not be watched: {}", peer.text, std::strerror(errno));
        return;  // its destructor closes the socket
    }
    connections_.emplace(&c, std::move(connection));
    c.Start();
}

bool Worker::Watch(int fd, Connection& connection) {
    epoll_event e{};
    e.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    e.data.ptr = &connection;
    return epoll_ctl(poller_, EPOLL_CTL_ADD, fd, &e) == 0;
}

void Worker::Retire(Connection& connection) {
    auto it = connections_.find(&connection);
    if (it == connections_.end()) return;
    // Its socket is closed, so no event names it after this pass; one already taken may.
    retired_.push_back(std::move(it->second));
    connections_.erase(it);
    for (auto* list : {&later_, &running_})
        for (auto& entry : *list)
            if (entry.first == &connection) entry.first = nullptr;
}

void Worker::MarkDirty(Connection& connection) {
    if (connection.dirty) return;
    connection.dirty = true;
    dirty_.push_back(&connection);
}

void Worker::ReadLater(Connection& connection, bool toTheEnd) { later_.emplace_back(&connection, toTheEnd); }

void Worker::RunLater() {
    if (later_.empty()) return;
    running_.swap(later_);
    for (std::size_t i = 0; i < running_.size(); ++i)
        if (auto* c = running_[i].first) c->ReadLater(running_[i].second);
    running_.clear();
    FlushDirty();
}

void Worker::RunInbox() {
    {
        std::lock_guard lock(inboxMutex_);
        if (inbox_.empty()) return;
        inboxRunning_.swap(inbox_);
    }
    for (auto& task : inboxRunning_) task();
    inboxRunning_.clear();
    FlushDirty();
}

// What a reader too slow for what it is sent could not take is dropped, and it is closed;
// never from inside the core's own call (that one queued the message).
void Worker::DropOverflowed() {
    while (!overflowed_.empty()) {
        auto pending = std::move(overflowed_);
        overflowed_.clear();
        for (auto [session, c] : pending) {
            c->outbox.clear();
            c->overflowed = false;
            core_.Fail(session, ErrorCode::SendQueueFull, "not reading fast enough", NowMs());
        }
    }
}

void Worker::FlushDirty() {
    DropOverflowed();
    flushing_.swap(dirty_);
    for (auto* c : flushing_) {
        c->dirty = false;
        c->Flush();
    }
    flushing_.clear();
}

void Worker::Tick(std::int64_t now) {
    if (stopping_) return;
    core_.Tick(now);
    CheckConnections(now);
    if (records_ && now - lastRecordFlushMs_ >= 1000) {  // written in batches, once a second
        lastRecordFlushMs_ = now;
        records_->Flush();
    }
    if (records_ && index_ == 0 && now - lastRecordPruneMs_ >= 3600 * 1000) {  // hourly, by one worker
        lastRecordPruneMs_ = now;
        records_->Prune();
    }
    stats_.rooms.store(static_cast<long>(core_.RoomCount()), std::memory_order_relaxed);
    if (index_ == 0) node_.LogSummary(now);
}

void Worker::CheckConnections(std::int64_t nowMs) {
    if (nowMs - lastCheckMs_ < 250) return;
    lastCheckMs_ = nowMs;
    // A check may end a connection, which retires it: walk a copy.
    std::vector<Connection*> all;
    all.reserve(connections_.size());
    for (auto& [c, owned] : connections_) all.push_back(c);
    for (auto* c : all) c->CheckTimeouts(nowMs);
}

void Worker::Send(SessionId session, void* link, const ServerMessage& message) {
    auto* c = static_cast<Connection*>(link);
    if (!c || c->overflowed) return;
    if (c->QueuedBytes() > node_.Settings().maxSendQueueBytes && !c->closing) {
        // Dropped right after the core's call that sent it; only the goodbye goes after what
        // is already on its way.
        c->overflowed = true;
        overflowed_.emplace_back(session, c);
        return;
    }
    EncodeServer(message, c->outbox);
    stats_.Add(stats_.messagesOut);
    MarkDirty(*c);
}

void Worker::Close(SessionId session, void* link, ErrorCode why) {
    auto* c = static_cast<Connection*>(link);
    if (!c) return;
    c->closing = true;
    c->closedByCore = true;
    c->closeWhy = why;
    if (why != ErrorCode::Ok) {
        stats_.Add(stats_.drops);
        spdlog::debug("connection {}#{} dropped: {}", index_, session, ErrorName(why));
    }
    MarkDirty(*c);
}

// Every session of this core was opened with its connection as its link.
void Worker::Send(SessionId, const ServerMessage&) {}
void Worker::Close(SessionId, ErrorCode) {}

void Worker::MemberEntered(const std::string& room, std::int32_t actor, const std::string& userId) {
    if (records_) records_->Joined(room, actor, userId, WallMs());
}

void Worker::EventRelayed(const std::string& room, std::int32_t sender, std::uint8_t code, std::string_view content) {
    if (records_) records_->Relayed(room, sender, code, content, WallMs());
}

void Worker::RoomLife(const std::string& name, bool created) {
    spdlog::debug("room '{}' {} on worker {}", name, created ? "created" : "removed", index_);
    if (records_) {
        if (created) records_->Opened(name, WallMs(), node_.Tickets() && node_.Tickets()->Guards(name));
        else records_->Closed(name, WallMs());
    }
    if (auto* directory = node_.Directory()) {
        if (created) directory->RoomCreated(name);
        else directory->RoomRemoved(name);
    }
}

}  // namespace Ludo::Room
