#pragma once
// Address prefixes ("127.0.0.0/8", "::1/128", or a bare address) and whether a peer is
// inside one: who may read the operators' page.
#include <boost/asio/ip/address.hpp>

#include <string>
#include <vector>

namespace DevBackend {

class PeerFilter {
 public:
  // Throws SettingsError for an entry that is not an address or prefix.
  explicit PeerFilter(const std::vector<std::string>& prefixes);
  bool Allows(const boost::asio::ip::address& peer) const;

 private:
  struct Prefix {
    boost::asio::ip::address_v6::bytes_type bytes{};  // IPv4 as IPv4-mapped IPv6
    int bits = 0;
  };
  std::vector<Prefix> prefixes;
};

// The IPv4 address, or the /64 of an IPv6 one: what one client is counted under.
std::string ClientKey(const boost::asio::ip::address& peer);

}  // namespace DevBackend
