#pragma once
// A room server node: the entry port, the workers and the node-wide limits.
#include "Worker.h"
#include "delivery/RecordDelivery.h"
#include "directory/RoomDirectory.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <array>
#include <optional>

namespace Ludo::Room {

// Rendezvous hashing of a room name over `count` workers: the same room always
// lands on the same worker, and every node computes it alike.
std::size_t RendezvousPick(const std::string& name, std::size_t count);

class Node {
public:
    explicit Node(ServerSettings settings);
    ~Node();

    const ServerSettings& Settings() const { return settings_; }
    net::ssl::context* Tls() { return tls_ ? &*tls_ : nullptr; }
    RoomQuota& Quota() { return quota_; }
    ConnectionLimits& Limits() { return *limits_; }
    // Whether a peer may read the operators' pages (/stats, /metrics).
    bool MayReadStats(const net::ip::address& peer) const { return statsFrom_.Allows(peer); }
    std::uint16_t Port() const { return port_; }
    Worker& WorkerAt(std::size_t i) { return *workers_[i]; }
    std::size_t WorkerCount() const { return workers_.size(); }
    // The shared room directory; null for a node alone.
    RoomDirectory* Directory() { return directory_.get(); }
    // The key that signs match records; null when none are kept.
    const Record::RecordSigner* RecordSigner() const { return recordSigner_.get(); }
    // The gate of contest rooms; null when no room needs a ticket.
    const std::shared_ptr<const TicketGate>& Tickets() const { return tickets_; }
    // Where closed contest records go to the backend; null when they stay here.
    RecordDelivery* Delivery() { return delivery_.get(); }

    // The worker that hosts a room (rendezvous hashing over the workers).
    std::size_t PlaceRoom(const std::string& name) const;
    std::string StatsJson() const;
    std::string MetricsText() const;  // the Prometheus text format
    // Worker 0's tick: an info line of what happened since the last one, every log_summary_seconds.
    void LogSummary(std::int64_t nowMs);

    // Binds every port; throws on failure.
    void Listen();
    // Serves until SIGTERM or SIGINT, then shuts down cleanly.
    void Run();

private:
    void Accept();
    void SetConnectionBudget();

    ServerSettings settings_;
    std::optional<net::ssl::context> tls_;
    RoomQuota quota_;
    std::unique_ptr<ConnectionLimits> limits_;
    AddressFilter statsFrom_;
    struct Summary {
        std::int64_t atMs = 0;
        long opened = 0, refused = 0;
        std::array<long, CloseCauseSlots> closes{};
    } lastSummary_;
    std::unique_ptr<RoomDirectory> directory_;
    std::unique_ptr<Record::RecordSigner> recordSigner_;
    std::shared_ptr<const TicketGate> tickets_;
    std::unique_ptr<RecordDelivery> delivery_;
    std::vector<std::unique_ptr<Worker>> workers_;
    net::io_context ioc_{1};
    tcp::acceptor acceptor_{ioc_};
    net::steady_timer acceptRetry_{ioc_};
    std::size_t nextWorker_ = 0;
    std::int64_t acceptFailures_ = 0, lastAcceptLogMs_ = 0;
    std::uint16_t port_ = 0;
};

}  // namespace Ludo::Room
