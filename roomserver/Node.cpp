/*
 * Builds a node from its settings, binds its ports and deals accepted sockets out to the workers
 * until a signal ends it. The constructor prepares what the workers share (TLS, record signer,
 * ticket gate, delivery) and creates them last. Listen must come before Run: it opens the ports,
 * and from them makes the directory entry and the connection limits that Limits() dereferences.
 * Accepting, its retry timer and the signals all run on ioc_, in the thread that calls Run.
 */
#include "Node.h"

#include "tickets/BackendTickets.h"

#include <spdlog/spdlog.h>

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Ludo::Room {

namespace {
// Each step can be undone (a shift folded in by xor, a product with an odd number), so different
// inputs give different results.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}
std::uint64_t Fnv(const std::string& s) {
    std::uint64_t h = 1469598103934665603ULL;
    // Bytes are taken as unsigned so that names beyond ASCII hash alike whether or not the
    // platform's char is signed.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}
}  // namespace

namespace {
// When /proc cannot be read the result is 0, so the budget is reckoned as if nothing were open.
long OpenDescriptors() {
    std::error_code ec;
    long n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++n;
    return std::max(0L, n - 1);  // the iterator's own
}
}  // namespace

// The connections the descriptor limit allows beside what is open now, keeping the reserve;
// said in the log.
void Node::SetConnectionBudget() {
    rlimit limit{};
    // These values stand when the descriptor limit is unknown or infinite: the configured maximum
    // is then kept as it is.
    long wanted = settings_.maxConnections, reserve = 4096;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        long inUse = OpenDescriptors();
        auto budget = BudgetFor(static_cast<long>(limit.rlim_cur), inUse);
        reserve = budget.reserve;
        if (wanted > budget.connections) {
            spdlog::warn("max_connections lowered from {} to {}: the descriptor limit is {}, {} are in use and {} "
                         "kept in reserve",
                         wanted, budget.connections, limit.rlim_cur, inUse, reserve);
            settings_.maxConnections = budget.connections;
        } else {
            spdlog::info("up to {} connections: the descriptor limit is {}, {} are in use and {} kept in reserve",
                         wanted, limit.rlim_cur, inUse, reserve);
        }
    }
    // Past the limit, half the reserve serves to say ServerFull; operators may use a quarter more.
    long max = settings_.maxConnections;
    // With a descriptor limit of 1024 and 20 in use, a higher wish is lowered to 940 with 64 in
    // reserve: refusal starts at 972, for operators at 988, and the last 16 are left to files and
    // links.
    limits_ = std::make_unique<ConnectionLimits>(max, max + reserve / 2, max + reserve * 3 / 4,
                                                 settings_.maxConnectionsPerAddress);
}

// settings_ is declared first in the class, so it is filled before quota_ and statsFrom_ read it.
// The statsFrom list must be one that AddressFilter::Parse accepts.
Node::Node(ServerSettings settings)
    : settings_(std::move(settings)),
      quota_(settings_.maxRooms, settings_.maxRoomsPerAddress),
      statsFrom_(*AddressFilter::Parse(settings_.statsFrom)) {
    if (settings_.UseTls()) {
        tls_.emplace(net::ssl::context::tls_server);
        tls_->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                          net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1);
        // This and the key's load throw on failure, so a node with an unusable certificate is
        // never built.
        tls_->use_certificate_chain_file(settings_.tlsCertFile);
        tls_->use_private_key_file(settings_.tlsKeyFile, net::ssl::context::pem);
    }
    if (!settings_.recordDir.empty()) {
        // Made user-only like the key: the records name user ids.
        std::filesystem::create_directories(settings_.recordDir);
        std::filesystem::permissions(settings_.recordDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        recordSigner_ = Record::RecordSigner::LoadOrCreate(settings_.recordKeyFile);
        // The days are widened before they become milliseconds: 30 days are 2,592,000,000, more
        // than a 32-bit int holds.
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
        // Whitespace anywhere in the file is dropped, such as the newline at its end. A file that
        // cannot be opened reads as empty and so ends in the throw below.
        key.erase(std::remove_if(key.begin(), key.end(), [](unsigned char c) { return std::isspace(c); }), key.end());
        if (!target || key.empty()) throw std::runtime_error("no key for the backend in " + settings_.backendKeyFile);
        target->pin = settings_.backendPin;
        target->key = key;
        // The callback holds its own share of the gate instead of reaching through the node.
        // Without a gate it answers true for every room.
        auto gate = tickets_;
        delivery_ = std::make_unique<RecordDelivery>(*target, settings_.recordDir, [gate](const std::string& room) {
            return !gate || gate->Guards(room);
        });
        spdlog::info("closed contest records go to the backend at {}", settings_.backendUrl);
    }
    // hardware_concurrency may return 0, hence the floor of one worker; Accept divides by the
    // number of workers.
    int threads = settings_.threads > 0 ? settings_.threads : static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 0; i < std::max(1, threads); ++i) workers_.push_back(std::make_unique<Worker>(i, *this));
}

Node::~Node() = default;

std::size_t Node::PlaceRoom(const std::string& name) const { return RendezvousPick(name, workers_.size()); }

// Each worker gets a score from the name and its own index, and the highest wins. Going from 4
// workers to 5 moves just the rooms where the fifth scores highest, about one in five, where a
// plain modulo would move most. The scores of one name cannot tie, as Mix keeps different inputs
// apart.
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

void Node::Listen() {
    auto address = net::ip::make_address(settings_.listenAddress);
    acceptor_.open(tcp::endpoint(address, settings_.port).protocol());
    // Has to be set before bind, or a restart can fail while old connections linger on the port.
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(tcp::endpoint(address, settings_.port));
    acceptor_.listen(net::socket_base::max_listen_connections);
    // Read back from the socket, because a configured port of 0 lets the system choose.
    port_ = acceptor_.local_endpoint().port();
    std::string ports;
    for (auto& w : workers_) {
        // A base of 9000 puts worker 2 on port 9002; without a base the system picks each port.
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
        // Made only now because the node's entry carries the real ports, known once everything is
        // bound.
        directory_ = std::make_unique<RoomDirectory>(d, self);
        spdlog::info("node {} shares the room directory at {}", self.id, settings_.redis);
    }
    // Runs after the binding so that the listening sockets count as descriptors in use.
    SetConnectionBudget();
    if (!settings_.portFile.empty()) {
        std::string tmp = settings_.portFile + ".tmp";
        std::ofstream(tmp) << R"({"port":)" << port_ << R"(,"workers":[)" << ports << "]}\n";
        // The stream is a temporary, closed before this rename, so a reader waiting for the file
        // finds it whole or not at all.
        std::rename(tmp.c_str(), settings_.portFile.c_str());
    }
}

void Node::Accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
        // Closing the acceptor completes the pending accept with an error; returning here ends the
        // chain and lets ioc_ run out of work.
        if (!acceptor_.is_open()) return;
        if (ec) {
            // Out of descriptors and the like: waits instead of spinning, and says so now and then.
            ++acceptFailures_;
            auto now = Worker::NowMs();
            if (now - lastAcceptLogMs_ >= 10000) {
                spdlog::error("accept failed: {} ({} times since the last report)", ec.message(), acceptFailures_);
                lastAcceptLogMs_ = now;
                acceptFailures_ = 0;
            }
            acceptRetry_.expires_after(std::chrono::milliseconds(100));
            // Cancelling the timer calls Accept too; if the acceptor is closed by then, the check
            // at the top stops it.
            acceptRetry_.async_wait([this](boost::system::error_code) { Accept(); });
            return;
        }
        // The socket goes to a worker's own loop.
        boost::system::error_code e;
        socket.non_blocking(true, e);
        // release takes the descriptor out of the socket object, whose destructor would otherwise
        // close it under the worker.
        int fd = e ? -1 : socket.release(e);
        if (fd >= 0 && !e) workers_[nextWorker_++ % workers_.size()]->Hand(fd);
        Accept();
    });
}

void Node::Run() {
    // The directory and the delivery start before the workers that can reach them, and stop after
    // those have been joined.
    if (directory_) directory_->Start();
    if (delivery_) delivery_->Start();
    for (auto& w : workers_) w->Start();
    Accept();
    net::signal_set signals(ioc_, SIGTERM, SIGINT);
    signals.async_wait([this](boost::system::error_code, int signal) {
        spdlog::info("signal {}: shutting down", signal);
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        acceptRetry_.cancel();
        for (auto& w : workers_) w->BeginShutdown();
    });
    // Returns once the acceptor is closed, the retry timer cancelled and the signal handled, as
    // the signal is awaited just once.
    ioc_.run();
    for (auto& w : workers_) w->Join();
    if (directory_) directory_->Stop();  // gives the lease and the claims back
    // The records the workers closed on the way out: a few seconds for them to reach the
    // backend, the rest after the next start.
    if (delivery_) delivery_->Stop(std::chrono::seconds(5));
    spdlog::info("stopped");
}

}  // namespace Ludo::Room
