#include "Node.h"

#include "tickets/BackendTickets.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Ludo::Room {

namespace {
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}
std::uint64_t Fnv(const std::string& s) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}
}  // namespace

Node::Node(ServerSettings settings) : settings_(std::move(settings)), quota_(settings_.maxRooms) {
    if (settings_.UseTls()) {
        tls_.emplace(net::ssl::context::tls_server);
        tls_->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                          net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1);
        tls_->use_certificate_chain_file(settings_.tlsCertFile);
        tls_->use_private_key_file(settings_.tlsKeyFile, net::ssl::context::pem);
    }
    if (!settings_.recordDir.empty()) {
        // Made user-only like the key: the records name user ids.
        std::filesystem::create_directories(settings_.recordDir);
        std::filesystem::permissions(settings_.recordDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        recordSigner_ = Record::RecordSigner::LoadOrCreate(settings_.recordKeyFile);
        Record::RecordBook(settings_.recordDir, *recordSigner_, 0, std::int64_t(settings_.recordKeepDays) * 86400000)
            .Prune();
        spdlog::info("match records go to {}", settings_.recordDir);
    }
    if (!settings_.ticketKey.empty()) {
        std::string key = settings_.ticketKey;
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        tickets_ = std::make_shared<BackendTickets>(key, settings_.ticketRooms);
        spdlog::info("contest rooms ({}) admit only holders of the backend's tickets",
                     settings_.ticketRooms.empty() ? "every room" : "names starting with " + settings_.ticketRooms);
    }
    if (!settings_.backendUrl.empty()) {
        auto target = ParseBackendUrl(settings_.backendUrl);
        std::ifstream keyFile(settings_.backendKeyFile);
        std::stringstream keyText;
        keyText << keyFile.rdbuf();
        std::string key = keyText.str();
        key.erase(std::remove_if(key.begin(), key.end(), [](unsigned char c) { return std::isspace(c); }), key.end());
        if (!target || key.empty()) throw std::runtime_error("no key for the backend in " + settings_.backendKeyFile);
        target->pin = settings_.backendPin;
        target->key = key;
        auto gate = tickets_;
        delivery_ = std::make_unique<RecordDelivery>(*target, settings_.recordDir, [gate](const std::string& room) {
            return !gate || gate->Guards(room);
        });
        spdlog::info("closed contest records go to the backend at {}", settings_.backendUrl);
    }
    int threads = settings_.threads > 0 ? settings_.threads : static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 0; i < std::max(1, threads); ++i) workers_.push_back(std::make_unique<Worker>(i, *this));
}

Node::~Node() = default;

std::size_t Node::PlaceRoom(const std::string& name) const { return RendezvousPick(name, workers_.size()); }

std::size_t RendezvousPick(const std::string& name, std::size_t count) {
    std::uint64_t key = Fnv(name);
    std::size_t best = 0;
    std::uint64_t bestScore = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t score = Mix(key ^ Mix(i + 1));
        if (i == 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

std::string Node::StatsJson() const {
    long connections = 0, rooms = 0, in = 0, out = 0, drops = 0;
    for (const auto& w : workers_) {
        auto& s = const_cast<Worker&>(*w).Stats();
        connections += s.connections.load(std::memory_order_relaxed);
        rooms += s.rooms.load(std::memory_order_relaxed);
        in += s.messagesIn.load(std::memory_order_relaxed);
        out += s.messagesOut.load(std::memory_order_relaxed);
        drops += s.drops.load(std::memory_order_relaxed);
    }
    return fmt::format(R"({{"connections":{},"rooms":{},"messages_in":{},"messages_out":{},"drops":{},"workers":{}}})",
                       connections, rooms, in, out, drops, workers_.size()) + "\n";
}

void Node::Listen() {
    auto address = net::ip::make_address(settings_.listenAddress);
    acceptor_.open(tcp::endpoint(address, settings_.port).protocol());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(tcp::endpoint(address, settings_.port));
    acceptor_.listen(net::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
    std::string ports;
    for (auto& w : workers_) {
        std::uint16_t p = settings_.workerBasePort ? static_cast<std::uint16_t>(settings_.workerBasePort + w->Index()) : 0;
        w->Listen(tcp::endpoint(address, p));
        ports += (ports.empty() ? "" : ",") + std::to_string(w->Port());
    }
    spdlog::info("listening on {}:{} ({}), workers on ports {}", settings_.listenAddress, port_,
                 settings_.UseTls() ? "TLS" : "plain", ports);
    if (!settings_.redis.empty()) {
        auto [host, redisPort] = *ParseHostPort(settings_.redis);
        DirectorySettings d{host, redisPort, settings_.redisPrefix, settings_.leaseMs};
        NodeAddress self;
        self.id = settings_.nodeId.empty() ? RandomToken().substr(0, 16) : settings_.nodeId;
        self.host = settings_.advertisedHost.empty() ? settings_.listenAddress : settings_.advertisedHost;
        self.port = port_;
        for (auto& w : workers_) self.workerPorts.push_back(w->Port());
        directory_ = std::make_unique<RoomDirectory>(d, self);
        spdlog::info("node {} shares the room directory at {}", self.id, settings_.redis);
    }
    if (!settings_.portFile.empty()) {
        std::string tmp = settings_.portFile + ".tmp";
        std::ofstream(tmp) << R"({"port":)" << port_ << R"(,"workers":[)" << ports << "]}\n";
        std::rename(tmp.c_str(), settings_.portFile.c_str());
    }
}

void Node::Accept() {
    Worker& target = *workers_[nextWorker_++ % workers_.size()];
    // The socket belongs to the worker's io_context from the start.
    acceptor_.async_accept(target.Context(), [this, &target](beast::error_code ec, Socket socket) {
        if (!acceptor_.is_open()) return;
        if (ec) {
            spdlog::error("accept failed: {}", ec.message());
            acceptRetry_.expires_after(std::chrono::milliseconds(100));
            acceptRetry_.async_wait([this](beast::error_code) { Accept(); });
            return;
        }
        beast::error_code e;
        auto remote = socket.remote_endpoint(e);
        std::string peer = e ? "?" : remote.address().to_string() + ":" + std::to_string(remote.port());
        net::post(target.Context(), [&target, s = std::move(socket), peer = std::move(peer)]() mutable {
            target.Adopt(std::move(s), std::move(peer));
        });
        Accept();
    });
}

void Node::Run() {
    if (directory_) directory_->Start();
    if (delivery_) delivery_->Start();
    for (auto& w : workers_) w->Start();
    Accept();
    net::signal_set signals(ioc_, SIGTERM, SIGINT);
    signals.async_wait([this](beast::error_code, int signal) {
        spdlog::info("signal {}: shutting down", signal);
        beast::error_code ignored;
        acceptor_.close(ignored);
        acceptRetry_.cancel();
        for (auto& w : workers_) w->BeginShutdown();
    });
    ioc_.run();
    for (auto& w : workers_) w->Join();
    if (directory_) directory_->Stop();  // gives the lease and the claims back
    // The records the workers closed on the way out: a few seconds for them to reach the
    // backend, the rest after the next start.
    if (delivery_) delivery_->Stop(std::chrono::seconds(5));
    spdlog::info("stopped");
}

}  // namespace Ludo::Room
