#pragma once
// Node-wide budgets of connections (in all and per client address) and the address filter of
// the operators' pages. Shared by every worker thread.
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Ludo::Room {

// What one client is counted under: its IPv4 address, or the /64 of an IPv6 one (a host is
// given a whole /64, so its single addresses cost it nothing).
std::string AddressKey(const boost::asio::ip::address& address);

// Counts of things held per address (connections, rooms), each with a limit (0: none).
class AddressCounts {
public:
    explicit AddressCounts(long limit) : limit_(limit) {}
    bool TryTake(const std::string& key);
    void Give(const std::string& key);
    long Held(const std::string& key) const;

private:
    long limit_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, long> held_;
};

class ConnectionLimits {
public:
    // Above `maxConnections` a connection is told ServerFull; above `refuseAbove` it is closed
    // as soon as it is accepted (its descriptor is needed elsewhere), except an operator's,
    // which is closed only above `refuseOperatorsAbove`.
    ConnectionLimits(long maxConnections, long refuseAbove, long refuseOperatorsAbove, long perAddress)
        : max_(maxConnections), refuseAbove_(refuseAbove), refuseOperatorsAbove_(refuseOperatorsAbove),
          perAddress_(perAddress) {}
    long Max() const { return max_; }
    long Held() const { return held_.load(std::memory_order_relaxed); }

private:
    friend class ConnectionSlot;
    long max_, refuseAbove_, refuseOperatorsAbove_;
    std::atomic<long> held_{0};
    AddressCounts perAddress_;
};

// One connection's place in the budgets, for as long as it lives.
class ConnectionSlot {
public:
    enum class Standing { Ok, NodeFull, AddressFull, Refused };
    ConnectionSlot(ConnectionLimits& limits, std::string addressKey, bool operatorPeer = false);
    ConnectionSlot(ConnectionSlot&& other) noexcept;
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot();
    Standing GetStanding() const { return standing_; }
    bool OverLimit() const { return standing_ != Standing::Ok; }
    const std::string& AddressKey() const { return key_; }

private:
    ConnectionLimits* limits_;
    std::string key_;
    bool addressCounted_ = false;
    Standing standing_ = Standing::Ok;
};

// Address prefixes ("127.0.0.0/8", "::1/128", or a bare address) and whether one is inside.
class AddressFilter {
public:
    // nullopt when an entry is not an address or prefix.
    static std::optional<AddressFilter> Parse(const std::vector<std::string>& prefixes);
    bool Allows(const boost::asio::ip::address& address) const;

private:
    std::vector<std::variant<boost::asio::ip::network_v4, boost::asio::ip::network_v6>> networks_;
};

// Connections the node may hold under a descriptor limit, beside the descriptors it holds
// already (`inUse`: listeners, pollers, logs), keeping a reserve: half for accepting past the
// limit to say ServerFull, the rest for record files, the directory's links and operators.
struct DescriptorBudget {
    long connections = 0;
    long reserve = 0;
};
DescriptorBudget BudgetFor(long descriptorLimit, long inUse);

}  // namespace Ludo::Room
