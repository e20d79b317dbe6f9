/*
 * Creates the folder and then writes and removes a small file in it, since a folder that exists
 * may still refuse writes.
 */
#include "app/DataFolder.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

namespace Ludo {

std::string PrepareDataFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "the data folder " + folder.string() + " cannot be made: " + ec.message();
    if (!std::filesystem::is_directory(folder, ec)) return "the data folder " + folder.string() + " is not a folder";
    // The process id in the name keeps two games started on the same folder from using one probe
    // file.
    const auto probe = folder / (".write-test-" + std::to_string(::getpid()));
    bool written = static_cast<bool>(std::ofstream(probe) << "ok");
    std::filesystem::remove(probe, ec);
    if (!written) return "the data folder " + folder.string() + " is not writable";
    return {};
}

}  // namespace Ludo
