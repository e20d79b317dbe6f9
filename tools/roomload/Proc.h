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

// The 1-minute load average of the machine.
double LoadAverage();

// Counts the system calls of every thread of some processes (the kernel's raw_syscalls
// tracepoint, one counter per thread listed in /proc/PID/task; threads they start later are
// counted with their parent). Counting makes every system call on the machine slower, so it
// runs outside the windows CPU is measured in.
class SyscallCounter {
public:
    explicit SyscallCounter(const std::vector<pid_t>& pids);
    SyscallCounter(const SyscallCounter&) = delete;
    SyscallCounter& operator=(const SyscallCounter&) = delete;
    ~SyscallCounter();
    bool Available() const { return available_; }
    // System calls since the counter was made; -1 when counting is not available here.
    long long Count() const;

private:
    std::vector<int> fds_;
    bool available_ = false;
};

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
