#pragma once
// A throwaway redis-server on a free loopback port, with nothing saved to disk.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace Ludo::Room::Testing {

class RedisProcess {
public:
    RedisProcess();   // throws when no redis-server starts
    ~RedisProcess();
    std::uint16_t Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    void Stop();      // the directory goes away
    void Restart();   // an empty one on the same port

private:
    bool Launch();
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace Ludo::Room::Testing
