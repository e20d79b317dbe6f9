#pragma once
// The real ludo-roomserver binary on a loopback port, for integration tests.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Ludo::Room::Testing {

class ServerProcess {
public:
    // Extra flags go after the defaults (app id "test", free ports).
    explicit ServerProcess(std::vector<std::string> flags = {});
    ~ServerProcess();
    std::uint16_t Port() const { return port_; }
    std::string Address() const { return "ws://127.0.0.1:" + std::to_string(port_); }
    void Pause();   // SIGSTOP: the process stays, silent
    void Resume();  // SIGCONT
    int Stop();     // SIGTERM; the exit status
    void Kill();    // SIGKILL: gone at once, with no goodbye

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace Ludo::Room::Testing
