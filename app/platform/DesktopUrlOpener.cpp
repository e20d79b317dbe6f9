#include "app/platform/DesktopUrlOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "runtime/platform/Log.h"

namespace Ludo::Platform {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The program's full path on PATH, or empty.
std::string OnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        auto colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        std::string full = (std::filesystem::path(dir) / program).string();
        if (::access(full.c_str(), X_OK) == 0) return full;
    }
    return {};
}

}  // namespace

bool DesktopUrlOpener::MayOpen(const std::string& url) {
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "mailto:");
}

bool DesktopUrlOpener::OpenUrl(const std::string& url) {
    if (!MayOpen(url)) {
        std::string shown = url;  // one log line, whatever the address holds
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        Runtime::Log::Error("Not opening \"" + shown + "\": only http, https and mailto addresses are opened");
        return false;
    }
    const std::string program = OnPath(program_);
    if (program.empty()) {
        Runtime::Log::Info("No " + program_ + " on this machine to open " + url);
        return false;
    }
    // Everything the child needs is made before fork: after it only exec and _exit run.
    std::string arg0 = program_;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    // Standard input and output belong to the host bridge: the opener gets neither.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t child = ::fork();
    if (child < 0) {
        if (devNull >= 0) ::close(devNull);
        Runtime::Log::Error("Could not start " + program_ + " for " + url);
        return false;
    }
    if (child == 0) {
        // The opener runs on in a grandchild, so this process never waits on it.
        if (::fork() == 0) {
            if (devNull >= 0) {
                ::dup2(devNull, STDIN_FILENO);
                ::dup2(devNull, STDOUT_FILENO);
            }
            ::execvp(program.c_str(), argv);
            ::_exit(127);
        }
        ::_exit(0);
    }
    if (devNull >= 0) ::close(devNull);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Runtime::Log::Info("Opened " + url);
    return true;
}

}  // namespace Ludo::Platform
