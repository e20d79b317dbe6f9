#pragma once
// The phone's services the game reaches outside itself, one small interface each, so the
// desktop build and an Android build provide their own. Device-scoped: each device (thread)
// has its own set; until one is installed the quiet defaults below answer (nothing opened,
// nothing shared, the network reachable, no host message).
#include <functional>
#include <memory>
#include <string>

namespace Runtime::Platform {

// Opens an address in the system browser or mail client ("https://...", "mailto:...").
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address could not be handed to anything.
    virtual bool OpenUrl(const std::string& url) = 0;
};

// The share sheet: a subject and a text, optionally with a picture file.
class ShareService {
public:
    virtual ~ShareService() = default;
    virtual void ShareText(const std::string& chooserTitle, const std::string& subject, const std::string& text) = 0;
    virtual void ShareImage(const std::string& chooserTitle, const std::string& imageFile, const std::string& text) = 0;
};

// Saves what the screen shows as a PNG file (the whole canvas).
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // False when nothing could be captured or written.
    virtual bool CapturePng(const std::string& file) = 0;
};

// What the device's network reports.
enum class Reachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    virtual Reachability Current() = 0;
};

// The host app on the other side of the bridge: messages in (the token and contest id),
// one string out to the host activity, and the end of the app.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Called with each message from the host, on the device's thread, in the input stage.
    std::function<void(const std::string&)> onMessage;
    // Hands a string to the host activity.
    virtual void SendToHost(const std::string& text) = 0;
    // Ends the app and returns to the host (exit code 0 on the desktop).
    virtual void QuitApp() = 0;
};

struct Services {
    std::unique_ptr<UrlOpener> urls;
    std::unique_ptr<ShareService> share;
    std::unique_ptr<NetworkReachability> network;
    std::unique_ptr<HostBridge> host;
    std::unique_ptr<ScreenCapture> capture;
};

// This device's services; fields left empty are answered by the quiet defaults.
Services& Device();

UrlOpener& Urls();
ShareService& Share();
NetworkReachability& Network();
HostBridge& Host();
ScreenCapture& Capture();

}  // namespace Runtime::Platform
