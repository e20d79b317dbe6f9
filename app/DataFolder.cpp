/*
 * Makes the data folder usable and then claims it for one process. PrepareDataFolder comes first,
 * since Take puts its lock file inside the folder. The claim is the flock on the open descriptor,
 * not the file's existence, so a leftover ludo.lock blocks nobody.
 */
#include "app/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace Ludo {

namespace fs = std::filesystem;

std::string PrepareDataFolder(const fs::path& folder) {
    std::error_code ec;
    // Asked before create_directories, after which the folder exists either way.
    const bool existed = fs::exists(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) return "the data folder " + folder.string() + " cannot be made: " + ec.message();
    if (!fs::is_directory(folder, ec)) return "the data folder " + folder.string() + " is not a folder";
    // A folder made here is the user's alone; one the user made keeps what they chose.
    if (!existed) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) return "the data folder " + folder.string() + " cannot be made private: " + ec.message();
    // The process id in the name keeps two processes probing the same folder from removing each
    // other's file.
    const auto probe = folder / (".write-test-" + std::to_string(::getpid()));
    bool written = static_cast<bool>(std::ofstream(probe) << "ok");
    fs::remove(probe, ec);
    if (!written) return "the data folder " + folder.string() + " is not writable";
    return {};
}

DataFolderLock DataFolderLock::Take(const fs::path& folder, std::string& problem) {
    problem.clear();
    const fs::path file = folder / "ludo.lock";
    // With O_CLOEXEC a program started by the game does not inherit the descriptor, which would
    // keep the lock alive after the game ended.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem = "the data folder " + folder.string() + " cannot be locked: " + std::generic_category().message(errno);
        return DataFolderLock(-1);
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char holder[32] = {};
        const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
        std::string pid = n > 0 ? std::string(holder, static_cast<std::size_t>(n)) : "";
        // "4211\n" becomes "4211". For blank text find_last_not_of gives npos, and npos + 1 is 0,
        // so everything is erased.
        pid.erase(pid.find_last_not_of(" \n") + 1);
        problem = "the data folder " + folder.string() + " is in use by another ludo" +
                  (pid.empty() ? std::string() : " (process " + pid + ")");
        ::close(fd);
        return DataFolderLock(-1);
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncated first, so that a short id leaves no digits of a longer one behind. A failure is
    // ignored: the id only serves the message above.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    return DataFolderLock(fd);
}

DataFolderLock::~DataFolderLock() {
    // A moved-from lock holds -1 and closes nothing; closing the real descriptor releases the
    // lock.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace Ludo
