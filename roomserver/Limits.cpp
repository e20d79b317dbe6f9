/*
 * Keeps the counts of connections, in all and per address key, and tests addresses against a list
 * of prefixes. Constructing a ConnectionSlot adds to the total at once and then settles its
 * standing; destroying it takes back what it added, so the counts follow the slot's lifetime. The
 * total is an atomic and the per-address map sits behind a mutex, so threads can share both.
 * AddressFilter stores its networks in canonical form when parsed and brings each address to the
 * same form to compare.
 */
#include "Limits.h"

#include <algorithm>
#include <cstdio>

namespace Ludo::Room {

namespace ip = boost::asio::ip;

std::string AddressKey(const ip::address& address) {
    if (address.is_v4()) return address.to_string();
    auto v6 = address.to_v6();
    // An IPv4 client seen through an IPv6 socket gets the same key as over plain IPv4, so it has
    // one count, not two.
    if (v6.is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, v6).to_string();
    auto bytes = v6.to_bytes();
    char text[24];
    std::snprintf(text, sizeof text, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    return text;
}

// With a limit of 2, two takes succeed and a third returns false with the count still 2, so a
// failed take must not be given back. A limit of 0 admits everyone but still counts.
bool AddressCounts::TryTake(const std::string& key) {
    std::lock_guard lock(mutex_);
    long& n = held_[key];
    if (limit_ > 0 && n >= limit_) {
        if (n == 0) held_.erase(key);
        return false;
    }
    ++n;
    return true;
}

void AddressCounts::Give(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(key);
    if (it == held_.end()) return;
    if (--it->second <= 0) held_.erase(it);
}

long AddressCounts::Held(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = held_.find(key);
    return it == held_.end() ? 0 : it->second;
}

ConnectionSlot::ConnectionSlot(ConnectionLimits& limits, std::string addressKey, bool operatorPeer)
    : limits_(&limits), key_(std::move(addressKey)) {
    // Counted even when the standing turns out bad, since the destructor always subtracts. With
    // max_ 100 and refuseAbove_ 150, a `before` of 99 goes on to the address check, 100 is
    // NodeFull and 150 is Refused.
    long before = limits.held_.fetch_add(1, std::memory_order_relaxed);
    if (before >= (operatorPeer ? limits.refuseOperatorsAbove_ : limits.refuseAbove_)) {
        standing_ = Standing::Refused;
    } else if (before >= limits.max_) {
        standing_ = Standing::NodeFull;
    } else if (!limits.perAddress_.TryTake(key_)) {
        standing_ = Standing::AddressFull;
    } else {
        addressCounted_ = true;
    }
}

ConnectionSlot::ConnectionSlot(ConnectionSlot&& other) noexcept
    : limits_(other.limits_), key_(std::move(other.key_)), addressCounted_(other.addressCounted_),
      standing_(other.standing_) {
    // The emptied slot's destructor returns early, so a moved place is given back once.
    other.limits_ = nullptr;
    other.addressCounted_ = false;
}

ConnectionSlot::~ConnectionSlot() {
    if (!limits_) return;
    limits_->held_.fetch_sub(1, std::memory_order_relaxed);
    if (addressCounted_) limits_->perAddress_.Give(key_);
}

std::optional<AddressFilter> AddressFilter::Parse(const std::vector<std::string>& prefixes) {
    AddressFilter filter;
    for (const auto& text : prefixes) {
        boost::system::error_code ec;
        auto slash = text.find('/');
        auto address = ip::make_address(text.substr(0, slash), ec);
        if (ec) return std::nullopt;
        int bits = address.is_v4() ? 32 : 128;
        if (slash != std::string::npos) {
            std::string length = text.substr(slash + 1);
            // At most three digits reach stoi, so it cannot throw.
            if (length.empty() || length.size() > 3 || length.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            bits = std::stoi(length);
            if (bits > (address.is_v4() ? 32 : 128)) return std::nullopt;
        }
        if (address.is_v4())
            filter.networks_.emplace_back(ip::make_network_v4(address.to_v4(), static_cast<unsigned short>(bits)).canonical());
        else
            filter.networks_.emplace_back(ip::make_network_v6(address.to_v6(), static_cast<unsigned short>(bits)).canonical());
    }
    return filter;
}

bool AddressFilter::Allows(const ip::address& given) const {
    ip::address address = given;
    if (address.is_v6() && address.to_v6().is_v4_mapped()) address = ip::make_address_v4(ip::v4_mapped, address.to_v6());
    for (const auto& n : networks_) {
        if (auto* v4 = std::get_if<ip::network_v4>(&n); v4 && address.is_v4()) {
            if (ip::make_network_v4(address.to_v4(), v4->prefix_length()).canonical() == *v4) return true;
        } else if (auto* v6 = std::get_if<ip::network_v6>(&n); v6 && address.is_v6()) {
            if (ip::make_network_v6(address.to_v6(), v6->prefix_length()).canonical() == *v6) return true;
        }
    }
    return false;
}

DescriptorBudget BudgetFor(long descriptorLimit, long inUse) {
    DescriptorBudget budget;
    // A limit of 1024 with 20 in use gives 51, raised to 64, and leaves 940 connections.
    budget.reserve = std::clamp(descriptorLimit / 20, 64L, 4096L);
    budget.connections = std::max(0L, descriptorLimit - inUse - budget.reserve);
    return budget;
}

}  // namespace Ludo::Room
