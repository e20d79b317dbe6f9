#pragma once
// The phone's outside services in a browser tab, behind the same interfaces as the desktop's
// (runtime/platform/PlatformServices.h). Each asks the page (PageBridge) and never waits.
#include "runtime/platform/PlatformServices.h"

namespace Ludo::Web {

// Host messages come from the page (its address, or the hosting page's postMessage); what
// the game sends goes back the same way. Quitting stops the frame loop: a tab cannot end
// itself, so the page shows that the game is over.
class BrowserHost final : public Runtime::Platform::HostBridge {
public:
    // In the input stage: hands the page's messages to onMessage once the game has set it.
    void Deliver();
    void SendToHost(const std::string& text) override;
    void QuitApp() override { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    bool quitRequested_ = false;
};

// navigator.onLine: a browser knows only online or not, reported as a local network.
class BrowserReachability final : public Runtime::Platform::NetworkReachability {
public:
    Runtime::Platform::Reachability Current() override;
};

// http, https and mailto addresses open in a new tab; anything else is refused.
class BrowserUrlOpener final : public Runtime::Platform::UrlOpener {
public:
    bool OpenUrl(const std::string& url) override;
};

// The Web Share API where the browser has it (phones do); elsewhere a log line.
class BrowserShare final : public Runtime::Platform::ShareService {
public:
    void ShareText(const std::string& chooserTitle, const std::string& subject, const std::string& text) override;
    void ShareImage(const std::string& chooserTitle, const std::string& imageFile, const std::string& text) override;
};

}  // namespace Ludo::Web
