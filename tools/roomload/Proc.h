#pragma once
// What the tool reads from /proc and how it starts and stops servers.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace RoomLoad {

double ProcessCpuSeconds(pid_t pid);  // user + system; -1 if unknown
double ProcessRssMb(pid_t pid);       // -1 if unknown
double OwnCpuSeconds();
// The process listening on a loopback TCP port, or -1.
pid_t FindListener(std::uint16_t port);
void RaiseDescriptorLimit();
std::uint16_t FreeLoopbackPort();

class Child {
public:
    Child() = default;
    // Starts argv[0] with the tool's environment plus `env` ("NAME=value"); throws when it cannot fork.
    explicit Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();
    pid_t Pid() const { return pid_; }
    void Stop();  // SIGTERM, then SIGKILL after 5 s
    void Kill();  // SIGKILL at once

private:
    pid_t pid_ = -1;
};

}  // namespace RoomLoad
