/*
 * Answers the game's calls to device services, with a quiet default wherever none is installed.
 * Each accessor passes its slot of the calling thread's Services to OrDefault, which fills an
 * empty slot on first use. The defaults do no more than write a log line, and those that return a
 * result report failure, except the network, which reports a local connection.
 */
#include "runtime/platform/PlatformServices.h"

#include "runtime/platform/Log.h"

namespace Runtime::Platform {

namespace {

struct QuietUrls final : UrlOpener {
    bool OpenUrl(const std::string& url) override {
        Log::Info("No browser on this device to open " + url);
        return false;
    }
};

struct QuietShare final : ShareService {
    void ShareText(const std::string&, const std::string& subject, const std::string&) override {
        Log::Info("No share sheet on this device: " + subject);
    }
    void ShareImage(const std::string&, const std::string& file, const std::string&) override {
        Log::Info("No share sheet on this device: " + file);
    }
};

struct AlwaysReachable final : NetworkReachability {
    Reachability Current() override { return Reachability::ViaLocalAreaNetwork; }
};

struct NoHost final : HostBridge {
    void SendToHost(const std::string&) override {}
    void QuitApp() override {}
};

struct NoCapture final : ScreenCapture {
    bool CapturePng(const std::string& file) override {
        Log::Info("No screen to capture on this device: " + file);
        return false;
    }
};

// The default is stored in the slot, so installing a service later destroys it; a reference taken
// earlier, or an onMessage set on the default host, does not carry over.
template <class T, class Default>
T& OrDefault(std::unique_ptr<T>& slot) {
    if (!slot) slot = std::make_unique<Default>();
    return *slot;
}

}  // namespace

Services& Device() {
    static thread_local Services services;
    return services;
}

UrlOpener& Urls() { return OrDefault<UrlOpener, QuietUrls>(Device().urls); }
ShareService& Share() { return OrDefault<ShareService, QuietShare>(Device().share); }
NetworkReachability& Network() { return OrDefault<NetworkReachability, AlwaysReachable>(Device().network); }
HostBridge& Host() { return OrDefault<HostBridge, NoHost>(Device().host); }
ScreenCapture& Capture() { return OrDefault<ScreenCapture, NoCapture>(Device().capture); }

}  // namespace Runtime::Platform
