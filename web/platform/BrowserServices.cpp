/*
 * Carries host messages, online state, links and share requests between the game and the page's
 * script, through the functions of Page. Messages from the host are pulled: they wait at the page
 * until Deliver is called, while SendToHost hands its text over at once. No page state is kept
 * here between calls.
 */
#include "web/platform/BrowserServices.h"

#include "runtime/platform/Log.h"
#include "web/platform/PageBridge.h"

namespace Ludo::Web {

void BrowserHost::Deliver() {
    // Leave before asking the page: NextHostMessage takes a message out of its queue, so without a
    // handler it would be lost.
    if (!onMessage) return;
    while (auto message = Page::NextHostMessage()) {
        Runtime::Log::Info("Host message received");
        onMessage(*message);
    }
}

void BrowserHost::SendToHost(const std::string& text) { Page::SendToHost(text); }

Runtime::Platform::Reachability BrowserReachability::Current() {
    return Page::Online() ? Runtime::Platform::Reachability::ViaLocalAreaNetwork
                          : Runtime::Platform::Reachability::NotReachable;
}

bool BrowserUrlOpener::OpenUrl(const std::string& url) {
    if (!url.starts_with("https://") && !url.starts_with("http://") && !url.starts_with("mailto:")) {
        Runtime::Log::Error("Not opened (only http, https and mailto addresses are): " + url);
        return false;
    }
    if (Page::OpenUrl(url)) return true;
    Runtime::Log::Error("The browser did not open " + url);
    return false;
}

void BrowserShare::ShareText(const std::string& chooserTitle, const std::string& subject, const std::string& text) {
    if (!Page::ShareText(subject, text)) Runtime::Log::Info("No share sheet in this browser: " + subject);
}

void BrowserShare::ShareImage(const std::string& chooserTitle, const std::string& imageFile, const std::string& text) {
    if (!Page::SharePng(chooserTitle, imageFile, text)) Runtime::Log::Info("No share sheet in this browser: " + imageFile);
}

}  // namespace Ludo::Web
