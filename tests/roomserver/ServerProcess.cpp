/*
 * Runs the server binary as a child process and steers it with signals. The constructor forks,
 * asks for port 0 so that the system picks a free one, and waits up to about five seconds for the
 * number to appear in a file, or throws. After that pid_ tells whether there is a child: Stop and
 * Kill reap it and set pid_ to -1, so calling them again does nothing.
 */
#include "ServerProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

namespace Ludo::Room::Testing {

ServerProcess::ServerProcess(std::vector<std::string> flags) {
    static int counter = 0;
    std::string portFile = "/tmp/roomserver-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    std::vector<std::string> args{LUDO_ROOMSERVER_PATH, "--listen-address", "127.0.0.1", "--port", "0", "--app-id", "test",
                                  "--port-file", portFile, "--log-level", "warn"};
    args.insert(args.end(), flags.begin(), flags.end());
    pid_ = fork();
    if (pid_ == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and buffers copied from the
        // test process.
        _exit(127);
    }
    std::smatch match;
    // Outlives the loop because match keeps iterators into it.
    std::string text;
    for (int i = 0; i < 200; ++i) {
        std::ifstream in(portFile);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (std::regex_search(text, match, std::regex(R"("port":(\d+))"))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    std::remove(portFile.c_str());
    if (match.empty()) throw std::runtime_error("ludo-roomserver did not start");
    port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        // A paused process would not act on SIGTERM until it is continued.
        kill(pid_, SIGCONT);
        Stop();
    }
}

void ServerProcess::Pause() { kill(pid_, SIGSTOP); }
void ServerProcess::Resume() { kill(pid_, SIGCONT); }

void ServerProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int ServerProcess::Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

}  // namespace Ludo::Room::Testing
