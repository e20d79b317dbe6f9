#pragma once
#include <string>

#include "runtime/platform/PlatformServices.h"

namespace Ludo::Platform {

// Hands web and mail addresses to the desktop's opener program (xdg-open), started
// directly with the address as its one argument: no shell reads it. Other schemes are
// refused; without the program the address is logged and skipped.
class DesktopUrlOpener final : public Runtime::Platform::UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool OpenUrl(const std::string& url) override;

    // http, https and mailto addresses with nothing unprintable in them.
    static bool MayOpen(const std::string& url);

private:
    std::string program_;
};

}  // namespace Ludo::Platform
