/*
 * Splits a room service address into its scheme, host, port and path, and tells whether a host
 * names this machine. Both are plain text work: no name is resolved and no connection is opened.
 */
#include "net/room/RoomAddress.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace Ludo::Net {

bool ParseRoomAddress(const std::string& text, RoomAddress& out) {
    std::string rest;
    if (text.rfind("wss://", 0) == 0) {
        out.secure = true;
        rest = text.substr(6);
    } else if (text.rfind("ws://", 0) == 0) {
        out.secure = false;
        rest = text.substr(5);
    } else {
        return false;
    }
    auto slash = rest.find('/');
    out.path = slash == std::string::npos ? "/" : rest.substr(slash);
    std::string hostPort = rest.substr(0, slash);
    if (!hostPort.empty() && hostPort.front() == '[') {  // [::1]:port
        auto close = hostPort.find(']');
        if (close == std::string::npos || close + 1 >= hostPort.size() || hostPort[close + 1] != ':') return false;
        out.host = hostPort.substr(1, close - 1);
        out.port = hostPort.substr(close + 2);
    } else {
        auto colon = hostPort.rfind(':');
        if (colon == std::string::npos) return false;
        out.host = hostPort.substr(0, colon);
        out.port = hostPort.substr(colon + 1);
    }
    return !out.host.empty() && !out.port.empty();
}

bool IsLoopbackHost(const std::string& host) {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "localhost") return true;
    boost::system::error_code ec;
    auto ip = boost::asio::ip::make_address(lower, ec);
    if (ec) return false;
    if (ip.is_v6() && ip.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, ip.to_v6()).is_loopback();
    return ip.is_loopback();
}

}  // namespace Ludo::Net
