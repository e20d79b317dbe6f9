/*
 * Reads a small file as one JSON object, and replaces a file by writing a temporary neighbour and
 * renaming it over the target. Once the rename has succeeded, the writer calls the single
 * process-wide listener, if one is set.
 */
#include "runtime/platform/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace Runtime::PrivateFile {

namespace {
std::function<void(const std::filesystem::path&)>& WriteListener() {
    static std::function<void(const std::filesystem::path&)> listener;
    return listener;
}
}  // namespace

void SetWriteListener(std::function<void(const std::filesystem::path&)> listener) {
    WriteListener() = std::move(listener);
}

JsonObject ReadJsonObject(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    // Parsing is told not to throw, so bad syntax gives a discarded value. Valid JSON that is not
    // an object, such as [1], is Unreadable too.
    if (doc.is_discarded() || !doc.is_object()) return {ReadState::Unreadable, {}};
    return {ReadState::Read, std::move(doc)};
}

bool WriteAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    // An error here is not checked: if the folder is still missing, the open below fails and the
    // result is false.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);  // a temporary file left with other bits gets the user's only
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Synced before the rename, so the target's name is not moved onto text that failed to reach
    // the disk. A short write also counts as failure.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (auto& listener = WriteListener()) listener(file);
    return true;
}

}  // namespace Runtime::PrivateFile
