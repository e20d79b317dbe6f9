/*
 * Matches peers against configured address prefixes, and derives the key under which a client's
 * connections are counted. Both first turn every address into IPv6 form, so an IPv4 peer is
 * treated alike whether it arrives plain or IPv4-mapped.
 */
#include "http/PeerFilter.h"

#include "core/Settings.h"

#include <cstdio>

namespace DevBackend {

namespace ip = boost::asio::ip;

namespace {

ip::address_v6 AsV6(const ip::address& address) {
  return address.is_v4() ? ip::make_address_v6(ip::v4_mapped, address.to_v4()) : address.to_v6();
}

bool SamePrefix(const ip::address_v6::bytes_type& a, const ip::address_v6::bytes_type& b, int bits) {
  for (int i = 0; bits > 0; ++i, bits -= 8) {
    // A partial last byte compares only its high bits: 4 bits left give the mask 0xf0. Zero bits
    // match every address.
    int mask = bits >= 8 ? 0xff : (0xff << (8 - bits)) & 0xff;
    if ((a[i] & mask) != (b[i] & mask)) return false;
  }
  return true;
}

}  // namespace

PeerFilter::PeerFilter(const std::vector<std::string>& entries) {
  for (const auto& text : entries) {
    auto slash = text.find('/');
    boost::system::error_code ec;
    auto address = ip::make_address(text.substr(0, slash), ec);
    int maxBits = address.is_v4() ? 32 : 128;
    int bits = maxBits;
    if (!ec && slash != std::string::npos) {
      std::string length = text.substr(slash + 1);
      // At most three digits, so stoi cannot overflow; an empty or malformed length becomes -1 and
      // is refused below.
      bool digits = !length.empty() && length.size() <= 3 && length.find_first_not_of("0123456789") == std::string::npos;
      bits = digits ? std::stoi(length) : -1;
    }
    if (ec || bits < 0 || bits > maxBits)
      throw SettingsError("metrics_from takes addresses and prefixes such as 127.0.0.0/8, not \"" + text + "\"");
    prefixes.push_back({AsV6(address).to_bytes(), address.is_v4() ? bits + 96 : bits});
  }
}

bool PeerFilter::Allows(const ip::address& peer) const {
  auto bytes = AsV6(peer).to_bytes();
  for (const auto& p : prefixes)
    if (SamePrefix(bytes, p.bytes, p.bits)) return true;
  return false;
}

std::string ClientKey(const ip::address& peer) {
  auto v6 = AsV6(peer);
  if (v6.is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, v6).to_string();
  auto b = v6.to_bytes();
  char text[32];
  // 2001:db8:1:2::5 gives "2001:0db8:0001:0002::/64", 24 characters, which fits the buffer.
  std::snprintf(text, sizeof text, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", b[0], b[1], b[2], b[3], b[4], b[5],
                b[6], b[7]);
  return text;
}

}  // namespace DevBackend
