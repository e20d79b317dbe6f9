#include "Worker.h"

#include "Node.h"
#include "Upgrade.h"
#include "roomprotocol/Codec.h"

#include <spdlog/spdlog.h>

#include <sys/epoll.h>

#include <cerrno>
#include <system_error>

namespace Ludo::Room {

namespace {
CoreSettings CoreSettingsOf(const ServerSettings& s) {
    return CoreSettings{s.appIds, s.pingIntervalMs, s.timeoutMs, s.maxNameBytes, s.maxPlayerTtlMs, s.emptyRoomTtlMs};
}
}  // namespace

Worker::Worker(int index, Node& node)
    : index_(index),
      node_(node),
      core_(CoreSettingsOf(node.Settings()), *this,
            [this](const std::string& room, Op request, bool existsHere) { return Place(room, request, existsHere); },
            &node.Quota()) {
    int poller = epoll_create1(EPOLL_CLOEXEC);
    if (poller < 0) throw std::system_error(errno, std::generic_category(), "epoll_create1");
    poller_.assign(poller);
    if (auto* signer = node.RecordSigner())
        records_.emplace(node.Settings().recordDir, *signer, index,
                         std::int64_t(node.Settings().recordKeepDays) * 24 * 3600 * 1000);
}

namespace {
// Match records carry wall-clock time: they are read beside other logs, long after.
std::int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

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

Worker::~Worker() { Join(); }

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
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
}

void Worker::Start() {
    Accept();
    ArmTick();
    ArmPoller();
    thread_ = std::thread([this] {
        try {
            Loop();
        } catch (const std::exception& e) {
            spdlog::error("worker {} stopped: {}", index_, e.what());
        }
    });
}

// Blocks until there is work, runs everything that is ready (one iteration:
// its writes go out together), then pauses briefly so that the next
// iteration finds many connections ready at once instead of waking per event.
// With no pause the io_context runs on its own: it waits only when nothing is ready.
void Worker::Loop() {
    auto pause = std::chrono::microseconds(node_.Settings().loopCoalesceUs);
    if (pause.count() <= 0) {
        ioc_.run();
        return;
    }
    while (!ioc_.stopped()) {
        if (ioc_.run_one() == 0) break;
        ioc_.poll();
        if (pause.count() > 0 && !ioc_.stopped()) std::this_thread::sleep_for(pause);
    }
}

void Worker::Join() {
    if (thread_.joinable()) thread_.join();
}

void Worker::BeginShutdown() {
    net::post(ioc_, [this] {
        stopping_ = true;
        beast::error_code ignored;
        acceptor_.close(ignored);
        core_.Shutdown(NowMs());
        if (records_) records_->CloseAll(WallMs());
        // Give the goodbye messages and close frames a moment, then stop.
        tick_.expires_after(std::chrono::milliseconds(300));
        tick_.async_wait([this](beast::error_code) { ioc_.stop(); });
    });
}

void Worker::Accept() {
    acceptor_.async_accept(ioc_, [this](beast::error_code ec, Socket socket) {
        if (stopping_) return;
        if (ec) return AcceptFailed(ec);
        Adopt(std::move(socket));
        Accept();
    });
}

// Out of descriptors and the like: wait instead of spinning, and say so once in a while.
void Worker::AcceptFailed(const beast::error_code& ec) {
    ++acceptFailures_;
    auto now = NowMs();
    if (now - lastAcceptLogMs_ >= 10000) {
        spdlog::error("worker {} accept failed: {} ({} times since the last report)", index_, ec.message(),
                      acceptFailures_);
        lastAcceptLogMs_ = now;
        acceptFailures_ = 0;
    }
    acceptRetry_.expires_after(std::chrono::milliseconds(100));
    acceptRetry_.async_wait([this](beast::error_code) { Accept(); });
}

void Worker::Adopt(Socket socket) {
    if (stopping_) return;
    beast::error_code e;
    auto remote = socket.remote_endpoint(e);
    if (e) return;  // gone before it was taken over
    ConnectionSlot slot(node_.Limits(), AddressKey(remote.address()), node_.MayReadStats(remote.address()));
    if (slot.GetStanding() == ConnectionSlot::Standing::Refused) {
        // Past the descriptor reserve: no room even to say ServerFull.
        stats_.Add(stats_.refused);
        return;
    }
    Peer peer{remote.address().to_string() + ":" + std::to_string(remote.port()), remote.address()};
    socket.set_option(tcp::no_delay(true), e);
    if (auto* tls = node_.Tls()) {
        using Stream = net::ssl::stream<Socket>;
        std::make_shared<Upgrade<Stream>>(*this, Stream(std::move(socket), *tls), std::move(slot), std::move(peer))
            ->Start();
    } else {
        std::make_shared<Upgrade<Socket>>(*this, std::move(socket), std::move(slot), std::move(peer))->Start();
    }
}

void Worker::ArmTick() {
    auto period = std::clamp(node_.Settings().timeoutMs / 10, 10, 100);
    tick_.expires_after(std::chrono::milliseconds(period));
    tick_.async_wait([this](beast::error_code ec) {
        if (ec || stopping_) return;
        auto now = NowMs();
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
        retired_.clear();  // those retired outside a poll
        ArmTick();
    });
}

bool Worker::Watch(int fd, std::shared_ptr<ConnectionBase> connection) {
    epoll_event e{};
    e.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    e.data.ptr = connection.get();
    if (epoll_ctl(poller_.native_handle(), EPOLL_CTL_ADD, fd, &e) != 0) return false;
    auto* key = connection.get();
    watched_.emplace(key, std::move(connection));
    return true;
}

void Worker::Retire(ConnectionBase& connection) {
    auto it = watched_.find(&connection);
    if (it == watched_.end()) return;
    // Its socket is closed, so no event names it after this pass; one already taken may.
    retired_.push_back(std::move(it->second));
    watched_.erase(it);
}

void Worker::ArmPoller() {
    poller_.async_wait(net::posix::stream_descriptor::wait_read, [this](beast::error_code ec) {
        if (ec) return;
        Poll();
        ArmPoller();
    });
}

// One batch of ready sockets, then their writes: the io_context's other work gets its turn
// before the next batch (re-arming reports at once what is still ready).
void Worker::Poll() {
    epoll_event events[256];
    int n = epoll_wait(poller_.native_handle(), events, 256, 0);
    polling_ = true;  // writes queued meanwhile go out below, not through a posted flush
    for (int i = 0; i < n; ++i) static_cast<ConnectionBase*>(events[i].data.ptr)->OnReady(events[i].events);
    polling_ = false;
    FlushDirty();
    retired_.clear();
}

void Worker::CheckConnections(std::int64_t nowMs) {
    if (nowMs - lastCheckMs_ < 250) return;
    lastCheckMs_ = nowMs;
    // A check may end a connection, which unregisters it: walk a copy.
    for (auto& [id, c] : live_) checking_.push_back(c->shared_from_this());
    for (auto& c : checking_) c->CheckTimeouts(nowMs);
    checking_.clear();
}

void Worker::MarkDirty(ConnectionBase& connection) {
    if (connection.dirty) return;
    connection.dirty = true;
    dirty_.push_back(connection.shared_from_this());
    if (!flushPosted_ && !polling_) {
        flushPosted_ = true;
        // Runs after every completion already queued: one write per connection per iteration.
        net::post(ioc_, [this] { FlushAll(); });
    }
}

void Worker::FlushAll() {
    flushPosted_ = false;
    FlushDirty();
}

void Worker::FlushDirty() {
    flushing_.swap(dirty_);
    for (auto& c : flushing_) {
        c->dirty = false;
        c->Flush();
    }
    flushing_.clear();
}

void Worker::Send(SessionId session, const ServerMessage& message) {
    auto it = live_.find(session);
    if (it == live_.end()) return;
    ConnectionBase& c = *it->second;
    if (c.overflowed) return;
    if (c.QueuedBytes() > node_.Settings().maxSendQueueBytes && !c.closing) {
        // Not from inside the core's own call: the drop runs right after it.
        c.overflowed = true;
        net::post(ioc_, [this, session] {
            auto found = live_.find(session);
            if (found == live_.end()) return;
            // What it could not take is dropped; only the goodbye goes after the write in flight.
            found->second->outbox.clear();
            found->second->overflowed = false;
            core_.Fail(session, ErrorCode::SendQueueFull, "not reading fast enough", NowMs());
        });
        return;
    }
    EncodeServer(message, c.outbox);
    stats_.Add(stats_.messagesOut);
    MarkDirty(c);
}

void Worker::Close(SessionId session, ErrorCode why) {
    auto it = live_.find(session);
    if (it == live_.end()) return;
    it->second->closing = true;
    it->second->closedByCore = true;
    it->second->closeWhy = why;
    if (why != ErrorCode::Ok) {
        stats_.Add(stats_.drops);
        spdlog::debug("connection {}#{} dropped: {}", index_, session, ErrorName(why));
    }
    MarkDirty(*it->second);
}

void Worker::MemberEntered(const std::string& room, std::int32_t actor, const std::string& userId) {
    if (records_) records_->Joined(room, actor, userId, WallMs());
}

void Worker::EventRelayed(const std::string& room, std::int32_t sender, std::uint8_t code, std::string_view content) {
    if (records_) records_->Relayed(room, sender, code, content, WallMs());
}

void Worker::RoomLife(const std::string& name, bool created) {
    spdlog::debug("room '{}' {} on worker {}", name, created ? "created" : "removed", index_);
    if (records_) {
        if (created) records_->Opened(name, WallMs());
        else records_->Closed(name, WallMs());
    }
    if (auto* directory = node_.Directory()) {
        if (created) directory->RoomCreated(name);
        else directory->RoomRemoved(name);
    }
}

}  // namespace Ludo::Room
