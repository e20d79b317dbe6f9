/*
 * Runs a real redis-server as a child process and takes it down again. The constructor looks for a
 * free port and launches the server there, trying other ports if that fails; a launch counts as
 * done once the port accepts a connection. The process id is the shared state: above zero there is
 * a child to kill and reap, and -1 means there is none.
 */
#include "RedisProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Ludo::Room::Testing {

namespace {
sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binding to port 0 lets the kernel choose. The port is free again once the socket closes, so
// another process can take it before the server does, which is why the constructor makes several
// attempts.
std::uint16_t FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    auto a = Loopback(0);
    socklen_t size = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

bool Accepts(std::uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    auto a = Loopback(port);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}
}  // namespace

RedisProcess::RedisProcess() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreePort();
        if (Launch()) return;
    }
    throw std::runtime_error("redis-server did not start (scripts/setup installs it)");
}

RedisProcess::~RedisProcess() { Stop(); }

bool RedisProcess::Launch() {
    std::vector<std::string> args{"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1",
                                  "--save", "", "--appendonly", "no", "--loglevel", "warning"};
    pid_ = fork();
    if (pid_ == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which must stay unchanged until exec.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only if exec fails; _exit skips the exit handlers copied from the test process.
        _exit(127);
    }
    // Up to 200 tries with 10 ms between them, about two seconds.
    for (int i = 0; i < 200; ++i) {
        if (Accepts(port_)) return true;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;  // it gave up: the port was taken
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return false;
}

// Does nothing when already stopped, so the destructor may follow an explicit stop.
void RedisProcess::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void RedisProcess::Restart() {
    Stop();
    if (!Launch()) throw std::runtime_error("redis-server did not start again on its port");
}

}  // namespace Ludo::Room::Testing
