#include "account/AppVersion.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Com::Zorvani::Pavrelo::AppVersion {

namespace {

// "1.10.0" as {1, 10, 0}; nothing for a text that is not dot-separated whole numbers
// ("1.0-beta", "", "1..2", a number too long to hold).
std::optional<std::vector<unsigned long>> Numbers(const std::string& version) {
    std::vector<unsigned long> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = version.find('.', start);
        const std::string piece = version.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece.empty() || piece.size() > 9 || piece.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        numbers.push_back(std::stoul(piece));
        if (end == std::string::npos) return numbers;
        start = end + 1;
    }
}

}  // namespace

std::string& Installed() {
    static thread_local std::string version = LUDO_APP_VERSION;
    return version;
}

bool UpdateNeeded(const std::string& installed, const std::string& published) {
    auto mine = Numbers(installed), newest = Numbers(published);
    if (!mine || !newest) return installed.compare(published) < 0;
    // A missing piece counts as 0: "1.0" and "1.0.0" are the same version.
    const std::size_t pieces = std::max(mine->size(), newest->size());
    mine->resize(pieces, 0);
    newest->resize(pieces, 0);
    return *mine < *newest;
}

}  // namespace Com::Zorvani::Pavrelo::AppVersion
