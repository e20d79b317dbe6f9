#pragma once
#include <filesystem>
#include <string>

namespace Ludo {

// Makes the data folder if it is missing, readable by the user only (0700: it holds sign-in
// tokens), and proves it takes a file (it holds the player's settings and the results still
// to be delivered). Empty on success, else why not.
std::string PrepareDataFolder(const std::filesystem::path& folder);

// The data folder taken for this process: a second `ludo` on the same folder would write
// the same settings and send the same stored results. Held through a lock on `ludo.lock`
// in the folder until the process ends (the system drops it with the process, also after a
// crash or a kill).
class DataFolderLock {
public:
    // Empty `problem` when taken; else why not ("... is in use by another ludo (process N)").
    static DataFolderLock Take(const std::filesystem::path& folder, std::string& problem);
    DataFolderLock(DataFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace Ludo
