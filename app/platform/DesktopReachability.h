#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform/PlatformServices.h"

namespace Ludo::Platform {

// Reachability as the operating system reports it: reachable while an interface other
// than loopback is up, has an address and carries a route. A deployment whose backend
// and room server are both on loopback is always reachable. A script may force either
// answer (`network off|on`).
class DesktopReachability final : public Runtime::Platform::NetworkReachability {
public:
    DesktopReachability(const std::string& apiRoot, const std::string& roomServer);
    Runtime::Platform::Reachability Current() override;

    enum class Forced { No, Off, On };
    void Force(Forced f) { forced_ = f; }

    // Whether the address's host is 127.0.0.0/8, ::1 or localhost.
    static bool OnLoopback(std::string_view url);
    // The interfaces with a route in the kernel's route tables (/proc/net/route and
    // /proc/net/ipv6_route text; the loopback interface excluded).
    static std::vector<std::string> RoutedInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes);

private:
    bool OsReachable() const;
    bool loopbackDeployment_;
    std::atomic<Forced> forced_ = Forced::No;
};

}  // namespace Ludo::Platform
