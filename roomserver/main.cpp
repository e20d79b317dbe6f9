// ludo-roomserver: the realtime room service over WebSocket.
#include "Node.h"

#include <spdlog/spdlog.h>

#include <csignal>

#include <sys/resource.h>

namespace {
// Every connection is a descriptor: take all that the hard limit allows.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}
}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    auto settings = Ludo::Room::ParseServerSettings(argc, argv, exitCode);
    if (!settings) return exitCode;
    spdlog::set_level(spdlog::level::from_str(settings->logLevel));
    RaiseDescriptorLimit();
    // A peer that is gone shows as a failed write (TLS writes straight to the socket), not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        Ludo::Room::Node node(*settings);
        node.Listen();
        node.Run();
    } catch (const std::exception& e) {
        spdlog::error("ludo-roomserver: {}", e.what());
        return 1;
    }
    return 0;
}
