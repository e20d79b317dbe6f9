/*
 * Answers whether the network can be used, asking in a fixed order: a forced answer, then the
 * loopback verdict worked out once at construction, then the system. The system check joins two
 * sources, the kernel's route tables and the list of interfaces, by interface name. Nothing is
 * cached, so each unforced query away from loopback reads both again.
 */
#include "app/platform/DesktopReachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Ludo::Platform {

using Runtime::Platform::Reachability;

namespace {

// A file that cannot be opened gives empty text, which later counts as no routes.
std::string ReadAll(const char* file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// One remote server is enough to make the system's state matter.
DesktopReachability::DesktopReachability(const std::string& apiRoot, const std::string& roomServer)
    : loopbackDeployment_(OnLoopback(apiRoot) && OnLoopback(roomServer)) {}

bool DesktopReachability::OnLoopback(std::string_view url) {
    auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return false;
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // User information may itself hold a colon, so it goes before the port is split off.
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    std::string host;
    if (rest.starts_with('[')) {
        // For "[::1]:80" the bracket closes at index 4, so three characters from index 1 give
        // "::1".
        host = std::string(rest.substr(1, rest.find(']') - 1));
    } else {
        host = std::string(rest.substr(0, rest.find(':')));
    }
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (host == "localhost" || host == "::1") return true;
    if (!host.starts_with("127.")) return false;
    // A name such as 127.example shares the prefix but holds letters, so it is not loopback.
    return host.find_first_not_of("0123456789.") == std::string::npos;
}

std::vector<std::string> DesktopReachability::RoutedInterfaces(std::string_view ipv4Routes,
                                                               std::string_view ipv6Routes) {
    std::vector<std::string> out;
    auto add = [&](const std::string& name) {
        // An interface often has several routes; it is listed once.
        if (!name.empty() && name != "lo" && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    };
    // IPv4: a heading line, then "Iface Destination Gateway ..." per route.
    std::istringstream v4{std::string(ipv4Routes)};
    std::string line;
    for (bool heading = true; std::getline(v4, line); heading = false) {
        if (heading) continue;
        std::istringstream words(line);
        std::string name;
        words >> name;
        add(name);
    }
    // IPv6: ten columns per route, the interface last.
    std::istringstream v6{std::string(ipv6Routes)};
    while (std::getline(v6, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        // Lines with another number of columns are skipped.
        if (w.size() == 10) add(w[9]);
    }
    return out;
}

bool DesktopReachability::OsReachable() const {
    const auto routed = RoutedInterfaces(ReadAll("/proc/net/route"), ReadAll("/proc/net/ipv6_route"));
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
        // An interface without an address is listed with a null ifa_addr.
        if (!i->ifa_addr || !i->ifa_name) continue;
        const int family = i->ifa_addr->sa_family;
        const bool up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
        // An interface that is up but has no route does not count, and the loop ends at the first
        // that does.
        reachable = up && (family == AF_INET || family == AF_INET6) &&
                    std::find(routed.begin(), routed.end(), i->ifa_name) != routed.end();
    }
    ::freeifaddrs(list);
    return reachable;
}

Reachability DesktopReachability::Current() {
    // The forced answer comes first, so a script can cut off even a loopback deployment.
    switch (forced_.load()) {
        case Forced::Off: return Reachability::NotReachable;
        case Forced::On: return Reachability::ViaLocalAreaNetwork;
        case Forced::No: break;
    }
    if (loopbackDeployment_ || OsReachable()) return Reachability::ViaLocalAreaNetwork;
    return Reachability::NotReachable;
}

}  // namespace Ludo::Platform
