#pragma once
// Addresses of the room service: ws://host:port[/path] (loopback only) or
// wss://host:port[/path].
#include <string>

namespace Ludo::Net {

struct RoomAddress {
    bool secure = false;  // wss://
    std::string host;     // without brackets
    std::string port;
    std::string path = "/";
};

// False for anything that is not a ws:// or wss:// address with a host and a port.
bool ParseRoomAddress(const std::string& text, RoomAddress& out);

// 127.0.0.0/8, ::1 (also IPv4-mapped) or the name localhost: the only hosts a plain
// ws:// address may name, since nothing else would keep the traffic off the network.
bool IsLoopbackHost(const std::string& host);

}  // namespace Ludo::Net
