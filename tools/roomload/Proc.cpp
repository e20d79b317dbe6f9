/*
 * Measures processes through /proc, getrusage and perf counters, and launches and ends child
 * processes. The readers are stateless: each call opens its /proc file afresh and reports failure
 * as -1 instead of throwing, so a process that has gone away just yields -1. Two classes own
 * kernel resources: one holds perf descriptors from construction to destruction, the other a child
 * pid that is reaped once and then set to -1.
 */
#include "Proc.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace RoomLoad {

double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name sits in parentheses and may itself hold spaces or ')', so splitting starts
    // after the last one. The next token is then field 3. An unreadable file leaves the text empty
    // and ends here with -1.
    auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {  // fields 14 and 15 of stat
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    // Both times are in clock ticks: 250 user and 50 system ticks at 100 per second give 3.0.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ProcessRssMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The value is in kB, and stod stops before the unit: 20480 kB becomes 20.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

double OwnCpuSeconds() {
    // RUSAGE_SELF sums all threads of the tool but leaves out its children.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

pid_t FindListener(std::uint16_t port) {
    // The socket's inode from /proc/net/tcp{,6}, then the process holding it.
    std::string inode;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        // Drops the column headings.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string slot, local, remote, state, queues, timer, retr, uid, timeout, node;
            // The queue and timer columns are pairs joined by a colon, so each reads as one token
            // and the inode is the tenth.
            f >> slot >> local >> remote >> state >> queues >> timer >> retr >> uid >> timeout >> node;
            auto colon = local.rfind(':');
            // State 0A is LISTEN, and the port is hexadecimal: 8080 appears as 1F90.
            if (state == "0A" && colon != std::string::npos && std::stoul(local.substr(colon + 1), nullptr, 16) == port)
                inode = node;
        }
    }
    if (inode.empty()) return -1;
    std::string target = "socket:[" + inode + "]";
    DIR* proc = opendir("/proc");
    pid_t found = -1;
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        pid_t pid = std::atoi(e->d_name);
        // Names that are not numbers, such as "self", turn into 0 and are skipped.
        if (pid <= 0) continue;
        std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
        DIR* fds = opendir(fdDir.c_str());
        while (dirent* fd = fds ? readdir(fds) : nullptr) {
            char buf[64];
            auto n = readlink((fdDir + "/" + fd->d_name).c_str(), buf, sizeof buf - 1);
            // readlink does not terminate the buffer, so the string is built from the returned
            // length.
            if (n > 0 && std::string(buf, n) == target) found = pid;
        }
        if (fds) closedir(fds);
        if (found > 0) break;
    }
    if (proc) closedir(proc);
    return found;
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = -1;
    in >> one;
    return one;
}

namespace {
long TracepointId(const char* event) {
    // tracefs may be mounted on its own or under debugfs; the first readable id wins.
    for (const char* root : {"/sys/kernel/tracing/events/", "/sys/kernel/debug/tracing/events/"}) {
        std::ifstream in(std::string(root) + event + "/id");
        long id = -1;
        if (in >> id) return id;
    }
    return -1;
}
}  // namespace

SyscallCounter::SyscallCounter(const std::vector<pid_t>& pids) {
    long id = TracepointId("raw_syscalls/sys_enter");
    if (id < 0) return;
    perf_event_attr attr{};
    attr.type = PERF_TYPE_TRACEPOINT;
    attr.size = sizeof attr;
    attr.config = static_cast<unsigned long long>(id);
    // Makes threads started later by a counted thread add to its counter.
    attr.inherit = 1;
    available_ = true;
    for (pid_t pid : pids) {
        DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
        while (dirent* e = tasks ? readdir(tasks) : nullptr) {
            pid_t tid = std::atoi(e->d_name);
            if (tid <= 0) continue;
            int fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, tid, -1, -1, PERF_FLAG_FD_CLOEXEC));
            // One thread that cannot be counted makes the whole result unavailable, since a
            // partial sum would look like a valid low count.
            if (fd < 0) available_ = false;
            else fds_.push_back(fd);
        }
        if (tasks) closedir(tasks);
    }
    if (fds_.empty()) available_ = false;
}

SyscallCounter::~SyscallCounter() {
    for (int fd : fds_) close(fd);
}

long long SyscallCounter::Count() const {
    if (!available_) return -1;
    long long sum = 0;
    for (int fd : fds_) {
        std::uint64_t n = 0;
        // With no read_format set, a read returns just one 64-bit value.
        if (read(fd, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) sum += static_cast<long long>(n);
    }
    return sum;
}

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        // Raising the soft limit as far as the hard one needs no privilege.
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::uint16_t FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then tells which one it took. The socket is
    // closed before returning so that a server can bind the port.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    // Everything the child needs is built before the fork: it only execs.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        bool replaced = false;
        // The comparison includes the '=', so "PATH=/x" replaces PATH but not PATHEXT.
        for (const auto& x : env) replaced |= entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1);
        if (!replaced) envp.push_back(*e);
    }
    for (const auto& x : env) envp.push_back(const_cast<char*>(x.c_str()));
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The tool's last lines are its report: children write elsewhere.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvpe(args[0], args.data(), envp.data());
        // Reached only when exec failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which would otherwise run or be flushed twice.
        _exit(127);
    }
}

Child::~Child() { Stop(); }

void Child::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Reaps the child so it does not stay a zombie; clearing the pid afterwards keeps a later Stop
    // from signalling a reused number.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void Child::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // 500 polls 10 ms apart give the child about 5 s to exit by itself.
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace RoomLoad
