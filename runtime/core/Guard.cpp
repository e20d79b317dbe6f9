#include "runtime/core/Guard.h"

#include <fmt/format.h>

#include <string_view>

#include "runtime/platform/Log.h"

namespace Runtime {

void GuardTripped(std::atomic<bool>& seen, const char* condition, const char* file, int line, const char* function) {
    if (seen.exchange(true)) return;
    // The path inside the source tree is enough to find the place.
    std::string_view path(file);
    if (const std::string_view root = LUDO_SOURCE_ROOT; path.substr(0, root.size()) == root) path.remove_prefix(root.size());
    Log::Warn(fmt::format("{}:{} {}: guard failed: {} (reported once for this place)", path, line, function, condition));
}

}  // namespace Runtime
